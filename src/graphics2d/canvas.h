// Canvases: a bitmap with its drawing state. All drawing goes to the current one.
#pragma once

#include "graphics2d/bitmap.h"

struct raster_font;

constexpr int TRANSPARENT_BACKGROUND = -1; // as a text background colour

struct raster_canvas {
    raster_bitmap bitmap;
    int16_t color = 0; // pixels take the low byte
    int16_t draw_mode = 0;
    const raster_font* font = nullptr;
    int16_t font_fg = 0;
    int16_t font_bg = 0;
};

extern raster_canvas* grd_curcanv;

raster_canvas* gr_create_canvas(int w, int h); // null when memory runs out
void gr_free_canvas(raster_canvas* canvas);
void gr_init_canvas(raster_canvas& canvas, uint8_t* pixels, int type, int w, int h);

// A view into the parent, starting with a copy of its drawing state. The rectangle must lie inside the parent.
void gr_init_sub_canvas(raster_canvas& canvas, const raster_canvas& parent, int x, int y, int w, int h);
raster_canvas* gr_create_sub_canvas(const raster_canvas& parent, int x, int y, int w, int h);
void gr_free_sub_canvas(raster_canvas* canvas);

void gr_set_current_canvas(raster_canvas* canvas);  // null selects the screen
inline void gr_show_canvas(const raster_canvas&) {} // there is one display page, and gr_update shows it
inline void gr_setcolor(int color) { grd_curcanv->color = int16_t(color); }
void gr_clear_canvas(int color); // the colour stays selected

// Makes a canvas current for a scope.
class CanvasScope {
public:
    explicit CanvasScope(raster_canvas* canvas) : previous_(grd_curcanv) { gr_set_current_canvas(canvas); }
    ~CanvasScope() { grd_curcanv = previous_; }
    CanvasScope(const CanvasScope&) = delete;
    CanvasScope& operator=(const CanvasScope&) = delete;

private:
    raster_canvas* previous_;
};
