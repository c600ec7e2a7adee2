/*
 * Draws pixels, spans, rectangles and circles, mostly into the canvas that grd_curcanv points to,
 * which must be set first. Filled shapes break down into spans that end in gr_uscanline, which
 * paints or darkens; circle outlines end in gr_bm_upixel, which just stores the colour. Clipping
 * happens on the way down, before the unclipped routines index memory directly.
 */
#include "graphics2d/draw.h"

#include <algorithm>
#include <cstring>

int Gr_scanline_darkening_level = GR_DARKENING_OFF;

namespace {

// Walks one eighth of a circle, calling mirror(a, b) for the offsets (+-a, +-b) that belong to the shape.
template <class Mirror> void walk_circle(int radius, Mirror mirror) {
    int x = 0, y = radius;
    for (int decision = 3 - 2 * radius; x < y; ++x) {
        mirror(y, x);
        if (decision < 0) {
            decision += 4 * x + 6;
        } else {
            // For a disc, the row y away from the centre waits until y is about to drop, when x is
            // widest for that row. With radius 3, decision goes from -3 to 3, so this happens at x
            // = 1.
            mirror(x, y);
            decision += 4 * (x - y) + 10;
            --y;
        }
    }
    // The diagonal point needs one call, not two. Radius 3 ends here at (2, 2), and radius 0 skips
    // the loop and draws its single point here.
    if (x == y)
        mirror(x, x);
}

void draw_outline(int xc, int yc, int radius, void (*pixel)(int, int)) {
    walk_circle(radius, [=](int dx, int dy) {
        pixel(xc - dx, yc - dy);
        pixel(xc + dx, yc - dy);
        pixel(xc - dx, yc + dy);
        pixel(xc + dx, yc + dy);
    });
}

void draw_disk(int xc, int yc, int radius, void (*span)(int, int, int)) {
    walk_circle(radius, [=](int dx, int dy) {
        span(xc - dx, xc + dx, yc - dy);
        span(xc - dx, xc + dx, yc + dy);
    });
}

// Tests the bounding box alone. Shapes that pass may still be partly or wholly outside, and the
// clipping pixel or span routine drops those parts.
bool circle_is_off_canvas(int xc, int yc, int radius) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    return xc + radius < 0 || xc - radius > canvas.w || yc + radius < 0 || yc - radius > canvas.h;
}

} // namespace

void gr_pixel(int x, int y) { gr_bm_pixel(grd_curcanv->bitmap, x, y, uint8_t(grd_curcanv->color)); }

void gr_upixel(int x, int y) { gr_bm_upixel(grd_curcanv->bitmap, x, y, uint8_t(grd_curcanv->color)); }

void gr_bm_pixel(const raster_bitmap& bitmap, int x, int y, uint8_t color) {
    if (bitmap.contains(x, y))
        gr_bm_upixel(bitmap, x, y, color);
}

void gr_bm_upixel(const raster_bitmap& bitmap, int x, int y, uint8_t color) {
    if (bitmap.type == BM_INDEX8)
        bitmap.row(y)[x] = color;
}

void gr_linear_stosd(uint8_t* pixels, uint8_t color, int count) {
    // A negative count would turn into a huge size_t.
    if (count > 0)
        std::memset(pixels, color, size_t(count));
}

// Pixels are mapped in place, so one covered twice is darkened twice.
void gr_linear_darken(uint8_t* pixels, int level, int count) {
    const uint8_t* shade = gr_fade_row(std::max(level, 0));
    for (int i = 0; i < count; ++i)
        pixels[i] = shade[pixels[i]];
}

// Both ends are included: x1 = 2 and x2 = 5 cover four pixels.
void gr_uscanline(int x1, int x2, int y) {
    uint8_t* pixels = grd_curcanv->bitmap.row(y) + x1;
    if (Gr_scanline_darkening_level < GR_DARKENING_OFF)
        gr_linear_darken(pixels, Gr_scanline_darkening_level, x2 - x1 + 1);
    else
        gr_linear_stosd(pixels, uint8_t(grd_curcanv->color), x2 - x1 + 1);
}

void gr_scanline(int x1, int x2, int y) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    if (x2 < x1)
        std::swap(x1, x2);
    // Spans wholly outside are rejected before the ends are clamped. On a canvas 100 wide, -5 to
    // 200 becomes 0 to 99.
    if (y >= 0 && y < canvas.h && x1 < canvas.w && x2 >= 0)
        gr_uscanline(std::max(x1, 0), std::min(x2, canvas.w - 1), y);
}

void gr_urect(int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        gr_uscanline(left, right, y);
}

void gr_rect(int left, int top, int right, int bottom) {
    // Rows are limited here so that the loop never runs past the canvas; gr_scanline clips the
    // columns. Swapped left and right still fill, but a top below bottom draws nothing.
    bottom = std::min(bottom, grd_curcanv->bitmap.h - 1);
    for (int y = std::max(top, 0); y <= bottom; ++y)
        gr_scanline(left, right, y);
}

void gr_ubox(int left, int top, int right, int bottom) {
    gr_vline(top, bottom, left);
    gr_vline(top, bottom, right);
    gr_hline(left, right, top);
    gr_hline(left, right, bottom);
}

void gr_box(int left, int top, int right, int bottom) {
    const int last_x = grd_curcanv->bitmap.w - 1, last_y = grd_curcanv->bitmap.h - 1;
    if (left > last_x || right < 0 || top > last_y || bottom < 0)
        return;
    // gr_ubox does not clip, so each side is pulled in to the canvas first.
    gr_ubox(std::max(left, 0), std::max(top, 0), std::min(right, last_x), std::min(bottom, last_y));
}

int gr_ucircle(fix x, fix y, fix radius) {
    draw_outline(f2i(x), f2i(y), f2i(radius), gr_upixel);
    return 0;
}

int gr_circle(fix x, fix y, fix radius) {
    if (circle_is_off_canvas(f2i(x), f2i(y), f2i(radius)))
        return 1;
    draw_outline(f2i(x), f2i(y), f2i(radius), gr_pixel);
    return 0;
}

int gr_udisk(fix x, fix y, fix radius) {
    draw_disk(f2i(x), f2i(y), f2i(radius), gr_uscanline);
    return 0;
}

int gr_disk(fix x, fix y, fix radius) {
    if (circle_is_off_canvas(f2i(x), f2i(y), f2i(radius)))
        return 1;
    draw_disk(f2i(x), f2i(y), f2i(radius), gr_scanline);
    return 0;
}
