/*
 * Runs the main menu and carries out the entries chosen from it. DoMenu repeats the menu while
 * Function_mode stays FUNCTION_MODE_MENU, so an entry ends it by changing that mode, as quitting
 * does. Each choice is an index that MAIN_MENU_OPTIONS turns into a MenuOption for do_option,
 * which other menus' options go through as well. While the menu waits, autodemo_menu_check runs in
 * each pass and starts a demo after 45 idle seconds.
 */
#include "main/menus/main_menu.h"

#include "core/error.h"
#include "core/strings.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/demo/demo_playback.h"
#include "main/game/game_keys.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/saved_game.h"
#include "main/game/sequence.h"
#include "main/game/startup.h"
#include "main/menus/credits.h"
#include "main/menus/file_selector.h"
#include "main/menus/list_box.h"
#include "main/menus/message_box.h"
#include "main/menus/modal_screen.h"
#include "main/menus/multiplayer_menus.h"
#include "main/menus/options_menu.h"
#include "main/menus/scores.h"
#include "main/pilot/config.h"
#include "main/pilot/pilot_choice.h"
#include "main/pilot/player_file.h"
#include "main/render/game_fonts.h"
#include "net/protocol/hosting.h"
#include "net/protocol/joining.h"
#include "net/serial/serial_menu.h"
#include "platform/keys.h"
#include "platform/timer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr fix IDLE_TIME_BEFORE_DEMO = 45_fx;
constexpr Rgb NOTICE_COLOR{40, 40, 40}; // quiet, but still to be read on the menu's background
constexpr int FIRST_LEVEL = 1;

// Must stay in the order of create_main_menu, because the index chosen there is looked up here:
// index 2 is "CPU SPEED" and gives OPTION_CPU_SPEED.
constexpr std::array MAIN_MENU_OPTIONS{OPTION_NEW_GAME,    OPTION_RESTORE_GAME, OPTION_CPU_SPEED,
                                       OPTION_HIGH_SCORES, OPTION_CREDITS,      OPTION_QUIT};

int main_menu_choice = 0;
bool notice_due = false;

std::array<menu_item, MAIN_MENU_OPTIONS.size()> create_main_menu() {
    return {menu_entry(txt(TXT_NEW_GAME)),    menu_entry(txt(TXT_LOAD_GAME)), menu_entry("CPU SPEED"),
            menu_entry(txt(TXT_VIEW_SCORES)), menu_entry(txt(TXT_CREDITS)),   menu_entry(txt(TXT_QUIT))};
}

void print_notice() {
    // A copy of the screen's canvas, so the font and color set here do not stay behind in the
    // original. The poll is called with the menu's window as canvas, while the notice belongs at
    // the bottom of the screen.
    raster_canvas screen = grd_curscreen->canvas;
    const CanvasScope on_screen(&screen);
    use_font(GFONT_SMALL);
    use_text_color(NOTICE_COLOR);
    gr_string(TEXT_CENTERED, screen.bitmap.h - screen.font->height - 2, txt(TXT_MENU_NOTICE));
}

void autodemo_menu_check(std::span<menu_item>, int& key, int) {
    // The first poll is the first chance to draw over the finished menu; clearing the flag keeps
    // it to one time per menu.
    if (std::exchange(notice_due, false))
        print_notice();
    // Swallowed, so that Escape does not leave the main menu.
    if (key == KEY_ESC)
        key = 0;

    const fix now = timer_get_fixed_seconds();
    if (now - keyd_time_when_last_pressed <= IDLE_TIME_BEFORE_DEMO)
        return;
    // Restarted before the attempt: if no demo starts, the next try comes 45 seconds later and not
    // in the next pass.
    keyd_time_when_last_pressed = now;
    newdemo_start_playback(nullptr);
    if (demo_playing()) {
        Function_mode = FUNCTION_MODE_GAME;
        key = MENU_CLOSED;
    }
}

void run_main_menu() {
    auto items = create_main_menu();
    // Counts idle time from here, so that time spent in an entry's own screens does not start a
    // demo on return.
    keyd_time_when_last_pressed = timer_get_fixed_seconds();
    notice_due = Menu_Special = true;
    main_menu_choice =
        newmenu_do2(nullptr, nullptr, items, autodemo_menu_check, std::max(main_menu_choice, 0), Menu_pcx_name);
    // Negative when the menu was closed without a choice, as by a starting demo. The loop in
    // DoMenu then decides whether to show it again.
    if (main_menu_choice >= 0)
        do_option(MAIN_MENU_OPTIONS[main_menu_choice]);
}

void start_requested_netgame() {
    const bool host = start_net_immediately == START_NET_HOST;
    if (host)
        fade_in_if_dark();
    do_option(host ? OPTION_HOST_NETGAME : OPTION_JOIN_NETGAME);
    // Without this the loop in DoMenu would start the same netgame again; cleared, it goes on to
    // the main menu if the mode is still FUNCTION_MODE_MENU.
    start_net_immediately = START_NET_NONE;
}

