/*
 * Shows the full-screen pictures with their messages before a level and at the end of the game.
 * One table ties each picture to a level, a message number in the script and an area for the text.
 * The two entry points load the script and ask for the screens of a level, which are shown in
 * table order until they run out or the user presses Esc. That key press travels back up as a true
 * result, so that the remaining screens are skipped.
 */
#include "main/menus/briefing.h"

#include "graphics2d/pcx.h"
#include "graphics2d/scale.h"
#include "graphics2d/screen.h"
#include "main/data/mission.h"
#include "main/game/game_mode.h"
#include "main/game/screen.h"
#include "main/menus/briefing_exhibit.h"
#include "main/menus/briefing_message.h"
#include "main/menus/briefing_script.h"
#include "platform/keys.h"
#include "sound/songs.h"

#include <cstdio>

namespace {

// In place of a level number.
constexpr int INTRODUCTION = 0;
// Lies outside the level numbers in the table, which run from -3 to 27, so a level cannot match it
// by accident.
constexpr int ENDING = 126;
constexpr int UNUSED_ENDING = 127;

// clang-format off
constexpr briefing_screen Briefing_screens[] = {
    {"brief01.pcx",  INTRODUCTION,   1,  13, 140, 290,  59},
    {"brief02.pcx",  INTRODUCTION,   2,  27,  34, 257, 177},
    {"brief03.pcx",  INTRODUCTION,   3,  20,  22, 257, 177},
    {"brief02.pcx",  INTRODUCTION,   4,  27,  34, 257, 177},
    {"moon01.pcx",   1,              5,  10,  10, 300, 170},
    {"moon01.pcx",   2,              6,  10,  10, 300, 170},
    {"moon01.pcx",   3,              7,  10,  10, 300, 170},
    {"venus01.pcx",  4,              8,  15,  15, 300, 200},
    {"venus01.pcx",  5,              9,  15,  15, 300, 200},
    {"brief03.pcx",  6,             10,  20,  22, 257, 177},
    {"merc01.pcx",   6,             11,  10,  15, 300, 200},
    {"merc01.pcx",   7,             12,  10,  15, 300, 200},
    {"brief03.pcx",  8,             13,  20,  22, 257, 177},
    {"mars01.pcx",   8,             14,  10, 100, 300, 200},
    {"mars01.pcx",   9,             15,  10, 100, 300, 200},
    {"brief03.pcx",  10,            16,  20,  22, 257, 177},
    {"mars01.pcx",   10,            17,  10, 100, 300, 200},
    {"jup01.pcx",    11,            18,  10,  40, 300, 200},
    {"jup01.pcx",    12,            19,  10,  40, 300, 200},
    {"brief03.pcx",  13,            20,  20,  22, 257, 177},
    {"jup01.pcx",    13,            21,  10,  40, 300, 200},
    {"jup01.pcx",    14,            22,  10,  40, 300, 200},
    {"saturn01.pcx", 15,            23,  10,  40, 300, 200},
    {"brief03.pcx",  16,            24,  20,  22, 257, 177},
    {"saturn01.pcx", 16,            25,  10,  40, 300, 200},
    {"brief03.pcx",  17,            26,  20,  22, 257, 177},
    {"saturn01.pcx", 17,            27,  10,  40, 300, 200},
    {"uranus01.pcx", 18,            28, 100, 100, 300, 200},
    {"uranus01.pcx", 19,            29, 100, 100, 300, 200},
    {"uranus01.pcx", 20,            30, 100, 100, 300, 200},
    {"uranus01.pcx", 21,            31, 100, 100, 300, 200},
    {"neptun01.pcx", 22,            32,  10,  20, 300, 200},
    {"neptun01.pcx", 23,            33,  10,  20, 300, 200},
    {"neptun01.pcx", 24,            34,  10,  20, 300, 200},
    {"pluto01.pcx",  25,            35,  10,  20, 300, 200},
    {"pluto01.pcx",  26,            36,  10,  20, 300, 200},
    {"pluto01.pcx",  27,            37,  10,  20, 300, 200},
    {"aster01.pcx",  -1,            38,  10,  90, 300, 200},
    {"aster01.pcx",  -2,            39,  10,  90, 300, 200},
    {"aster01.pcx",  -3,            40,  10,  90, 300, 200},
    {"end01.pcx",    UNUSED_ENDING,  1,  23,  40, 320, 200},
    {"end02.pcx",    ENDING,         1,   5,   5, 300, 200},
    {"end01.pcx",    ENDING,         2,  23,  40, 320, 200},
    {"end03.pcx",    ENDING,         3,   5,   5, 300, 200},
};
// clang-format on

// These two return true when the user pressed Esc. A screen without its picture or its message is passed over.
bool show_briefing_screen(const briefing_screen& screen, std::string_view script) {
    // Looked up before the picture is loaded, so a screen without a message costs no loading and
    // no fade.
    const auto message = get_briefing_message(script, screen.message);
    if (!message)
        return false;
    OwnedBitmap picture;
    Palette palette;
    if (const int error = pcx_read_bitmap(screen.picture, picture, BM_INDEX8, &palette)) {
        std::printf("PCX load error: %s.  File '%s'\n\n", pcx_errormsg(error), screen.picture);
        // False means "not aborted", so the caller goes on to the next screen.
        return false;
    }

    // The palette is black while the picture is drawn, so the picture appears only with the
    // fade-in.
    gr_palette_clear();
    gr_set_current_canvas(nullptr);
    show_fullscr(picture);
    gr_update();
    gr_palette_fade_in(palette);
    // The table's coordinates are for the layout resolution and must be scaled to the actual
    // screen.
    const Rect text_area = rescale({screen.text_x, screen.text_y, screen.text_w, screen.text_h});
    // The result is kept until after the fade-out, so the screen goes dark whichever way the
    // message ended.
    const bool aborted = show_briefing_message(picture, text_area, *message);
    gr_palette_fade_out();
    return aborted;
}

// A level may have several rows: level 6 shows message 10 and then message 11. A level without
// rows shows nothing and returns false.
bool show_screens_of(int level, std::string_view script) {
    for (const briefing_screen& screen : Briefing_screens) {
        if (screen.level == level && show_briefing_screen(screen, script))
            return true;
    }
    return false;
}

void enter_briefing_mode() {
    set_screen_mode(SCREEN_MODE_MENU);
    gr_set_current_canvas(nullptr);
    // Drops keys pressed earlier, which could otherwise act on the first message.
    key_flush();
}

} // namespace

