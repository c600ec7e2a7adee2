// From level to level, and through the deaths in between.
#include "core/safe_file.h"
#include "main/cockpit/hud_message.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/player_start.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/render/render.h"
#include "main/weapons/weapon_info.h"
#include "main/world/damage.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "support/game_driver.h"
#include "support/process.h"
#include "support/short_mission.h"

#include <gtest/gtest.h>

namespace {

// Flies a short mission through exits and deaths and checks the score, lives, level number and
// viewer after each. Every test begins with start_short_mission. A death then takes three steps:
// kill_ship returns as soon as the ship is dying, wait_for_explosion goes on until it has blown
// up, and a button press asks for what comes next. Tests change the player's state between these
// steps to affect what the explosion finds. A failed ASSERT in a helper ends only that helper, and
// the test body goes on.
class Levels : public testing::Test {
protected:
    void kill_ship() {
        apply_damage_to_player(*ConsoleObject, nullptr, i2f(300));
        ASSERT_TRUE(game.wait_until([] { return Player_is_dead; }, 200));
    }

    void wait_for_explosion() {
        ASSERT_TRUE(game.wait_until([] { return Player_exploded; }, 2200));
        game.run_frames(2);
    }

    // Members are initialised in the order they are declared, so the mission's files are on disk
    // before the game below starts. The comma expression exists only to make the call at that
    // moment.
    const bool written = (write_short_mission(), true);
    GameDriver game;
};

TEST_F(Levels, TheSecretExitLeadsThroughTheSecretLevelToTheLastAndItsEnding) {
    start_short_mission(game, 2);
    const player& me = local_player();
    game.press(BUTTON_Y);
    ASSERT_TRUE(game.wait_until([&] { return me.hostages_aboard == 1; }, 3000));
    game.release(BUTTON_Y);

    take_the_exit(game);
    game.wait(100);
    game.screenshot("levels_1_secret_exit");
    // Taken while the first screen after the exit is up, before B brings the bonus, so that the
    // difference below is the bonus alone.
    const int earned = me.score;
    const int for_the_ship = 3 * (10 * f2i(me.shields) + 5 * f2i(me.energy));
    game.tap(BUTTON_B);
    game.screenshot("levels_2_bonus");
    // The integer division comes first, so only whole 200s count: 500 points earned would add 2 *
    // 100 = 200.
    EXPECT_EQ(me.score - earned, for_the_ship + earned / 200 * 100 + 1500 + 3000);
    game.tap(BUTTON_B);
    ASSERT_TRUE(game.is_flying());
    // Secret levels have negative numbers.
    EXPECT_EQ(Current_level_num, -1);
    EXPECT_EQ(me.total_hostages_rescued, 1);

    take_the_exit(game);
    // No button is pressed here, so the wait has to outlast the screen: 301 s, just over five
    // minutes.
    EXPECT_TRUE(game.wait_until([] { return Current_level_num == 2; }, 301'000)) << "the screen closes by itself";
    ASSERT_TRUE(game.is_flying());

    const int before_the_end = me.score;
    take_the_exit(game);
    game.wait(1000);
    game.screenshot("levels_4_ending");
    EXPECT_EQ(me.score, before_the_end) << "the ending comes before the bonus";
    game.tap(BUTTON_START);
    game.screenshot("levels_5_last_bonus");
    // The first part is the formula for the ship from above with 100 shields and 100 energy: 3 *
    // (10 * 100 + 5 * 100) = 4500. With the 30000 it makes 34500.
    EXPECT_EQ(me.score - before_the_end, 3 * (1000 + 500) + 3 * 10000);
    game.tap(BUTTON_B);
    EXPECT_FALSE(game.is_flying());
    EXPECT_EQ(Function_mode, FUNCTION_MODE_MENU);
}

TEST_F(Levels, AShipExplodesOnceAndTheThirdDeathEndsTheGame) {
    start_short_mission(game);
    game.hold(BUTTON_Y, 100);
    // Gives the ship something more to drop when it explodes.
    local_player().primary_owned |= 1 << PRIMARY_PLASMA;
    kill_ship();
    // Set after the fatal hit but before the explosion, whose message must name these two.
    local_player().hostages_aboard = 2;
    EXPECT_EQ(Cockpit_mode, COCKPIT_LETTERBOX);
    EXPECT_EQ(Viewer->type, OBJECT_TYPE_CAMERA);

    game.wait(1000);
    game.tap(BUTTON_VOLUME_UP);
    game.screenshot("death_1_burning");
    // A button pressed while the ship still burns must not cut the death short; after the
    // explosion the same button brings the new ship.
    EXPECT_FALSE(Player_exploded);
    wait_for_explosion();
    game.screenshot("death_2_exploded");
    EXPECT_EQ(ConsoleObject->type, OBJECT_TYPE_GHOST);
    EXPECT_TRUE(contains(hud_shown_message(HUD_nmessages - 1), "2 hostages"));
    const int dropped = count_objects_of_type(OBJECT_TYPE_POWERUP);
    EXPECT_GT(dropped, 0);

    game.tap(BUTTON_UP);
    EXPECT_TRUE(Player_is_dead) << "a rotation key only turns the camera";
    game.tap(BUTTON_VOLUME_UP);
    EXPECT_FALSE(Player_is_dead);
    // The new ship's arrival must not drop the old one's belongings a second time.
    EXPECT_LE(count_objects_of_type(OBJECT_TYPE_POWERUP), dropped);
    EXPECT_EQ(count_objects_of_type(OBJECT_TYPE_CAMERA), 0);
    EXPECT_EQ(Cockpit_mode, COCKPIT_FULL_SCREEN);
    EXPECT_EQ(local_player().lives, 2);
    EXPECT_GE(local_player().shields, INITIAL_SHIELDS);
    EXPECT_LT(vm_vec_dist(ConsoleObject->pos, Player_init[0].pos), FIX_ONE);

    // The first death left 2 lives. Two more use them up, and the last press then leads to the
    // menu instead of a new ship.
    for (int death = 2; death <= 3; ++death) {
        kill_ship();
        wait_for_explosion();
        game.tap(BUTTON_VOLUME_UP);
    }
    EXPECT_EQ(Game_mode, GAME_MODE_GAME_OVER);
    EXPECT_EQ(Function_mode, FUNCTION_MODE_MENU);
}

TEST_F(Levels, TheShipSurvivesADeathForWhichThereIsNoCamera) {
    start_short_mission(game);
    // Takes up every free object in each frame, until obj_create returns a negative number, so
    // that the death finds no room for its camera. The view then stays with the ship.
    game.each_frame([] {
        while (obj_create(OBJECT_TYPE_LIGHT, 0, 0, Player_init[0].pos, nullptr, 0, CONTROL_TYPE_NONE,
                          MOVEMENT_TYPE_NONE, RENDER_TYPE_NONE) >= 0) {
        }
    });
    game.run_frames(40); // until the last of the arrival's sparks has given way
    kill_ship();
    wait_for_explosion();
    EXPECT_EQ(Viewer, ConsoleObject);
    game.tap(BUTTON_VOLUME_UP);
    EXPECT_EQ(local_player().lives, 2);
    EXPECT_EQ(ConsoleObject->type, OBJECT_TYPE_PLAYER);
    EXPECT_TRUE(game.run_frames(5));
}

TEST_F(Levels, ADeathThatTheGameWasLeftInDoesNotOutlastIt) {
    start_short_mission(game);
    // Dying switches to the letterbox view, so the cockpit is noted beforehand. The new game must
    // show this one again.
    const int cockpit = Cockpit_mode;
    kill_ship();
    Function_mode = FUNCTION_MODE_MENU; // as when Esc comes in the frame of the fatal hit
    game.wait(500);
    game.tap(BUTTON_B);
    game.wait(1000);
    game.start_new_game();
    EXPECT_EQ(Cockpit_mode, cockpit);
    kill_ship();
}

TEST_F(Levels, DyingInTheExplodingMineCostsALifeAndStillAdvances) {
    start_short_mission(game);
    // The reactor goes first, so the death falls in a mine that is already lost. The player pays
    // with a life, 3 to 2, but goes on to level 2 instead of starting level 1 again.
    apply_damage_to_controlcen(first_object_of_type(OBJECT_TYPE_REACTOR), i2f(10000), 0);
    kill_ship();
    wait_for_explosion();
    game.tap(BUTTON_VOLUME_UP);
    game.screenshot("death_3_in_the_mine");
    game.tap({BUTTON_B, BUTTON_B});
    ASSERT_TRUE(game.is_flying());
    EXPECT_EQ(Current_level_num, 2);
    EXPECT_EQ(local_player().lives, 2);
    EXPECT_EQ(local_player().shields, INITIAL_SHIELDS);
    // Left set, this flag would have the new level begin with its reactor already destroyed.
    EXPECT_FALSE(Fuelcen_control_center_destroyed);
}

TEST_F(Levels, ARefusedLevelFileIsFatalAndSaysWhy) {
    start_short_mission(game);
    auto level = *read_file("short2.rkl");
    // A third of the file is too little for the mine data, so loading must stop there and name
    // both the file and the reason.
    level.resize(level.size() / 3);
    ASSERT_TRUE(replace_file("short2.rkl", level));
    game.call([] { StartNewLevel(2); });
    EXPECT_TRUE(contains(game.fatal_error(), "Couldn't load level file <short2.rkl>: the mine data is cut short"))
        << game.fatal_error();
}

} // namespace
