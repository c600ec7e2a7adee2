/*
 * Copies the visible screen into a bitmap of its own, writes that copy as a PCX file, and then
 * shows the file's name over the picture. Because the copy is taken before the message is drawn,
 * the message does not get into the file. The same copy puts the screen back afterwards. When no
 * name is free or the write fails, nothing is shown and the function returns without waiting.
 */
#include "main/game/screenshot.h"

#include "core/format.h"
#include "core/safe_file.h"
#include "graphics2d/blit.h"
#include "graphics2d/draw.h"
#include "graphics2d/font.h"
#include "graphics2d/palette.h"
#include "graphics2d/pcx.h"
#include "graphics2d/screen.h"
#include "main/cockpit/automap.h"
#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/game/screen.h"
#include "main/render/game_fonts.h"
#include "platform/keys.h"
#include "platform/timer.h"

namespace {

constexpr int SCREENSHOT_NAMES = 10000;
constexpr fix MESSAGE_TIME = 1_fx;
constexpr int MESSAGE_MARGIN = 2;

// Kept between calls, so that the next search goes on behind the last name tried; 9999 is followed
// by 0.
int next_number = 0;

// Empty when every name is taken.
std::string free_file_name() {
    for (int tries = 0; tries < SCREENSHOT_NAMES; ++tries) {
        std::string name = format_string("scrn%04d.pcx", next_number);
        next_number = (next_number + 1) % SCREENSHOT_NAMES;
        if (!file_exists(name))
            return name;
    }
    return {};
}

void draw_message(const char* message, bool from_automap) {
    raster_canvas page = get_current_game_screen(); // a copy, so that the page keeps its font
    const CanvasScope scope(&page);
    gr_set_curfont(Gamefonts[GFONT_SMALL]);
    gr_set_fontcolor(gr_find_closest_color_current(0, 31, 0), TRANSPARENT_BACKGROUND);
    if (from_automap) {
        modex_print_message(32, 2, message);
        return;
    }
    const string_size size = gr_get_string_size(message);
    const int x = (page.bitmap.w - size.width) / 2;
    const int y = (page.bitmap.h - size.height) / 2;
    gr_setcolor(gr_find_closest_color_current(0, 0, 0));
    gr_rect(x - MESSAGE_MARGIN, y - MESSAGE_MARGIN, x + size.width + MESSAGE_MARGIN, y + size.height + MESSAGE_MARGIN);
    gr_string(x, y, message);
}

void wait_until(fix time) {
    while (time - timer_get_fixed_seconds() > 0)
        kv_delay(1);
}

} // namespace

void save_screen_shot(bool from_automap) {
    const TimeStopped stopped;
    const fix started = timer_get_fixed_seconds();
    const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
    const OwnedBitmap picture(screen.w, screen.h);
    gr_bm_ubitblt(screen.w, screen.h, 0, 0, 0, 0, screen, picture);
    Palette palette;
    gr_palette_read(palette);

    const std::string name = free_file_name();
    if (!name.empty() && pcx_write_bitmap(name.c_str(), picture, palette) == PCX_ERROR_NONE) {
        draw_message(format_line("%s '%s'", txt(TXT_SCREEN_SAVED), name.c_str()).c_str(), from_automap);
        gr_update();
        // Counted from before the copy and the write, so a slow write shortens the wait instead of
        // adding to it.
        wait_until(started + MESSAGE_TIME);
        // The message was drawn straight onto the screen; from the automap it is left there.
        if (!from_automap) {
            gr_bm_ubitblt(screen.w, screen.h, 0, 0, 0, 0, picture, screen);
            gr_update();
        }
    }
    // Drops the keys that were pressed during the wait.
    key_flush();
}
