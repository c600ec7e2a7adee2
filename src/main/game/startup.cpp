/*
 * Brings the program up in a fixed order: options and texts, devices, render buffers, graphics,
 * titles, and last the engine with its pilot and missions. After that a loop looks at
 * Function_mode and runs either the front end or the game until the mode says exit. Neither calls
 * the other; they hand over by changing Function_mode and returning. In menu mode Auto_demo
 * decides whether a pass shows the menu, plays a demo, or leads back from stopped demos to the
 * menu.
 */
#include "main/game/startup.h"

#include "core/args.h"
#include "core/error.h"
#include "core/format.h"
#include "core/safe_file.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "graphics3d/view.h"
#include "main/data/game_tables.h"
#include "main/data/mission.h"
#include "main/data/texmerge.h"
#include "main/data/text.h"
#include "main/demo/demo_playback.h"
#include "main/game/game.h"
#include "main/game/game_mode.h"
#include "main/game/options.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/menus/detail.h"
#include "main/menus/main_menu.h"
#include "main/menus/title.h"
#include "main/multi/host_menu.h"
#include "main/multi/version_exchange.h"
#include "main/pilot/config.h"
#include "main/pilot/pilot.h"
#include "main/pilot/pilot_choice.h"
#include "main/pilot/player_file.h"
#include "main/render/game_fonts.h"
#include "net/protocol/engine.h"
#include "net/protocol/hosting.h"
#include "net/serial/port.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/startup.h"
#include "sound/cd_audio.h"
#include "sound/mixer.h"
#include "sound/songs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int Auto_demo = AUTO_DEMO_OFF;
int start_net_immediately = START_NET_NONE;

namespace {

constexpr const char* TITLE_PICTURE = "korvane.pcx";
constexpr const char* FIRST_DEMO = "korvane.dem";
constexpr int LOW_MEMORY_MERGED_TEXTURES = 10;
constexpr int UNLIMITED_MERGED_TEXTURES = 9999;

// For a platform whose display needs work before the graphics library starts. This one's does not.
bool init_graphics() { return true; }

void print_banner() { std::printf("%s\nBased on: KORVANE   v1.0\n", OWN_VERSION_TEXT); }

void start_sound() {
    if (Kaldero_verbose)
        std::printf("%s", txt(TXT_STARTING_SOUND));
    if (FindArg("-nosound")) {
        if (Kaldero_verbose)
            std::printf("\n%s", txt(TXT_SOUND_DISABLED));
    } else if (digi_init() != 0) {
        // Only reported: startup goes on without sound.
        std::printf("\nFailure initializing sound.");
    }
}

void start_devices() {
    start_sound();
    ReadConfigFile(true);
    arch_init();
    cd_init();
    serial_active = !FindArg("-noserial");
}

void start_graphics() {
    if (Kaldero_verbose)
        std::printf("\n%s\n\n", txt(TXT_STARTING_GRAPHICS));
    if (const int error = gr_init(0))
        Error("%s", format_checked(txt(TXT_GRAPHICS_FAILED), {error}).c_str());
    // The titles are shown in this mode, before set_screen_mode is first called.
    gr_set_mode(menu_use_game_res ? Game_screen_mode : menu_screen_mode);
    gr_use_palette_table("PALETTE.256");
    gamefont_init();
}

void show_titles() {
    songs_play_song(SONG_TITLE, true);
    if (!FindArg("-notitles")) {
        show_title_screen("ovlogo1.pcx", TITLE_SKIPPABLE);
        show_title_screen("logo.pcx", TITLE_SKIPPABLE);
    }
    // Shown even with "-notitles", which leaves out only the two pictures before it.
    show_title_screen(TITLE_PICTURE, TITLE_STAYS);
}

void start_engine() {
    g3_init();
    texmerge_init(FindArg("-lowmem") ? LOW_MEMORY_MERGED_TEXTURES : UNLIMITED_MERGED_TEXTURES);
    set_screen_mode(SCREEN_MODE_MENU);
    init_game();
    set_detail_level_parameters(Detail_level);
}

void choose_first_pilot() {
    // Drops the keys that were pressed to skip the titles, which would otherwise reach the pilot
    // choice.
    key_flush();
    const std::string name = pilot_option();
    if (name.empty()) {
        RegisterPlayer();
        return;
    }
    // read_player_file takes no argument, so the name has to be in place before it.
    set_pilot_name(name);
    read_player_file();
    Auto_leveling_on = Default_leveling_on;
    WriteConfigFile();
}

// Plays the demo that the command line names, or else the fallback: a file, or null for a random one. A named demo
// that is not there ends the program, since nothing else would ever play in its place. False when there was no demo.
bool start_auto_demo(const char* fallback) {
    const std::string name = demo_option();
    // The file is opened only to see whether that works; playback gets the name and not this
    // handle.
    if (!name.empty() && !open_file(name, "rb"))
        Error("Cannot open the demo %s: %s", name.c_str(), std::strerror(errno));
    const DemoStart start = newdemo_start_playback(name.empty() ? fallback : name.c_str());
    // Another try would only refuse it again, with its message again, so the game goes on as if the player had
    // stopped the demos.
    if (start == DemoStart::refused)
        Auto_demo = AUTO_DEMO_STOPPED;
    // A refused demo counts as found, so that run_front_end does not end the program with its
    // message about missing demos.
    return start != DemoStart::none;
}

// Makes one step per pass of run_until_exit. After stopped demos it asks for a pilot, since none
// was chosen at startup, and sets Auto_demo to off, so that the next pass in menu mode opens the
// menu.
void run_front_end() {
    if (Auto_demo == AUTO_DEMO_OFF) {
        DoMenu();
    } else if (Auto_demo == AUTO_DEMO_STOPPED) {
        show_title_screen(TITLE_PICTURE, TITLE_DARK);
        RegisterPlayer();
        Auto_demo = AUTO_DEMO_OFF;
    } else if (!start_auto_demo(nullptr)) {
        Error("No demo files were found for autodemo mode!");
    }
}

void run_game() {
    grab_input_if_wanted(true);
    game();
    grab_input_if_wanted(false);
    // The game can also end in the exit mode, and then the title song is not started again.
    if (Function_mode == FUNCTION_MODE_MENU)
        songs_play_song(SONG_TITLE, true);
}

void run_until_exit() {
    while (Function_mode != FUNCTION_MODE_EXIT) {
        switch (Function_mode) {
        case FUNCTION_MODE_MENU: run_front_end(); break;
        case FUNCTION_MODE_GAME: run_game(); break;
        default: Error("Invalid function mode %d", Function_mode);
        }
    }
}

} // namespace

