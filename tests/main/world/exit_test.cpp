// An exit without a flight outside loads the next level in the middle of the ship's move.
#include "datagen/format/level.h"
#include "datagen/mine/builder.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/world/object.h"
#include "support/game_driver.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using datagen::Trigger;

// The first trigger on the way has `flags`. Both drain energy.
void write_corridor(const char* file_name, int flags) {
    datagen::Level level = datagen::corridor(8);
    add_trigger(level, {0, datagen::FRONT}, {.flags = flags | Trigger::ENERGY_DRAIN, .value = 10});
    add_trigger(level, {1, datagen::FRONT}, {.flags = Trigger::ENERGY_DRAIN, .value = 10});
    const auto bytes = write_level(level);
    std::ofstream(file_name, std::ios::binary) << std::string(bytes.begin(), bytes.end());
}

struct LevelExit : testing::TestWithParam<int> {};

TEST_P(LevelExit, TheRestOfTheMoveDoesNotActOnTheNextMine) {
    write_corridor("level01.rkl", GetParam());
    write_corridor("level02.rkl", 0);
    GameDriver game;
    game.start_flying();

    ConsoleObject->physics.velocity = {0, 0, fixdiv(50_fx, FrameTime)};
    for (int taps = 0; taps < 50 && Current_level_num == 1; ++taps) {
        game.wait(1000);
        game.type(KEY_ENTER);
    }
    game.skip_briefing();
    EXPECT_EQ(Current_level_num, 2);
    EXPECT_EQ(ConsoleObject->segnum, 0);
    EXPECT_EQ(local_player().energy, INITIAL_ENERGY);
}

INSTANTIATE_TEST_SUITE_P(, LevelExit, testing::Values(Trigger::EXIT, Trigger::SECRET_EXIT));

} // namespace
