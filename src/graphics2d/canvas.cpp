/*
 * Creates canvases, makes views into them and selects the one that drawing goes to. A full canvas
 * owns its pixels and is released with gr_free_canvas; a sub-canvas borrows them and needs
 * gr_free_sub_canvas.
 */
#include "graphics2d/canvas.h"

#include "graphics2d/draw.h"
#include "graphics2d/screen.h"

#include <cstdlib>
#include <new>

raster_canvas* grd_curcanv = nullptr;

raster_canvas* gr_create_canvas(int w, int h) {
    auto* pixels = static_cast<uint8_t*>(std::calloc(gr_pixel_memory_size(w, h), 1));
    // Either allocation may fail: no record is made without pixels, and pixels without a record
    // are freed below.
    auto* canvas = pixels ? new (std::nothrow) raster_canvas : nullptr;
    if (canvas)
        gr_init_canvas(*canvas, pixels, BM_INDEX8, w, h);
    else
        std::free(pixels);
    return canvas;
}

void gr_free_canvas(raster_canvas* canvas) {
    if (canvas)
        gr_free_bitmap_data(canvas->bitmap);
    delete canvas;
}

void gr_init_canvas(raster_canvas& canvas, uint8_t* pixels, int type, int w, int h) {
    canvas = {};
    gr_init_bitmap(canvas.bitmap, type, 0, 0, w, h, w, pixels);
}

void gr_init_sub_canvas(raster_canvas& canvas, const raster_canvas& parent, int x, int y, int w, int h) {
    // The whole parent is copied first for its colour, mode and font; then the bitmap alone is
    // narrowed to the rectangle.
    canvas = parent;
    gr_init_sub_bitmap(canvas.bitmap, parent.bitmap, x, y, w, h);
}

raster_canvas* gr_create_sub_canvas(const raster_canvas& parent, int x, int y, int w, int h) {
    auto* canvas = new raster_canvas;
    gr_init_sub_canvas(*canvas, parent, x, y, w, h);
    return canvas;
}

void gr_free_sub_canvas(raster_canvas* canvas) { delete canvas; }

void gr_set_current_canvas(raster_canvas* canvas) {
    if (!canvas && grd_curscreen)
        canvas = &grd_curscreen->canvas;
    grd_curcanv = canvas;
}

void gr_clear_canvas(int color) {
    gr_setcolor(color);
    gr_rect(0, 0, grd_curcanv->bitmap.w - 1, grd_curcanv->bitmap.h - 1);
}