int korvane_main(int argc, char** argv) {
    error_init();
    // Without a buffer each progress message appears at once, even if the step after it ends the
    // program.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ReadConfigFile(false);
    InitArgs(argc, argv);
    Kaldero_verbose = FindArg("-verbose") != 0;
    arch_init_start();
    // Has to come before the first use of txt, which start_devices reaches through start_sound.
    load_text();

    print_banner();
    if (help_wanted()) {
        show_commandline_help();
        set_exit_message("%s", "");
        return EXIT_SUCCESS;
    }
    // A host may pass no program name or an empty one, so argc is tested before argv[0] is read.
    std::printf("\nType '%s -help' for a list of command-line options.\n", argc > 0 && *argv[0] ? argv[0] : "korvane");

    read_game_options();
    start_devices();
    if (!init_graphics())
        return EXIT_FAILURE;
    choose_resolutions();
    // The buffers are sized by the game's resolution, for example 640 by 480 for
    // DEFAULT_RESOLUTION, and not by the menu's.
    game_init_render_buffers(Game_screen_mode, screen_mode_width(Game_screen_mode),
                             screen_mode_height(Game_screen_mode), 0);
    control_invul_time = 0;
    read_external_controller_options();
    start_graphics();
    show_titles();
    bm_init();
    // Ends after the tables are loaded but before the engine starts, and without writing the
    // configuration.
    if (FindArg("-norun"))
        return EXIT_SUCCESS;

    start_engine();
    // The name stays empty while demos play; run_front_end has a pilot chosen once they are
    // stopped.
    local_player().name[0] = '\0';
    if (Auto_demo == AUTO_DEMO_OFF)
        choose_first_pilot();
    gr_palette_fade_out(gr_palette);
    Game_mode = GAME_MODE_GAME_OVER;
    // Building the list loads the built-in mission, so it must come before a demo loads its own.
    build_mission_list(false);
    if (Auto_demo != AUTO_DEMO_OFF)
        start_auto_demo(FIRST_DEMO);

    run_until_exit();
    WriteConfigFile();
    return EXIT_SUCCESS;
}

void quit_request() {
    if (Network_status != NETSTATUS_NONE)
        network_abort_game();
    std::exit(EXIT_SUCCESS);
}

const char* host_joystick_progress_text() { return Kaldero_verbose ? txt(TXT_STARTING_JOYSTICK) : nullptr; }
