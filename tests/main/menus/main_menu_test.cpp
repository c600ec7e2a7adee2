/*
 * Presses the way from the main menu into a flight, a mission, a demo, a stored position or the
 * exit, and checks the globals and files left behind. GameInMenu starts a test in the menu with a
 * pilot, while the test of the first presses goes through the titles with a bare GameDriver. A
 * menu run through game.call stays open until later keys close it.
 */
#include "main/menus/main_menu.h"

#include "core/safe_file.h"
#include "main/data/mission.h"
#include "main/demo/demo_state.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/menus/saved_position_menus.h"
#include "main/pilot/config.h"
#include "support/front_end.h"
#include "support/process.h"
#include "support/screen_text.h"

#include <gtest/gtest.h>

namespace {

void expect_flight_after(std::initializer_list<int> buttons) {
    GameDriver game({"-titles"});
    game.screenshot("logo");
    game.wait(6500);
    int step = 0;
    for (const int button : buttons) {
        // The number of presses in the name keeps the pictures of the six-press and the four-press
        // run apart.
        game.screenshot("start-" + std::to_string(buttons.size()) + "-" + std::to_string(step++));
        game.tap(button);
    }
    EXPECT_TRUE(game.is_flying());
    EXPECT_EQ(Function_mode, FUNCTION_MODE_GAME);
    EXPECT_EQ(Current_level_num, 1);
    EXPECT_EQ(Difficulty_level, 1);
    EXPECT_STREQ(local_player().name, "A");
    EXPECT_EQ(file_contents("a.plr").size(), 2262u);
}

TEST(MainMenu, SixPressesFlyTheFirstTimeAndFourThereafter) {
    // The child makes the pilot, and its file saves the second run two presses. Failed
    // expectations stay in the child, so its exit status carries them to the parent.
    const ProcessResult first = run_in_child([] {
        expect_flight_after({BUTTON_A, BUTTON_B, BUTTON_B, BUTTON_B, BUTTON_B, BUTTON_START});
        std::exit(testing::Test::HasFailure());
    });
    ASSERT_EQ(first.status, 0) << first.output;
    expect_flight_after({BUTTON_B, BUTTON_B, BUTTON_B, BUTTON_START});
}

TEST(MainMenu, IgnoresEscSetsTheClockAndQuits) {
    GameInMenu game;
    const auto menu = screen_pixels();
    game.tap(BUTTON_START);
    EXPECT_TRUE(screen_pixels() == menu);

    testing::internal::CaptureStdout();
    game.tap({BUTTON_DOWN, BUTTON_DOWN, BUTTON_B, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN});
    game.screenshot("cpu-speed");
    game.tap(BUTTON_B);
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "Set CPU Clock...(266)\n"));

    // Removed so that the file found at the end must come from quitting.
    std::remove("korvane.cfg");
    game.tap({BUTTON_UP, BUTTON_UP, BUTTON_UP, BUTTON_B}); // from the same entry, round the top
    EXPECT_EQ(game.exit_status(), 0);
    EXPECT_TRUE(file_exists("korvane.cfg"));
}

TEST(MainMenu, OffersMissionsAndRefusesOneWithoutLevels) {
    put_file("one.msn", "name = Alpha Shaft\nnum_levels = 1\nlevel02.rkl\n");
    put_file("two.msn", "name = Broken\n");
    put_file("three.msn", "name = Cold Seam\nnum_levels = 1\nlevel03.rkl\n");
    GameInMenu game;
    // Two steps down reach Broken: one entry stands above Alpha Shaft, and the list goes by
    // mission name. By file name three.msn would come before two.msn.
    game.tap({BUTTON_B, BUTTON_DOWN, BUTTON_DOWN});
    game.screenshot("missions");
    game.tap(BUTTON_B);
    EXPECT_TRUE(screen_shows("Error in Mission file"));
    EXPECT_STREQ(config_last_mission, "Broken");

    game.tap({BUTTON_B, BUTTON_B, BUTTON_DOWN, BUTTON_B, BUTTON_DOWN, BUTTON_B}); // the list opens where it was left
    game.skip_briefing();
    EXPECT_STREQ(Current_mission_filename, "three");
    EXPECT_EQ(file_contents("a.plr")[12], 2) << "the new difficulty is the pilot's default";
}

TEST(MainMenu, PlaysADemoAfter45IdleSecondsIfThereIsOne) {
    GameInMenu game;
    const auto menu = screen_pixels();
    // Longer than the 45 seconds, but without a demo file the menu must stay.
    game.wait(46'000);
    EXPECT_TRUE(screen_pixels() == menu);

    game.start_new_game();
    game.type(KEY_F5);
    game.run_frames(60);
    game.type_keys({KEY_F5, KEY_D, KEY_ENTER});
    game.tap({BUTTON_START, BUTTON_B});
    ASSERT_EQ(Function_mode, FUNCTION_MODE_MENU);
    ASSERT_EQ(find_files("*.dem").size(), 1u);

    // 44 s pass quietly and the demo then has 1.5 s to start, which puts the limit between 44 and
    // 45.5 s.
    game.wait(44'000);
    EXPECT_FALSE(demo_playing());
    ASSERT_TRUE(game.wait_until(demo_playing, 1500));
    game.run_frames(3);
    game.tap(BUTTON_START);
    EXPECT_FALSE(demo_playing());
    EXPECT_EQ(Function_mode, FUNCTION_MODE_MENU);
}

TEST(MainMenu, APositionSavedInThePilotFileResumesAtItsLevel) {
    GameInMenu game;
    game.start_new_game();
    // The position stores the level to come, not the current one, so a save made in level 1
    // resumes in 3.
    Next_level_num = 3;
    local_player().score = 1234;
    game.call(do_save_game_menu);
    game.type_keys({KEY_DOWN, KEY_ENTER, KEY_X});
    game.screenshot("save-position");
    game.type(KEY_ENTER);

    put_file("a.sg1", ""); // a taken slot keeps the position from becoming a saved game
    // Cleared so that 1234 has to come from the file. The load menu needs no step down, as it
    // opens on the slot that was filled.
    local_player().score = 0;
    game.call(do_load_game_menu);
    game.screenshot("load-position");
    game.type(KEY_ENTER);
    game.skip_briefing();
    EXPECT_EQ(Current_level_num, 3);
    EXPECT_EQ(local_player().score, 1234);
}

TEST(MainMenu, TheMultiplayerMenusNestAndUnwind) {
    GameInMenu game;
    game.call([] { do_option(OPTION_MULTIPLAYER); });
    game.screenshot("multiplayer");
    EXPECT_TRUE(screen_shows("Kalinix"));
    // A second call while the first menu is open: each Esc closes one of the two.
    game.call([] { do_option(OPTION_UDP_JOIN_ADDRESS); });
    game.screenshot("join-address");
    game.type_keys({KEY_ESC, KEY_ESC});
    EXPECT_TRUE(game.call_finished());
}

TEST(MainMenu, AnUnknownOptionIsFatal) {
    EXPECT_EQ(fatal_error_of([] { do_option(77); }), "Unknown option 77 in do_option");
}

} // namespace
