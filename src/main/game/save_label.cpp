/*
 * Makes the small preview by wrapping a canvas around the thumbnail's own pixels and running a
 * drawing function on it, either the live view or a briefing picture.
 */
#include "main/game/save_label.h"

#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "graphics2d/pcx.h"
#include "graphics2d/scale.h"
#include "main/menus/briefing.h"
#include "main/render/render.h"

namespace {

// The picture overhangs the thumbnail, which crops its border.
constexpr screen_point PICTURE_TOP_LEFT{i2f(-6), i2f(-6)};
// The picture runs from -6 to 100 across and from -6 to 57 down, of which 100 by 50 pixels show.
constexpr screen_point PICTURE_BOTTOM_RIGHT{i2f(THUMBNAIL_WIDTH), i2f(THUMBNAIL_HEIGHT + 7)};

template <class Draw> Thumbnail paint(Draw draw) {
    Thumbnail pixels{};
    raster_canvas canvas;
    gr_init_canvas(canvas, pixels.data(), BM_INDEX8, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    const CanvasScope scope(&canvas);
    draw();
    return pixels;
}

void draw_briefing_picture(int level) {
    // This black remains when there is no briefing or its picture can't be read.
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    const briefing_screen* screen = get_briefing_screen(level);
    OwnedBitmap picture;
    Palette palette;
    if (!screen || pcx_read_bitmap(screen->picture, picture, BM_INDEX8, &palette) != PCX_ERROR_NONE)
        return;
    // The remap below reads pixels as indices of the picture's palette, so the black, an index of
    // the game's, has to go first.
    gr_clear_canvas(TRANSPARENCY_COLOR);
    scale_bitmap(picture, PICTURE_TOP_LEFT, PICTURE_BOTTOM_RIGHT);
    gr_remap_bitmap_good(grd_curcanv->bitmap, palette, -1, -1);
}

} // namespace

Thumbnail thumbnail_of_view() {
    return paint([] { render_frame(0); });
}

Thumbnail thumbnail_of_briefing(int level) {
    return paint([level] { draw_briefing_picture(level); });
}
