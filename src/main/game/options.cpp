/*
 * Turns command-line words into settings of the game's globals, and prints the help list. FindArg
 * gives a word's position, or 0 when it is absent, so a position tells both whether a switch is
 * given and which of two stands first. For the cockpit, the HUD and the frame rate, a number that
 * is missing or out of range leaves the current setting in place. Display and message switches are
 * assigned outright, so an absent one sets its global to false. The demo and pilot names are
 * returned to the caller instead of being stored.
 */
#include "main/game/options.h"

#include "core/args.h"
#include "core/cfile.h"
#include "core/format.h"
#include "core/safe_file.h"
#include "core/strings.h"
#include "graphics2d/bitmap.h"
#include "main/cockpit/hud.h"
#include "main/cockpit/hud_log.h"
#include "main/cockpit/hud_message.h"
#include "main/game/controls.h"
#include "main/game/external_controls.h"
#include "main/game/frame_texts.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/game/startup.h"
#include "main/multi/bans.h"
#include "main/multi/delivery.h"
#include "main/world/physics.h"
#include "platform/startup.h"
#include "texmap/texmap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MAX_HANDICAP = 200;
constexpr size_t DEMO_NAME_LENGTH = 11;
constexpr std::string_view PILOT_EXTENSION = ".plr";

// A line without a description is a heading.
constexpr struct {
    const char* option;
    const char* description;
} HELP[] = {
    {"\n System Options:\n", nullptr},
    {"-fps", "Enable FPS indicator by default"},
    {"-maxfps <n>", "Set maximum framerate (1-80)"},
    {"-missiondir <d>", "Set alternate mission dir to <d>"},
    {"-hudlog", "Start hudlog immediately"},
    {"-hudlogdir <d>", "Log hud messages in directory <d>"},
    {"-lowmem", "Lowers animation detail for better performance with low memory"},
    {"\n Controls:\n", nullptr},
    {"-NoJoystick", "Disables joystick support"},
    {"-mouselook", "Activate mouselook. Works in singleplayer only"},
    {"-grabmouse", "Keeps the mouse from wandering out of the window"},
    {"\n Sound:\n", nullptr},
    {"-Volume <v>", "Sets sound volume to v, where v is between 0 and 100"},
    {"-NoSound", "Disables sound drivers"},
    {"-NoMusic", "Disables music; sound effects remain enabled"},
    {"\n Graphics:\n", nullptr},
    {"-menu<X>x<Y>", "Set menu-resolution to <X> by <Y> instead of game-resolution"},
    {"-aspect<Y>x<X>", "use specified aspect"},
    {"-cockpit <n>", "Set initial cockpit. 0=full 2=status bar 3=full screen"},
    {"-hud <h>", "Set hud mode.  0=normal 1-3=new"},
    {"-hiresfont", "use high resolution fonts if available"},
    {"-window", "Run the game in a window"},
    {"\n Quickstart:\n", nullptr},
    {"-ini <file>", "Option file (alternate to command line), defaults to q3v.ini"},
    {"-notitles", "Do not show titlescreens on startup"},
    {"-pilot <pilot>", "Select this pilot-file automatically"},
    {"-demo <f>", "Start playing demo <f>"},
    {"\n Multiplayer:\n", nullptr},
    {"-mprofile <f>", "Use multi game profile <f>"},
    {"-startnetgame", "Start an IPX network game immediately"},
    {"-joinnetgame", "Skip to join IPX menu screen"},
    {"-nobans", "Don't use saved bans"},
    {"-savebans", "Automatically save new bans"},
    {"-pingstats", "Show pingstats on hud"},
    {"-noredundancy", "Do not send messages when picking up redundant items in multiplayer"},
    {"-playermessages", "View only messages from other players in multi"},
    {"-handicap <n>", "Start game with <n> shields. Must be < 100 for multi"},
    {"-hudlog_multi", "Start hudlog upon entering multiplayer games"},
    {"\n Help:\n", nullptr},
    {"-help, -h, -?, ?", "View this help screen"},
};

// The assertions below need the smallest mode first and the largest last, so another size belongs
// between them unless those constants change too.
constexpr struct {
    int width, height;
} GAME_RESOLUTIONS[] = {{320, 100}, {320, 200},  {320, 240},  {320, 400},  {640, 400},   {640, 480},
                        {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200}};
static_assert(make_screen_mode(GAME_RESOLUTIONS[0].width, GAME_RESOLUTIONS[0].height) == SMALLEST_RESOLUTION);
static_assert(make_screen_mode(std::end(GAME_RESOLUTIONS)[-1].width, std::end(GAME_RESOLUTIONS)[-1].height) ==
              LARGEST_RESOLUTION);

bool has_option(const char* name) { return FindArg(name) != 0; }

// The option's value, up to its first blank and no longer than this.
std::string name_option(const char* option, size_t length) {
    // A missing value counts as an empty name. Without a blank, find gives npos, and substr then
    // keeps the whole text.
    const char* value = arg_value(option);
    const std::string_view name = std::string_view(value ? value : "").substr(0, length);
    return std::string(name.substr(0, name.find(' ')));
}

void read_display_options() {
    select_tmap(arg_value("-tmap"));
    // Without the switch the current mode is tested and stored again, which changes nothing.
    const int cockpit = arg_number("-cockpit").value_or(Cockpit_mode);
    if (cockpit == COCKPIT_FULL || cockpit == COCKPIT_STATUS_BAR || cockpit == COCKPIT_FULL_SCREEN)
        Cockpit_mode = cockpit;
    // 0 is a valid layout, so whether a number was given is tested apart from its value.
    if (const auto layout = arg_number("-hud"); layout && *layout >= 0 && *layout < HUD_LAYOUT_COUNT)
        Gauge_hud_mode = *layout;
    if (const auto rate = arg_number("-maxfps"); rate && *rate >= 1 && *rate <= MAX_FRAME_RATE)
        maxfps = *rate;
    framerate_on = has_option("-fps");
}

