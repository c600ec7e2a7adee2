/*
 * Loads a PCX picture, draws it under a cleared palette and, depending on the mode, fades it in,
 * waits and fades it out. During the skippable wait local_key_inkey reads the keys; it deals with
 * the save and screenshot keys itself and reports them as 0, so they don't end the wait. A picture
 * that fails to load costs a printed line and a false result.
 */
#include "main/menus/title.h"

#include "graphics2d/blit.h"
#include "graphics2d/pcx.h"
#include "graphics2d/scale.h"
#include "graphics2d/screen.h"
#include "main/game/saved_game.h"
#include "main/game/screenshot.h"
#include "main/game/sequence.h"
#include "main/menus/modal_screen.h"
#include "platform/keys.h"
#include "platform/timer.h"

#include <cstdio>

namespace {

constexpr fix TITLE_TIME = 3_fx;
constexpr int SAVE_GAME_KEY = KEY_F2 | KEY_ALTED;

// The save menu needs the game's palette, so the picture makes way for it.
void title_save_game() {
    if (Next_level_num == 0)
        return;
    const CanvasScope on_screen(nullptr);
    // The picture and its palette are copied first, because clearing the canvas and loading
    // gr_palette replace both.
    const OwnedBitmap picture = copy_of(grd_curcanv->bitmap);
    Palette palette;
    gr_palette_read(palette);
    gr_clear_canvas(closest_color(BLACK));
    gr_palette_load(gr_palette);

    state_save_all(true);

    // The palette stays cleared while the picture is drawn again, so that its pixels don't show in
    // the wrong colours.
    gr_palette_clear();
    gr_set_current_canvas(nullptr);
    gr_bitmap(0, 0, picture);
    gr_palette_load(palette);
}

} // namespace

int local_key_inkey() {
    const int key = key_inkey_press();
    if (key == SAVE_GAME_KEY)
        title_save_game();
    else if (key == KEY_PRINT_SCREEN)
        save_screen_shot(false);
    else
        return key;
    return 0;
}

bool show_title_screen(const char* picture, TitleMode mode) {
    OwnedBitmap bitmap;
    Palette palette;
    if (const int error = pcx_read_bitmap(picture, bitmap, BM_INDEX8, &palette)) {
        std::printf("File '%s', PCX load error: %s (%i)\n  (No big deal, just no title screen.)\n", picture,
                    pcx_errormsg(error), error);
        return false;
    }
    gr_palette_clear();
    gr_set_current_canvas(nullptr);
    show_fullscr(bitmap);
    gr_update();
    if (mode == TITLE_DARK)
        return true;

    gr_palette_fade_in(palette);
    if (mode == TITLE_STAYS)
        return true;

    gr_palette_load(palette);
    // With TITLE_TIMED no key is read here, so the wait runs its full length.
    for (const fix start = timer_get_fixed_seconds(); timer_get_fixed_seconds() - start < TITLE_TIME;) {
        if (mode == TITLE_TIMED)
            kv_delay(1);
        else if (local_key_inkey() != 0)
            break;
    }
    gr_palette_fade_out(palette);
    return false;
}
