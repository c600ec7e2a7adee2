/*
 * Types cheat sequences key by key and checks their effects on the reactor, the player's weapons
 * and the robots. The handlers remember how far a sequence has got between calls, so the order of
 * the keys, including wrong ones, decides the outcome.
 */
#include "main/ai/robot_cheats.h"
#include "main/ai/robot_info.h"
#include "main/game/cheats.h"
#include "main/world/reactor.h"
#include "platform/key_codes.h"
#include "support/arena.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct RobotCheats : testing::Test {
    RobotCheats() {
        build_arena();
        Cheats_enabled = true;
    }

    // Offers each key to all four handlers, as the game's input would have to, because each
    // follows its own sequences. A character outside the table makes codes.at throw, so a mistyped
    // test fails loudly.
    static void type(std::string_view keys) {
        const std::map<char, int> codes{{'A', KEY_A}, {'L', KEY_L}, {'R', KEY_R}, {'X', KEY_X}, {'Y', KEY_Y},
                                        {'0', KEY_0}, {'2', KEY_2}, {'4', KEY_4}, {'9', KEY_9}};
        for (const char key : keys) {
            for (const auto handler : {veph_cheat_func_1, veph_cheat_func_2, veph_cheat_func_3, veph_cheat_func_4})
                handler(codes.at(key));
        }
    }
};

TEST_F(RobotCheats, NeedCheatsEnabledAndAnUnbrokenSequence) {
    Cheats_enabled = false;
    type("XYXLRA");
    Cheats_enabled = true;
    // From its second key on, this is the full sequence. It must still fail, because the second X
    // breaks the attempt and doesn't begin a new one.
    type("XXYXLRA0");
    EXPECT_FALSE(Fuelcen_control_center_destroyed);
    type("XYXLRA0");
    EXPECT_TRUE(Fuelcen_control_center_destroyed);

    type("YAYRLX");
    EXPECT_EQ(Laser_rapid_fire, 1);
    EXPECT_EQ(local_player().secondary_ammo[SECONDARY_MEGA], 40);
}

TEST_F(RobotCheats, LunacyIsUndoneExactly) {
    robot_info& robot = Robot_info[29];
    robot.firing_wait = {5, 4, 3, 2, 1};
    robot.burst_count = {1, 2, 3, 4, 5};
    type("LXRYXA");
    // Switching lunacy on twice must not save the altered values over the originals, or the undo
    // below would restore the wrong ones.
    do_lunacy_on();
    EXPECT_EQ(Difficulty_level, 4);
    // While lunacy lasts, the hardest level uses the entries at index 1: a wait of 4 and a burst
    // of 2 in place of 1 and 5.
    EXPECT_EQ(robot.firing_wait[4], 4);
    EXPECT_EQ(robot.burst_count[4], 2);

    type("LXRYXA");
    EXPECT_EQ(last_hud_message(), "The robots come to their senses.");
    EXPECT_EQ(Difficulty_level, 2);
    EXPECT_EQ(robot.firing_wait[4], 1);
    EXPECT_EQ(robot.burst_count[4], 5);
}

TEST_F(RobotCheats, TheTextureCheatTakesThreeDigits) {
    // A letter among the digits ends the entry, so the 2 after it doesn't complete a number.
    type("RYLAXY04A2");
    EXPECT_FALSE(Ugly_robot_cheat);
    type("RYLAXY042");
    EXPECT_TRUE(Ugly_robot_cheat);
    EXPECT_EQ(last_hud_message(), "Painting robots with texture 42.");
    // 999 leaves the cheat off, although 042 had just turned it on.
    type("RYLAXY999");
    EXPECT_FALSE(Ugly_robot_cheat);
}

} // namespace