void do_briefing_screens(int level) {
    // Without a script nothing is touched, neither the music nor the screen mode.
    if (!Briefing_text_filename[0])
        return;
    songs_play_song(SONG_BRIEFING, true);
    enter_briefing_mode();
    // Kept in a variable because both calls below only view the text and do not own it.
    const std::string script = load_screen_text(Briefing_text_filename);
    // Only level 1 is preceded by the introduction. Pressing Esc during it skips the screens of
    // level 1 as well.
    const bool aborted = level == 1 && show_screens_of(INTRODUCTION, script);
    if (!aborted)
        show_screens_of(level, script);
    // Keeps leftover key presses from reaching whatever runs next.
    key_flush();
}

void do_end_game() {
    enter_briefing_mode();
    // The loaded text is a temporary, but it lives until the whole call has returned, so the view
    // of it stays valid.
    if (Ending_text_filename[0])
        show_screens_of(ENDING, load_screen_text(Ending_text_filename));
    key_flush();

    // Done even when there is no ending text. Game_mode then keeps its flags only for a serial or
    // modem game; otherwise GAME_MODE_GAME_OVER is all that remains.
    Function_mode = FUNCTION_MODE_MENU;
    // A serial link outlasts the game.
    Game_mode = (is_serial_or_modem_game() ? Game_mode : 0) | GAME_MODE_GAME_OVER;
}

// Finds the last screen of a level, which relies on the rows of a level standing together. For
// level 6 the first row is followed by another of level 6 and is passed over; the second is
// followed by level 7 and is returned. The result may be null, so callers must check it.
const briefing_screen* get_briefing_screen(int level) {
    // Stops one row early because each row is compared with the next; the table's last row serves
    // only as a neighbour.
    for (size_t i = 0; i + 1 < std::size(Briefing_screens); ++i) {
        if (Briefing_screens[i].level == level && Briefing_screens[i + 1].level != level)
            return &Briefing_screens[i];
    }
    return nullptr;
}
