// Pixels, spans, rectangles, lines and circles in the current canvas's colour. Coordinates are inclusive. The forms
// with a "u" do not clip: the shape must lie inside the canvas.
#pragma once

#include "core/fix.h"
#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"

constexpr int GR_DARKENING_OFF = GR_FADE_LEVELS;

// Below GR_DARKENING_OFF, spans and all that is made of them (rectangles, discs, flat polygons) paint nothing but
// map the pixels under them through this row of the fade table.
extern int Gr_scanline_darkening_level;

void gr_pixel(int x, int y);
void gr_upixel(int x, int y);
void gr_bm_pixel(const raster_bitmap& bitmap, int x, int y, uint8_t color);
void gr_bm_upixel(const raster_bitmap& bitmap, int x, int y, uint8_t color);
inline uint8_t gr_ugpixel(const raster_bitmap& bitmap, int x, int y) { return bitmap.row(y)[x]; }
inline uint8_t gr_gpixel(const raster_bitmap& bitmap, int x, int y) {
    return bitmap.contains(x, y) ? gr_ugpixel(bitmap, x, y) : 0;
}

void gr_linear_stosd(uint8_t* pixels, uint8_t color, int count);
void gr_linear_darken(uint8_t* pixels, int level, int count);

void gr_scanline(int x1, int x2, int y);
void gr_uscanline(int x1, int x2, int y);
void gr_rect(int left, int top, int right, int bottom);
void gr_urect(int left, int top, int right, int bottom);
void gr_box(int left, int top, int right, int bottom); // outline; a cut edge is drawn along the canvas's border
void gr_ubox(int left, int top, int right, int bottom);

enum : int { LINE_WHOLE = 0, LINE_SHORTENED = 1, LINE_NOT_DRAWN = 2 };

int gr_line(fix x1, fix y1, fix x2, fix y2);
int gr_uline(fix x1, fix y1, fix x2, fix y2);
void gr_universal_uline(int x1, int y1, int x2, int y2);
void gr_hline(int x1, int x2, int y); // unclipped
void gr_vline(int y1, int y2, int x); // unclipped

// 1 when the shape lies off the canvas, else 0.
int gr_circle(fix x, fix y, fix radius);
int gr_ucircle(fix x, fix y, fix radius);
int gr_disk(fix x, fix y, fix radius);
int gr_udisk(fix x, fix y, fix radius);
