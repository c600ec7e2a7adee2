/*
 * Sets a command line, has the game read it and compares the variables that result. Numbers,
 * resolutions and file names each have their own way to deal with bad input: some values are
 * ignored, others clamped or cut. The cases share global variables, so their order matters.
 */
#include "main/game/options.h"

#include "core/safe_file.h"
#include "main/cockpit/hud.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/game/startup.h"
#include "support/input.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<const char*>;

// For the frame limit, the cockpit and the HUD the accepted value comes last, so an ignored one is
// compared with the default and not with what an earlier case left.
TEST(Options, ValuesOutOfRangeAreIgnoredOrClamped) {
    const std::tuple<Words, const int*, int> cases[] = {
        {{"-maxfps", "0"}, &maxfps, 80},
        {{"-maxfps", "81"}, &maxfps, 80},
        {{"-maxfps"}, &maxfps, 80},
        {{"-maxfps", "1"}, &maxfps, 1},
        {{"-handicap", "0"}, &handicap, i2f(1)},
        {{"-handicap", "70000"}, &handicap, i2f(200)},
        {{"-cockpit", "1"}, &Cockpit_mode, 0},
        {{"-cockpit", "4"}, &Cockpit_mode, 0},
        {{"-cockpit", "2"}, &Cockpit_mode, 2},
        {{"-hud", "4"}, &Gauge_hud_mode, 0},
        {{"-hud", "3"}, &Gauge_hud_mode, 3},
        {{"-joinnetgame", "-startnetgame"}, &start_net_immediately, 2},
        {{"-demo"}, &Auto_demo, 0},
    };
    for (const auto& [words, variable, value] : cases) {
        set_arguments(words);
        read_game_options();
        EXPECT_EQ(*variable, value) << words.front() << ' ' << words.back();
    }
}

TEST(Options, TheResolutionThatStandsFirstWins) {
    // Width stands in the upper 16 bits and height in the lower. A width of 32768 would reach the
    // sign bit, so it is refused like the malformed ones.
    constexpr int SMALL = 320 << 16 | 240, MEDIUM = 640 << 16 | 400, USUAL = 640 << 16 | 480;
    const std::tuple<Words, int, int> cases[] = {
        {{}, USUAL, USUAL},
        {{"-640x400", "-320x240"}, MEDIUM, MEDIUM},
        {{"-menu_gameres", "-menu320x240"}, USUAL, USUAL},
        {{"-menu320x240", "-menu_gameres"}, USUAL, SMALL},
        {{"-menu0x240", "-menu320x"}, USUAL, USUAL},
        {{"-menu32768x240"}, USUAL, USUAL},
    };
    for (const auto& [words, game, menu] : cases) {
        set_arguments(words);
        choose_resolutions();
        EXPECT_EQ(Game_screen_mode, game);
        EXPECT_EQ(menu_use_game_res ? Game_screen_mode : menu_screen_mode, menu);
    }
}

TEST(Options, NamesAreCutAndAPilotMustHaveAFile) {
    for (const char* file : {"ace.plr", "ace.txt", ".plr"})
        ASSERT_TRUE(replace_file(file, "x"));
    // The name is lowered and cut at its ending. A file must exist, end in .plr and have a name
    // before the dot.
    for (const auto& [word, pilot] :
         {std::pair{"ACE.plr x", "ace"}, {"ace", ""}, {"ace.txt", ""}, {".plr", ""}, {"nobody.plr", ""}}) {
        set_arguments({"-pilot", word});
        EXPECT_EQ(pilot_option(), pilot) << word;
    }
    set_arguments({"-demo", "eightlet.dem"});
    // Twelve characters are cut to eleven.
    EXPECT_EQ(demo_option(), "eightlet.de");
}

} // namespace
