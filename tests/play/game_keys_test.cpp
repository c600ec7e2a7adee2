// The keys that are typed during play, most of which no button gives.
#include "core/format.h"
#include "core/safe_file.h"
#include "graphics2d/canvas.h"
#include "graphics2d/screen.h"
#include "main/ai/ai_firing.h"
#include "main/game/boxed_message.h"
#include "main/game/cheats.h"
#include "main/game/frame_texts.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/multi/chat.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "support/game_driver.h"
#include "support/process.h"
#include "support/short_mission.h"

#include <gtest/gtest.h>

namespace {

// Types keys and chords into a running game and checks what they leave behind: the clock, the
// window's size, the player's belongings or the screen's pixels. Each test has a GameDriver of its
// own, and CockpitKeys runs once for each option it is given. Some tests first put extreme values
// straight into the globals, so they depend on the game reading those again at the next key or
// frame.
std::pair<int, int> window_size() { return {VR_render_sub_buffer[0].bitmap.w, VR_render_sub_buffer[0].bitmap.h}; }

TEST(GameKeys, TimeStandsStillDuringThePauseItsHelpAndItsScreenshots) {
    // The name is already in use, so the screenshot must go to scrn0001.pcx and leave these 5
    // bytes alone.
    ASSERT_TRUE(replace_file("scrn0000.pcx", "taken"));
    GameDriver game;
    game.start_flying();
    const fix before = GameTime;
    game.type(KEY_PAUSE);
    game.screenshot("keys_1_pause");
    game.wait(60'000);
    game.tap(BUTTON_SELECT);
    game.type(KEY_F1);
    game.screenshot("keys_2_help");
    game.type(KEY_ESC);
    game.type(KEY_PRINT_SCREEN);
    game.screenshot("keys_3_screenshot");
    game.wait(1000);
    EXPECT_EQ(GameTime, before);
    EXPECT_EQ(read_file("scrn0000.pcx")->size(), 5u);
    EXPECT_TRUE(file_exists("scrn0001.pcx"));

    game.press(BUTTON_Y);
    game.run_frames(1);
    // The minute spent in the pause must not arrive as one long frame afterwards. Two frames at
    // the top rate are the limit: with maxfps at 30, a fifteenth of a second.
    EXPECT_LT(GameTime - before, 2 * FIX_ONE / maxfps);
    EXPECT_EQ(timer_paused, 0);
}

class CockpitKeys : public testing::TestWithParam<std::string> {};

TEST_P(CockpitKeys, ChangeTheWindowOnTheSmallestScreen) {
    run_in_child([] { GameDriver({"-320x200"}).reach_main_menu(); }); // so that the selector has a pilot to offer
    GameDriver game({"-320x200", GetParam()});
    game.start_flying();
    EXPECT_EQ(window_size(), std::pair(320, 133));
    game.screenshot("cockpit_1_full");

    game.chord(BUTTON_SELECT, BUTTON_DOWN);
    EXPECT_TRUE(Rear_view);
    EXPECT_EQ(window_size(), std::pair(302, 87));
    game.screenshot("cockpit_2_rear");
    // The same chord leaves the rear view, so that F3 starts from the front.
    game.chord(BUTTON_SELECT, BUTTON_DOWN);

    Game_window_w = 5000; // as a damaged option file might have it
    Game_window_h = -3;
    game.type(KEY_F3);
    // The impossible size is brought within bounds: 5000 by -3 becomes 320 by 147, the full width
    // with 53 of the 200 lines left over.
    EXPECT_EQ(window_size(), std::pair(320, 147));
    Game_window_w = 201;
    Game_window_h = 100;
    // This chord opens the automap and Start closes it. A size that fits, 201 by 100, must come
    // back as it was.
    game.chord(BUTTON_A, BUTTON_X);
    game.tap(BUTTON_START);
    EXPECT_EQ(window_size(), std::pair(201, 100)) << "the automap leaves the size alone";
    game.screenshot("cockpit_3_status_bar");

    game.type(KEY_F3);
    EXPECT_EQ(window_size(), std::pair(320, 133));
    game.type(KEY_ALTED | KEY_ENTER);
    EXPECT_TRUE(game.run_frames(2));
}

// Each option is added to -320x200, so none of them may alter the window sizes expected above.
INSTANTIATE_TEST_SUITE_P(With, CockpitKeys,
                         testing::Values("-fps", "-doublebuffer", "-menu640x480", "-automap800x600"));

TEST(GameKeys, CheatsWorkOnlyOnceEnabled) {
    GameDriver game({"-320x100"});
    game.start_flying();
    player& me = local_player();
    const auto spell = [&game](const char* letters) { game.type_text(format_line("z%s", letters).c_str()); };
    // The same word comes again in the list below, after cheats have been enabled. Here it must do
    // nothing.
    spell("aaxyl");
    EXPECT_EQ(me.flags, 0u);
    // Unlike the word before it, this one works although cheats are not enabled yet.
    spell("axlaxraxy");
    EXPECT_TRUE(framerate_on);

    // Enabling cheats costs the whole score, which shows only if there is one to lose.
    me.score = 900;
    spell("allyxraylaxar");
    EXPECT_EQ(me.score, 0);
    // Low shields and 49 lives leave room for the cheats to show: the shields must reach their
    // initial value again and the lives 50.
    me.shields = FIX_ONE;
    me.lives = 49;
    for (const char* cheat : {"aaxyl", "aayyrl", "aallx", "aalrlrx", "aarxrxly", "aaylr", "aaylr", "aalxxr", "aaxxlr"})
        spell(cheat);
    // These are exact comparisons, so a bit too many fails as well. 0xC0F is bits 0 to 3, 10 and
    // 11; 0xE7 is all of the low eight but 3 and 4.
    EXPECT_EQ(me.flags, 0xC0Fu);
    EXPECT_EQ(me.primary_owned, 0xE7);
    EXPECT_EQ(me.secondary_ammo[3], 0);
    EXPECT_GE(me.shields, INITIAL_SHIELDS);
    EXPECT_EQ(me.lives, 50);
    EXPECT_FALSE(Robot_firing_enabled);
    EXPECT_TRUE(physics_cheat_on());
    spell("aalrry");
    EXPECT_EQ(me.secondary_ammo[4], 5);

    // Counted first, since the level may hold powerups of its own.
    const int powerups = count_objects_of_type(OBJECT_TYPE_POWERUP);
    spell("aarly");
    EXPECT_GT(count_objects_of_type(OBJECT_TYPE_POWERUP), powerups + 5);
    EXPECT_FALSE(create_special_path()) << "once a level";

    // This word asks for a level number, which 3 and Enter answer. The briefing has to be skipped
    // before the level is flown.
    spell("aayxyxrrl");
    game.type_text("3");
    game.type(KEY_ENTER);
    game.skip_briefing();
    EXPECT_EQ(Current_level_num, 3);
}

TEST(GameKeys, TheFrameTextsTakeAnyValues) {
    GameDriver game;
    game.start_flying();
    // The two add up to 0, an awkward case for any ratio built on their sum.
    local_player().kills = -1;
    local_player().times_killed = 1;
    netplayerinfo_on = framerate_on = true;
    game.run_frames(40);
    Game_mode = GAME_MODE_SERIAL;
    multi_defining_message = 2;
    std::fill_n(Network_message, CHAT_LINE_SIZE - 1, 'W');
    // Called directly, so that drawing alone happens in serial mode. The normal mode is back
    // before anything else runs.
    game_do_render_frame();
    game.screenshot("keys_4_frame_texts");
    Game_mode = GAME_MODE_NORMAL;

    const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
    // row(h) lies just past the last row, so this copies the whole screen, and a later change
    // cannot reach the copy.
    const auto pixels = [&] { return std::vector(screen.data, screen.row(screen.h)); };
    const auto before = pixels();
    // One line of 200 wide letters, then 40 line breaks. Clearing the box must bring back every
    // pixel it covered.
    show_boxed_message(std::string(200, 'W').append(40, '\n').c_str());
    EXPECT_NE(pixels(), before);
    clear_boxed_message();
    EXPECT_EQ(pixels(), before);
}

} // namespace
