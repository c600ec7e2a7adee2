/*
 * Shows a text in a centred box on the game screen and later puts back what was there.
 * show_boxed_message copies the pixels into `covered` before drawing, and clear_boxed_message
 * copies them back to the same place. There is room for one box only, so clear it before showing
 * another.
 */
#include "main/game/boxed_message.h"

#include "graphics2d/blit.h"
#include "graphics2d/font.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/game/screen.h"
#include "main/menus/menu_background.h"
#include "main/render/game_fonts.h"

#include <algorithm>

namespace {

constexpr int MARGIN = 15; // on a screen of 320 x 200

// What the box covers.
OwnedBitmap covered;
int covered_x, covered_y;

} // namespace

void show_boxed_message(const char* text) {
    gr_set_current_canvas(&get_current_game_screen());
    gr_set_curfont(Gamefonts[GFONT_MEDIUM_1]);
    const raster_bitmap& page = grd_curcanv->bitmap;
    const string_size size = gr_get_string_size(text);
    const int x = (page.w - size.width) / 2;
    const int y = (page.h - size.height) / 2;
    // Scales in whole steps: 640 x 480 doubles both margins to 30.
    const int margin_x = MARGIN * (page.w / 320);
    const int margin_y = MARGIN * (page.h / 200);

    covered_x = std::max(x - margin_x, 0);
    covered_y = std::max(y - margin_y, 0);
    // The box is cut off at the page's edges, so a long text cannot make the copy reach outside
    // it.
    const int w = std::min<int>(x + size.width + margin_x, page.w) - covered_x;
    const int h = std::min<int>(y + size.height + margin_y, page.h) - covered_y;
    covered = OwnedBitmap(w, h);
    gr_bm_ubitblt(w, h, 0, 0, covered_x, covered_y, page, covered);

    nm_draw_background(covered_x, covered_y, covered_x + w - 1, covered_y + h - 1);
    gr_set_fontcolor(gr_find_closest_color(62, 62, 62), TRANSPARENT_BACKGROUND);
    gr_string(x, y, text);
    gr_update();
}

void clear_boxed_message() {
    // No data means that no box is up, so a repeated call does nothing.
    if (!covered.data)
        return;
    gr_bm_bitblt(covered.w, covered.h, covered_x, covered_y, 0, 0, covered, get_current_game_screen().bitmap);
    covered = OwnedBitmap();
    gr_update();
}
