/*
 * Ends games with chosen scores and checks the table on screen, in memory and in korvane.hi.
 * end_game_with runs the score screens inside the game, where they wait for the keys that follow
 * it. A result can change the file, so the order of calls within a test decides which table the
 * next one meets.
 */
#include "main/menus/scores.h"

#include "core/safe_file.h"
#include "main/data/text.h"
#include "main/menus/score_table.h"
#include "support/front_end.h"

#include <gtest/gtest.h>

namespace {

struct ScoresTest : testing::Test {
    void end_game_with(int score, bool abort_flag = false) {
        local_player().score = score;
        game.call([abort_flag] { scores_maybe_add_player(abort_flag); });
    }

    GameInMenu game;
};

TEST_F(ScoresTest, AResultTakesItsPlaceAndDropsTheLast) {
    player& pilot = local_player();
    pilot.start_level = 1;
    pilot.level = -2;
    pilot.total_hours = 1;
    pilot.total_time = i2f(123);
    pilot.total_robots = 8;
    pilot.total_robot_kills = 2;
    end_game_with(5500);
    game.screenshot("scores-placed");
    game.tap(BUTTON_B);
    game.wait(100);
    game.screenshot("scores");
    game.tap(BUTTON_B);
    EXPECT_TRUE(game.call_finished());

    const std::string file = file_contents("korvane.hi");
    // A head of 54 bytes and ten entries of 24 make 294.
    ASSERT_EQ(file.size(), 294u);
    EXPECT_EQ(file.substr(0, 4), "KHS\1");
    // Entry 5 holds nine bytes of name, 5500 as 0x157c with the low byte first, then the levels 1
    // and -2. The length is given because the literal contains zeros.
    EXPECT_EQ(file.substr(54 + 5 * 24, 15), std::string("A\0\0\0\0\0\0\0\0\x7c\x15\0\0\1\xfe", 15));
    // 25 is 2 of 8 robots in percent, and 0x0e8b is 3723, one hour and 123 seconds.
    EXPECT_EQ(file.substr(54 + 5 * 24 + 16, 8), std::string("\x19\0\0\0\x8b\x0e\0\0", 8));
    EXPECT_EQ(scores_read().entries[9].score, 2000);
}

TEST_F(ScoresTest, ATieStaysOutABestResultChangesTheSayingAndCtrlRResets) {
    end_game_with(1000, true);
    EXPECT_TRUE(game.call_finished());
    // 1000 equals the last score of the table, and a tie does not push it out.
    end_game_with(1000);
    game.screenshot("scores-extra-line");
    game.type(KEY_SPACE);
    EXPECT_FALSE(file_exists("korvane.hi"));

    end_game_with(1'234'567);
    game.type(KEY_ESC);
    EXPECT_TRUE(game.call_finished()) << "no box comes before the table";
    EXPECT_STRNE(scores_read().saying, txt(TXT_DEFAULT_SAYING));

    game.call([] { scores_view(SCORES_NO_HIGHLIGHT); });
    game.screenshot("scores-from-menu");
    // The question opens on the answer that keeps the table, so a reset takes a step down.
    game.type_keys({KEY_R | KEY_CTRLED, KEY_ENTER});
    EXPECT_TRUE(file_exists("korvane.hi"));
    game.type_keys({KEY_R | KEY_CTRLED, KEY_DOWN, KEY_ENTER});
    EXPECT_FALSE(file_exists("korvane.hi"));
    EXPECT_FALSE(game.call_finished());
}

TEST_F(ScoresTest, DamagedFilesGiveAnEmptyTableOrASafeOne) {
    // One byte short, one byte long, and the right length with another fourth byte.
    for (const std::string& file :
         {"KHS\1" + std::string(289, 'x'), "KHS\1" + std::string(291, 'x'), "KHS\2" + std::string(290, 'x')}) {
        put_file("korvane.hi", file);
        EXPECT_EQ(scores_read().entries[0].score, 0);
    }
    put_file("korvane.hi", "KHS\1" + std::string(290, 'x'));
    // The nine-byte name is cut to eight characters and a terminator, even when the file fills it.
    EXPECT_STREQ(scores_read().entries[9].name, "xxxxxxxx");
    game.call([] { scores_view(3); });
    game.tap(BUTTON_START);
    EXPECT_TRUE(game.call_finished());
}

TEST_F(ScoresTest, AFailedWriteIsReportedAndTheResultStillShows) {
    const auto table_after = [&](std::initializer_list<int> keys) {
        end_game_with(20'000);
        game.type_keys(keys);
        auto pixels = screen_pixels();
        pixels.erase(pixels.begin(), pixels.begin() + 100 * 320); // the glowing row is above
        EXPECT_FALSE(game.call_finished());
        game.type(KEY_ESC);
        return pixels;
    };
    std::vector<uint8_t> unwritten;
    {
        // Writing fails while full lives, so the block ends it before the second game.
        const FullDisk full;
        unwritten = table_after({KEY_ENTER});
    }
    EXPECT_FALSE(file_exists("korvane.hi"));
    const auto written = table_after({});
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 90 * 320, unwritten.begin()));
}

} // namespace