void prepare_netgame() {
    load_mission(BUILT_IN_MISSION);
    read_player_file();
}

// Loads the mission to play; asks which only when there are several.
bool choose_mission() {
    const int count = build_mission_list(false);
    if (count <= 1)
        return true;

    std::vector<const char*> names;
    int last_played = 0;
    // Keeps the order of Mission_list, so the row chosen is also the mission's number. If the last
    // mission played is not found, the first row is preselected.
    for (int i = 0; i < count; ++i) {
        names.push_back(Mission_list[i].name);
        if (stricmp(names[i], config_last_mission) == 0)
            last_played = i;
    }
    const int mission = newmenu_listbox1("New Game\n\nSelect mission", names, true, last_played);
    if (mission < 0)
        return false;

    // Remembered before loading, so a mission that fails to load is still the one preselected next
    // time.
    copy_text(config_last_mission, names[mission]);
    if (load_mission(mission))
        return true;
    nm_messagebox(nullptr, {txt(TXT_OK)}, "Error in Mission file");
    return false;
}

} // namespace

int DoMenu() {
    // Both early returns come before the menu is shown and leave Function_mode to what was called,
    // so the caller has to call again to get the menu.
    if (!local_player().name[0]) {
        RegisterPlayer();
        return 0;
    }
    if (is_serial_or_modem_game()) {
        do_option(OPTION_SERIAL_MENU);
        return 0;
    }

    while (Function_mode == FUNCTION_MODE_MENU) {
        if (start_net_immediately != START_NET_NONE)
            start_requested_netgame();
        else
            run_main_menu();
    }
    if (Function_mode == FUNCTION_MODE_GAME)
        gr_palette_fade_out();
    return main_menu_choice;
}

void do_option(int option) {
    switch (option) {
    case OPTION_NEW_GAME: return do_new_game_menu();
    // Accepted without effect; an option not listed here ends in Error.
    case OPTION_NOTHING:
    case OPTION_UDP_SERVER: return;
    case OPTION_HIGH_SCORES: gr_palette_fade_out(); return scores_view(SCORES_NO_HIGHLIGHT);
    case OPTION_QUIT:
        gr_palette_fade_out();
        Function_mode = FUNCTION_MODE_EXIT;
        return;
    case OPTION_RESTORE_GAME: state_restore_all(false); return;
    case OPTION_PLAY_DEMO:
        if (const auto demo = newmenu_get_filename(txt(TXT_SELECT_DEMO), DEMO_PATTERN, true))
            newdemo_start_playback(demo->c_str());
        return;
    case OPTION_HOST_NETGAME: prepare_netgame(); return network_start_game();
    case OPTION_JOIN_NETGAME: prepare_netgame(); return network_join_game();
    case OPTION_OPTIONS: return do_options_menu();
    case OPTION_SERIAL_MENU: return com_main_menu();
    case OPTION_HELP: return do_show_help();
    case OPTION_CHOOSE_PILOT: return RegisterPlayer();
    case OPTION_MULTIPLAYER: return do_multi_player_menu();
    case OPTION_CREDITS: gr_palette_fade_out(); return credits_show();
    // The flag outlives the menu, so each of these entries sets it anew before opening its own.
    case OPTION_IPX_MENU: netgame_q3v_only = false; return do_ipx_multi_player_menu();
    case OPTION_KALI_MENU: netgame_q3v_only = false; return do_kali_multi_player_menu();
    case OPTION_UDP_MENU: netgame_q3v_only = true; return do_ip_multi_player_menu();
    case OPTION_UDP_JOIN_ADDRESS: return do_ip_manual_join_menu();
    case OPTION_CPU_SPEED: return do_cpu_menu();
    default: Error("Unknown option %d in do_option", option);
    }
}

void do_new_game_menu() {
    if (!choose_mission())
        return;
    get_highest_level(); // for its reading of the pilot file: every game starts at the first level
    // Set before the menu, which starts on this level and compares the choice with it.
    Difficulty_level = Player_default_difficulty;
    if (!do_difficulty_menu())
        return;
    gr_palette_fade_out();
    StartNewGame(FIRST_LEVEL);
}

bool do_difficulty_menu() {
    std::array<menu_item, NUM_DIFFICULTY_LEVELS> items;
    // Item index and difficulty are the same number, so the choice needs no translation.
    for (int level = 0; level < NUM_DIFFICULTY_LEVELS; ++level)
        items[level] = menu_entry(txt(TXT_DIFFICULTY_0, level));

    const int choice = newmenu_do1(nullptr, txt(TXT_DIFFICULTY_LEVEL), items, nullptr, Difficulty_level);
    if (choice < 0)
        return false;
    // The pilot file is written only on a change: from level 1, choosing 3 stores 3 as the new
    // default, while choosing 1 writes nothing.
    if (choice != Difficulty_level) {
        Player_default_difficulty = choice;
        write_player_file();
    }
    Difficulty_level = choice;
    return true;
}
