// Start slots, new ships and bonuses.
#include "main/game/sequence.h"

#include "main/data/mission.h"
#include "main/game/bonus.h"
#include "main/game/cheats.h"
#include "main/game/game_mode.h"
#include "main/game/options.h"
#include "main/game/player_start.h"
#include "support/corridor.h"
#include "support/input.h"
#include "support/process.h"
#include "support/short_mission.h"

#include <gtest/gtest.h>

namespace {

// The pilot earned 12345 points on this level, and the skill bonus is about one and a half times
// that. Energy counts in whole units: 150 * 5 * (4 + 1) gives 3750, and shields give 20 * 10 * 5 =
// 1000.
TEST(Bonus, GrowsWithTheDifficulty) {
    player pilot{};
    pilot.level_start_score = 500;
    pilot.score = 12'845;
    pilot.energy = 150.9_fx;
    pilot.shields = i2f(20);
    pilot.hostages_aboard = pilot.level_hostages = 2;
    pilot.lives = 2;
    Current_level_num = 1;
    Last_level = 2;

    Difficulty_level = 4;
    const LevelBonus hardest = level_bonus(pilot);
    EXPECT_EQ(std::tuple(hardest.skill, hardest.energy, hardest.shields, hardest.hostages),
              std::tuple(18'500, 3750, 1000, 5000));
    EXPECT_EQ(hardest.full_rescue, 10'000);
    EXPECT_FALSE(hardest.ships_left);

    // At this difficulty there is no skill bonus, and one hostage of two earns no full rescue. The
    // last level adds 10000 for each of the two ships left, which a cooperative game does not.
    Difficulty_level = 1;
    Current_level_num = 2;
    pilot.hostages_aboard = 1;
    EXPECT_EQ(level_bonus(pilot).total(), 1500 + 400 + 1000 + 20'000);
    Game_mode = GAME_MODE_NETWORK | GAME_MODE_COOP;
    EXPECT_FALSE(level_bonus(pilot).ships_left);
    Cheats_enabled = true;
    EXPECT_EQ(level_bonus(pilot).total(), 0);
}

// A pilot who starts with "-handicap" may start weaker in a multiplayer game without asking anybody, but never
// stronger; alone, he always starts with the usual shields. The master's leave for more is a chat test.
TEST(NewShip, TakesTheHandicapOfTheCommandLineOnlyInMultiplayerAndAtMostAHundred) {
    const std::tuple<int, const char*, int> cases[] = {{GAME_MODE_NORMAL, "50", 100},
                                                       {GAME_MODE_NETWORK, "50", 50},
                                                       {GAME_MODE_NETWORK | GAME_MODE_COOP, "1", 1},
                                                       {GAME_MODE_SERIAL, "150", 100},
                                                       {GAME_MODE_NETWORK, "250", 100}};
    // The options are read before each new ship because the handicap is taken from there. The 250
    // is limited twice: to 200 on reading and to 100 by the new ship.
    for (const auto& [mode, wanted, shields] : cases) {
        set_arguments({"-handicap", wanted});
        read_game_options();
        Game_mode = mode;
        init_player_stats_new_ship();
        EXPECT_EQ(local_player().shields, i2f(shields)) << mode << ' ' << wanted;
    }
}

TEST(StartSlots, AreTheOrdinaryOrTheCooperativeOnesAndNeverMoreThanEight) {
    for (const auto& [mode, slots] : {std::pair{GAME_MODE_NETWORK, 8}, {GAME_MODE_NETWORK | GAME_MODE_COOP, 3}}) {
        build_corridor();
        Game_mode = mode;
        // The first two objects are cooperative starts, and the other ten are ordinary ones. The
        // corridor's own player object comes before them all and takes slot 0, so a cooperative
        // game has three slots.
        for (int i = 0; i < 12; ++i)
            add_object(i < 2 ? OBJECT_TYPE_COOP_START : OBJECT_TYPE_PLAYER, 0, at(0, 0, i + 1));
        gameseq_init_network_players();
        EXPECT_EQ(NumNetPlayerPositions, slots);
        EXPECT_EQ(count_objects_of_type(OBJECT_TYPE_PLAYER), slots);
        // Starts that are used become player objects, and the surplus of the other kind is
        // removed.
        EXPECT_EQ(count_objects_of_type(OBJECT_TYPE_COOP_START), 0);
        // Slot 1 is the first added start of the right kind: z = 1 for a cooperative game, z = 3
        // otherwise.
        EXPECT_EQ(Player_init[1].pos, at(0, 0, is_cooperative() ? 1 : 3));
    }
}

TEST(StartSlots, ALevelWithoutOneOrOutsideTheMissionIsFatal) {
    build_corridor();
    // The corridor's only start is its player object, so a change of type leaves the level without
    // any.
    ConsoleObject->type = OBJECT_TYPE_CLUTTER;
    EXPECT_NE(fatal_error_of(gameseq_init_network_players), "");
    // Levels 1 and 2 exist, so 0 and 3 lie just outside; -1 would be a secret level, and there is
    // none.
    Last_level = 2;
    for (const int level : {0, 3, -1})
        EXPECT_NE(fatal_error_of([level] { get_level_file(level); }), "");
}

} // namespace
