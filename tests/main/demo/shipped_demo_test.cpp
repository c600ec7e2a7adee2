// The demos of the starter data play to their ends under the rules of this build, and the automatic demos take them.
#include "core/safe_file.h"
#include "demo_parser.h"
#include "main/demo/demo_playback.h"
#include "main/game/game.h"
#include "main/game/sequence.h"
#include "support/game_driver.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* FIRST_DEMO = "korvane.dem";
constexpr int FEWEST_DEMOS = 3;
constexpr int RECORDED_FRAME_RATE = 30;
constexpr int SHORTEST_DEMO_SECONDS = 40;
constexpr int LONGEST_DEMO_MS = 180'000;

std::vector<std::string> shipped_demos() {
    std::vector<std::string> names;
    std::error_code missing; // which the test of their number reports
    for (const fs::directory_entry& file : fs::directory_iterator(KORVANE_DATA_DIR, missing))
        if (file.path().extension() == ".dem")
            names.push_back(file.path().filename());
    std::ranges::sort(names);
    return names;
}

void link_shipped_demos() {
    for (const std::string& name : shipped_demos())
        fs::create_symlink(fs::path(KORVANE_DATA_DIR) / name, name);
}

ParsedDemo parse_file(const std::string& name) { return parse_demo(read_file(name).value()); }

// Plays the demo in the game, as the main menu's demo entry does, and returns once it has ended.
void play_to_the_end(GameDriver& driver, const std::string& name) {
    driver.call_from_main_menu([name] {
        newdemo_start_playback(name.c_str());
        if (demo_playing())
            game();
    });
    EXPECT_TRUE(driver.wait_until([&driver] { return driver.call_finished(); }, LONGEST_DEMO_MS))
        << "stuck at frame " << NewdemoFrameCount;
}

TEST(ShippedDemos, AreThereWithTheFirstAmongThem) {
    const std::vector<std::string> names = shipped_demos();
    EXPECT_GE(names.size(), size_t{FEWEST_DEMOS});
    EXPECT_EQ(std::ranges::count(names, FIRST_DEMO), 1);
}

class ShippedDemo : public testing::TestWithParam<std::string> {};

TEST_P(ShippedDemo, PlaysToItsLastFrame) {
    link_shipped_demos();
    GameDriver game;
    game.reach_main_menu();
    const ParsedDemo demo = parse_file(GetParam());
    ASSERT_GE(demo.frames.size(), size_t{SHORTEST_DEMO_SECONDS * RECORDED_FRAME_RATE});
    EXPECT_EQ(demo.bytes_left, 0u);

    play_to_the_end(game, GetParam());
    EXPECT_FALSE(demo_playing());
    EXPECT_EQ(NewdemoFrameCount, demo.frames.back().number) << "the number of the last frame, counted from 0";
    EXPECT_EQ(Current_level_num, demo.final_level);
}

INSTANTIATE_TEST_SUITE_P(Starter, ShippedDemo, testing::ValuesIn(shipped_demos()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return fs::path(info.param).stem().string();
                         });

// The first is the one that the start-up names; the next, taken at random, follows without a pause.
TEST(ShippedDemos, AutomaticDemosBeginWithTheFirstAndGoOnToAnother) {
    link_shipped_demos();
    GameDriver game({"-autodemo"});
    const ParsedDemo first = parse_file(FIRST_DEMO);
    ASSERT_TRUE(demo_playing());
    EXPECT_EQ(Current_level_num, first.frames.front().level);

    // A frame shows the number of its record less one. A new demo starts again from its first.
    std::vector<int> last_frames{NewdemoFrameCount};
    game.each_frame([&last_frames] {
        if (NewdemoFrameCount < last_frames.back())
            last_frames.push_back(NewdemoFrameCount);
        last_frames.back() = NewdemoFrameCount;
    });
    EXPECT_TRUE(game.wait_until([&] { return last_frames.size() > 1; }, LONGEST_DEMO_MS));
    game.run_frames(30);
    game.each_frame(nullptr);
    ASSERT_EQ(last_frames.size(), 2u);
    EXPECT_EQ(last_frames.front(), first.frames.back().number - 1);
    EXPECT_TRUE(demo_playing());
    EXPECT_GT(last_frames.back(), 20);
}

} // namespace