void read_message_options() {
    HUD_log_multi_autostart = has_option("-hudlog_multi");
    if (const char* directory = arg_value("-hudlogdir"))
        hud_log_setdir(directory);
    HUD_log_autostart = has_option("-hudlog");
    MSG_Noredundancy = has_option("-noredundancy");
    MSG_Playermessages = has_option("-playermessages");
}

void read_multiplayer_options() {
    // The option counts whole shields and becomes fixed point here: 0 gives 1 shield, 500 gives
    // 200. How much of it a new ship gets is decided in initial_shields.
    if (const auto shields = arg_number("-handicap"))
        handicap = i2f(std::clamp(*shields, 1, MAX_HANDICAP));
    if (has_option("-startnetgame"))
        start_net_immediately = START_NET_HOST;
    // Tested second, so joining wins when both switches are given.
    if (has_option("-joinnetgame"))
        start_net_immediately = START_NET_JOIN;
    ackdebugmsg = has_option("-ackmsg");
    readbans();
}

// The switch that stands first wins, so the command line overrides the option file.
int choose_game_resolution() {
    // Take -640x480 at position 3 and -320x200 at position 5. The loop meets 320x200 first and
    // takes it, then replaces it by 640x480 because 3 is less than 5, so the order of the table
    // does not decide. The verbose output then names both, and the last one named is in force.
    int resolution = DEFAULT_RESOLUTION;
    int first_position = 0;
    for (const auto [width, height] : GAME_RESOLUTIONS) {
        const int position = FindArg(format_line("-%dx%d", width, height).c_str());
        if (position == 0 || (first_position != 0 && position > first_position))
            continue;
        first_position = position;
        resolution = make_screen_mode(width, height);
        if (Kaldero_verbose)
            std::printf("Using %dx%d ...\n", width, height);
    }
    return resolution;
}

void choose_own_resolution(const char* screen, int& resolution, bool& use_game_resolution) {
    int width = 0, height = 0;
    const int position = FindResArg(screen, width, height);
    const int game_position = FindArg(format_line("-%s_gameres", screen).c_str());
    // A size with either side above MAX_BITMAP_SIZE is treated as if the switch were absent, and
    // resolution keeps its value.
    const bool given = position != 0 && width <= MAX_BITMAP_SIZE && height <= MAX_BITMAP_SIZE;
    if (given)
        resolution = make_screen_mode(width, height);
    // With -menu_gameres at position 2 and -menu800x600 at position 4 the game's resolution is
    // used, though 800x600 has been stored. The other way round the menu's own size wins. Without
    // a size the game's resolution is used anyway.
    use_game_resolution = !given || (game_position != 0 && game_position < position);

    if (Kaldero_verbose && use_game_resolution)
        std::printf("%s using game resolution ...\n", screen);
    else if (Kaldero_verbose)
        std::printf("%s using %ix%i ...\n", screen, width, height);
}

} // namespace

bool help_wanted() { return std::ranges::any_of(std::array{"-help", "-h", "-?", "?"}, has_option); }

// Headings bring their own line breaks and puts adds one more, which leaves an empty line before
// and after them. Options are padded to 19 characters so that the descriptions line up.
void show_commandline_help() {
    for (const auto& [option, description] : HELP) {
        if (description)
            std::printf("  %-19s%s\n", option, description);
        else
            std::puts(option);
    }
    std::puts("");
}

void read_game_options() {
    const char* mission_directory = arg_value("-missiondir");
    // Called without the switch too, then with an empty path.
    cfile_use_alternate_hogdir(mission_directory ? mission_directory : "");
    read_display_options();
    read_message_options();
    read_multiplayer_options();
    extfaster = has_option("-fastext");
    mouselook = has_option("-mouselook");
    if (arg_value("-demo") || has_option("-autodemo"))
        Auto_demo = AUTO_DEMO_ON;
}

void choose_resolutions() {
    Game_screen_mode = choose_game_resolution();
    choose_own_resolution("automap", automap_mode, automap_use_game_res);
    choose_own_resolution("menu", menu_screen_mode, menu_use_game_res);
}

void read_external_controller_options() {
    const size_t position = FindArg("-xcontrol");
    // Two values must follow the switch: with it at position 1, Args needs at least four entries.
    // With fewer the option is ignored.
    if (position == 0 || position + 2 >= Args.size())
        return;
    // Base 0 takes decimal, hexadecimal after 0x and octal after a leading 0; a word that is no
    // number gives 0.
    const auto number = [](const std::string& word) { return std::strtoul(word.c_str(), nullptr, 0); };
    kconfig_init_external_controls(static_cast<int>(number(Args[position + 1])), number(Args[position + 2]));
}

std::string demo_option() { return name_option("-demo", DEMO_NAME_LENGTH); }

std::string pilot_option() {
    // The limit leaves room for a full callsign and the extension, 8 + 4 = 12 characters. A name
    // of 13, such as longpilot.plr, is cut to longpilot.pl and fails the next test.
    const std::string file_name = lower_case(name_option("-pilot", CALLSIGN_LEN + PILOT_EXTENSION.size()));
    // The extension must be given: Ace.PLR yields ace, while Ace alone yields nothing. The file is
    // opened just to see whether it can be read.
    if (!file_name.ends_with(PILOT_EXTENSION) || !open_file(file_name, "rb"))
        return {};
    return file_name.substr(0, file_name.size() - PILOT_EXTENSION.size());
}
