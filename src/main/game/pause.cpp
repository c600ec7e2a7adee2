// The pause and the help screen.
#include "main/game/game_keys.h"

#include "graphics2d/palette.h"
#include "main/data/text.h"
#include "main/game/boxed_message.h"
#include "main/game/controls.h"
#include "main/game/frame_texts.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/menus/menu.h"
#include "platform/keys.h"
#include "sound/effects.h"

#include <vector>

namespace {

// These are pressed on the way to another window.
bool is_task_switch_key(int key) {
    // Bits outside KEY_CODE_MASK are dropped, so these keys are recognised with others held down
    // too.
    const int code = key & KEY_CODE_MASK;
    return code == KEY_TAB || code == KEY_LSHIFT || code == KEY_RSHIFT || code == KEY_LALT || code == KEY_RALT;
}

int wait_for_end_of_pause() {
    for (;;) {
        const int key = key_getch();
        if (key == KEY_F1) {
            // The pause box is taken down before the help menu and put up again afterwards, and
            // the pause goes on.
            clear_boxed_message();
            do_show_help();
            show_boxed_message(txt(TXT_PAUSE));
        } else if (key == KEY_PRINT_SCREEN) {
            save_screen_shot(false);
        } else if (!is_task_switch_key(key)) {
            return key;
        }
    }
}

} // namespace

int do_game_pause(bool allow_leave) {
    // A multiplayer game runs on: the player information is toggled instead, and the return comes
    // before anything is stopped or saved.
    if (is_multiplayer()) {
        netplayerinfo_on = !netplayerinfo_on;
        return KEY_PAUSE;
    }

    // Lives until the function returns, so it also covers the restoring steps at the end.
    const TimeStopped stopped;
    digi_pause_all();
    // Must come before the reset, or palette_restore would bring back an empty tint.
    palette_save();
    reset_palette_add();
    // Input from before the pause must not end it, and the second flush keeps input made during it
    // out of the game.
    game_flush_inputs();
    set_screen_mode(SCREEN_MODE_MENU);
    gr_palette_load(gr_palette);
    show_boxed_message(txt(TXT_PAUSE));
    grab_input_if_wanted(false);

    const int key = wait_for_end_of_pause();
    // This just sets the mode; the restoring steps below still run. Without allow_leave, Escape
    // merely ends the pause.
    if (key == KEY_ESC && allow_leave)
        Function_mode = FUNCTION_MODE_MENU;

    clear_boxed_message();
    grab_input_if_wanted(true);
    game_flush_inputs();
    palette_restore();
    digi_resume_all();
    return key;
}

void do_show_help() {
    // The list has 13 lines, or 11 in stereo, which leaves out those for the screen size and the
    // pause.
    const bool stereo = VR_render_mode != 0;
    std::vector<menu_item> lines;
    const auto add = [&lines](std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            lines.push_back(menu_text(text));
    };
    add({txt(TXT_HELP_LEAVE), txt(TXT_HELP_SAVE), txt(TXT_HELP_RESTORE), txt(TXT_HELP_OPTIONS),
         txt(stereo ? TXT_HELP_COCKPIT_STEREO : TXT_HELP_COCKPIT), txt(TXT_HELP_CALIBRATE), txt(TXT_HELP_RECORD)});
    if (!stereo)
        add({"ALT-F9/F10\t  change screen size", txt(TXT_HELP_PAUSE)});
    add({txt(TXT_HELP_VOLUME), txt(TXT_HELP_SCREENSHOT), "", txt(TXT_HELP_BINDINGS)});
    newmenu_do(nullptr, txt(TXT_HELP_TITLE), lines);
}
