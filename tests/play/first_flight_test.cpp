// A new user's first minutes, with nothing but the console's buttons.
#include "core/safe_file.h"
#include "main/game/game.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "support/game_driver.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The tests drive a fresh game with button presses and then read its globals to see what came of
// them. The first goes through the opening menus by hand, while the other two call start_flying
// and begin in the mine. Checks follow a wait or some frames, because the state changes only as
// the game runs.
int weapons_in_flight(int id) {
    return static_cast<int>(
        std::ranges::count_if(Objects, [id](const object& o) { return o.type == OBJECT_TYPE_WEAPON && o.id == id; }));
}

TEST(FirstFlight, SixPressesPutANewPilotIntoTheMineWhereTheShipFliesAndFires) {
    GameDriver game;
    game.wait(200);
    game.screenshot("first_1_name");
    game.tap({BUTTON_A, BUTTON_B, BUTTON_B});
    game.screenshot("first_2_menu");
    EXPECT_TRUE(file_exists("a.plr"));
    game.tap({BUTTON_B, BUTTON_B});
    game.wait(3000);
    game.screenshot("first_3_briefing");
    game.tap(BUTTON_START);
    ASSERT_TRUE(game.run_frames(40));
    game.screenshot("first_4_mine");
    EXPECT_EQ(Current_level_num, 1);
    EXPECT_STREQ(local_player().name, "A");

    // A copy, since the ship changes under the pointer: position and axes are compared with those
    // from before the move.
    const object start = *ConsoleObject;
    game.hold(BUTTON_Y, 1000);
    EXPECT_GT(vm_vec_dotprod(ConsoleObject->pos - start.pos, start.orient.forward), i2f(10));
    game.hold(BUTTON_RIGHT, 300);
    // At first the forward axis has no part along the old right axis. After a turn by an angle
    // that part is its sine, so 0.05 asks for about 3 degrees.
    EXPECT_GT(vm_vec_dotprod(ConsoleObject->orient.forward, start.orient.right), 0.05_fx);

    game.press(BUTTON_R);
    EXPECT_TRUE(game.wait_until([] { return weapons_in_flight(WEAPON_LASER_1) > 0; }, 200));
    game.screenshot("first_5_firing");
    EXPECT_LT(local_player().energy, INITIAL_ENERGY);
}

TEST(FirstFlight, ChordsCountOnceHoweverLongTheyAreHeld) {
    GameDriver game;
    game.start_flying();
    local_player().secondary_ammo[SECONDARY_PROXIMITY] = 5;
    local_player().secondary_owned |= 1 << SECONDARY_PROXIMITY;

    game.press(BUTTON_A);
    game.press(BUTTON_B);
    game.run_frames(20);
    game.release(BUTTON_B);
    // The chord was held for 20 frames, yet 5 bombs become 4 and just one is in flight.
    EXPECT_EQ(local_player().secondary_ammo[SECONDARY_PROXIMITY], 4);
    EXPECT_EQ(weapons_in_flight(WEAPON_PROXIMITY_BOMB), 1);

    // A is still down from the first chord, so X alone completes the next one, which opens the
    // automap.
    game.hold(BUTTON_X, 700);
    game.release(BUTTON_A);
    game.screenshot("first_6_automap");
    EXPECT_TRUE(Automap_flag);
    EXPECT_FALSE(game.is_flying());
    game.tap(BUTTON_START);
    EXPECT_TRUE(game.is_flying());
}

TEST(FirstFlight, TheLeaveQuestionGoesOnPlayingOrReturnsToTheMenu) {
    GameDriver game;
    game.start_flying();
    game.tap(BUTTON_START);
    EXPECT_FALSE(game.is_flying());
    game.screenshot("first_7_leave");
    // Down moves to the other answer before B accepts it. Without it, as below, B takes the
    // preselected answer and leaves the game.
    game.tap({BUTTON_DOWN, BUTTON_B});
    EXPECT_TRUE(game.is_flying());

    game.tap({BUTTON_START, BUTTON_B});
    EXPECT_FALSE(game.is_flying());
    EXPECT_EQ(Function_mode, FUNCTION_MODE_MENU);
    EXPECT_EQ(timer_paused, 1) << "only the main menu itself holds the clock";
}

} // namespace
