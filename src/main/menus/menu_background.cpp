/*
 * Paints what menus stand on: a framed box whose face is cut from a picture, or a full-screen
 * picture instead. The box picture is read when a face is first wanted and stays in one shared
 * bitmap until it is dropped. Drawing a box clips it to the current canvas, lays down the face and
 * then darkens two edges over it.
 */
#include "main/menus/menu_background.h"

#include "core/error.h"
#include "graphics2d/blit.h"
#include "graphics2d/draw.h"
#include "graphics2d/pcx.h"
#include "graphics2d/scale.h"
#include "main/menus/modal_screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* MENU_PICTURE = "SCORES.PCX";
constexpr int SHADOW_SIZE = 5; // in layout units
constexpr int SHADOW_FADE_LEVEL = 14;

OwnedBitmap nm_background; // without pixels until the first box

const raster_bitmap& menu_picture() {
    if (!nm_background.data) {
        Palette palette;
        const int result = pcx_read_bitmap(MENU_PICTURE, nm_background, BM_INDEX8, &palette);
        if (result != PCX_ERROR_NONE)
            Error("File %s - PCX error: %s", MENU_PICTURE, pcx_errormsg(result));
        gr_remap_bitmap_good(nm_background, palette, -1, -1);
        // Registered once nm_background exists, so at exit this runs before that bitmap's own
        // destructor.
        std::atexit(newmenu_close);
    }
    return nm_background;
}

// The picture's top-left corner, enlarged as the current canvas is unless the picture is large enough as it stands.
OwnedBitmap box_face(int w, int h) {
    const raster_bitmap& picture = menu_picture();
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    const bool unscaled = picture.w > canvas.w && picture.h > canvas.h;
    // On a canvas twice the layout width, a box 200 wide takes 100 picture columns and stretches
    // them to 200.
    const int source_w = unscaled ? w : w * LAYOUT_WIDTH / canvas.w;
    const int source_h = unscaled ? h : h * LAYOUT_HEIGHT / canvas.h;

    raster_bitmap corner;
    // A tiny box can round down to 0 source pixels, and a wide one can ask for more than the
    // picture has; the clamp keeps the cut inside the picture.
    gr_init_sub_bitmap(corner, picture, 0, 0, std::clamp<int>(source_w, 1, picture.w),
                       std::clamp<int>(source_h, 1, picture.h));
    OwnedBitmap face(w, h);
    gr_bitmap_scale_to(corner, face);
    return face;
}

// Darkens the right and bottom edges, each with a slanted start.
void draw_shadow(int x1, int y1, int x2, int y2) {
    const float scale_x = float(grd_curcanv->bitmap.w) / LAYOUT_WIDTH;
    const float scale_y = float(grd_curcanv->bitmap.h) / LAYOUT_HEIGHT;
    gr_setcolor(closest_color(BLACK));
    Gr_scanline_darkening_level = SHADOW_FADE_LEVEL;
    // At scale 1 this darkens six columns: the leftmost starts 5 rows below y1, the rightmost at
    // y1 itself, which gives the slant.
    for (int i = int(SHADOW_SIZE * scale_x); i >= 0; --i)
        gr_rect(x2 - i, y1 + int(i * scale_y / scale_x), x2 - i, y2 - int(scale_y));
    for (int i = int(SHADOW_SIZE * scale_y); i >= 0; --i)
        gr_rect(x1 + int(i * scale_x / scale_y), y2 - i, x2, y2 - i);
    Gr_scanline_darkening_level = GR_DARKENING_OFF;
}

} // namespace

void nm_draw_background(int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, grd_curcanv->bitmap.w - 1);
    y2 = std::min(y2, grd_curcanv->bitmap.h - 1);
    // A box wholly off the canvas has crossed corners after the clipping and would need a face
    // without size.
    if (x2 < x1 || y2 < y1)
        return;
    gr_bitmap(x1, y1, box_face(x2 - x1 + 1, y2 - y1 + 1));
    draw_shadow(x1, y1, x2, y2);
}

void nm_restore_background(int x, int y, int w, int h) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    // A face of canvas size has the same scaling as the box drawn there, so the copied part fits
    // in without a seam.
    gr_bm_bitblt(w, h, x, y, x, y, box_face(canvas.w, canvas.h), canvas);
}

void nm_draw_background1(const char* filename) {
    // The result of the read below is not looked at, so the black has to be there first.
    gr_clear_canvas(closest_color(BLACK));
    pcx_read_fullscr(filename, nullptr);
}

void newmenu_close() { nm_background = OwnedBitmap(); }
