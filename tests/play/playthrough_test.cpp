// The built-in mission can be played from its first level to its ending.
#include "core/safe_file.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/demo/demo_state.h"
#include "main/game/cheats.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/menus/score_table.h"
#include "main/world/object.h"
#include "play/campaign.h"
#include "support/screen_text.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

TEST(Playthrough, ANewPilotWinsTheFirstTwoLevelsWithoutLosingAShip) {
    Campaign play({"-320x100", "-maxfps", "10"});
    const player& me = local_player();
    for (const int level : {1, 2}) {
        ASSERT_EQ(Current_level_num, level);
        ASSERT_TRUE(play.destroy_mine());
        EXPECT_EQ(me.flags & PLAYER_FLAGS_ALL_KEYS, level == 2 ? PLAYER_FLAG_BLUE_KEY : 0);
        EXPECT_EQ(me.hostages_aboard, me.level_hostages);
        const int score = me.score;
        ASSERT_TRUE(play.escape());
        EXPECT_GT(me.score, score) << "the bonus";
        play.go_to_next_level();
    }
    EXPECT_EQ(Current_level_num, 3);
    EXPECT_GE(me.lives, INITIAL_LIVES);
    EXPECT_FALSE(Cheats_enabled);
}

// What a saved game must bring back, and what a demo must end with.
struct Moment {
    int level = Current_level_num;
    int score = local_player().score;
    uint32_t keys = local_player().flags & PLAYER_FLAGS_ALL_KEYS;
    vms_vector place = ConsoleObject->pos;
};

void expect_alike(const Moment& found, const Moment& expected, fix drift = 0) {
    EXPECT_EQ(found.level, expected.level);
    EXPECT_EQ(found.keys, expected.keys);
    EXPECT_LE(vm_vec_dist(found.place, expected.place), drift);
}

// A demo shows its flight up to two frames before the game was left: the move made in the frame in which Start was
// pressed is never drawn, so never recorded, and playback ends when it reads the end, before it draws the frame that
// it has just read. At 10 frames a second a ship at full speed covers some 12 units in two frames, so what a demo may
// miss is measured: the ship's path over its last frames.
class RecentPath {
public:
    explicit RecentPath(GameDriver& game) : game_(game) {
        game_.each_frame([this] {
            steps_ = {steps_[1], vm_vec_dist(ConsoleObject->pos, seen_)};
            seen_ = ConsoleObject->pos;
        });
    }
    RecentPath(const RecentPath&) = delete;
    RecentPath& operator=(const RecentPath&) = delete;
    ~RecentPath() { game_.each_frame(nullptr); }

    // The path from two frames back (or three, if the last move was not seen) to `place`, with the demo's rounding.
    fix length(const vms_vector& place) const {
        constexpr fix ROUNDING = 1_fx; // a demo stores places to less than that
        return steps_[0] + steps_[1] + vm_vec_dist(place, seen_) + ROUNDING;
    }

private:
    GameDriver& game_;
    vms_vector seen_ = ConsoleObject->pos;
    std::array<fix, 2> steps_{};
};

// A stretch of the mission, to the first frames of the level with which the next stretch begins.
struct Leg {
    std::vector<int> levels;
    const char* resolution;
    const char* frame_rate;

    friend void PrintTo(const Leg& leg, std::ostream* out) { *out << "FromLevel" << leg.levels.front(); }
};

class LongMission : public testing::TestWithParam<Leg> {
protected:
    Campaign play{{GetParam().resolution, "-maxfps", GetParam().frame_rate}};
    GameDriver& game = play.game;

    Moment save() {
        game.chord(BUTTON_SELECT, BUTTON_START);
        const Moment saved;
        game.tap({BUTTON_B, BUTTON_A, BUTTON_B});
        EXPECT_TRUE(game.is_flying());
        return saved;
    }

    void name_demo() { game.tap({BUTTON_A, BUTTON_B}); }

    // Also gives how far from that moment the demo may end.
    std::pair<Moment, fix> leave() {
        const RecentPath path(game);
        EXPECT_TRUE(game.run_frames(2));
        game.tap(BUTTON_START);
        const Moment last;
        const fix drift = path.length(last.place);
        game.tap(BUTTON_B);
        name_demo();
        return {last, drift};
    }

    // Left alone, the main menu plays a demo.
    Moment watch_demo() {
        constexpr int IDLE_MS = 60'000, LONGEST_DEMO_MS = 1'500'000;
        const std::vector<std::string> demos = find_files("*.dem");
        EXPECT_EQ(demos.size(), 1u);
        EXPECT_TRUE(game.wait_until(demo_playing, IDLE_MS));
        Moment last;
        game.each_frame([&last] { last = demo_playing() ? Moment{} : last; });
        EXPECT_TRUE(game.wait_until([] { return !demo_playing(); }, LONGEST_DEMO_MS));
        game.each_frame(nullptr);
        game.wait(1000);
        for (const std::string& demo : demos)
            std::remove(demo.c_str());
        return last;
    }

    void restore() {
        game.tap({BUTTON_DOWN, BUTTON_B});
        const fix before = GameTime;
        game.press(BUTTON_B);
        EXPECT_TRUE(game.wait_until([before] { return GameTime != before && Function_mode == FUNCTION_MODE_GAME; }));
        game.release(BUTTON_B);
    }

    void start_recording() {
        ASSERT_TRUE(game.is_flying());
        game.type(KEY_F5); // no button does this
        ASSERT_TRUE(game.wait_until(demo_recording, 1000));
    }

    // Each demo so runs from the middle of one level, through its exit, to the middle of the next.
    void take_a_break() {
        ASSERT_TRUE(play.fly_for(30));
        const Moment saved = save();
        ASSERT_TRUE(play.fly_for(5));
        const auto [left, drift] = leave();
        expect_alike(watch_demo(), left, drift);
        restore();
        expect_alike(Moment{}, saved);
        EXPECT_EQ(local_player().score, saved.score); // which a demo gets wrong: it is suspended during the bonus
        start_recording();
    }

    void see_the_ending() {
        name_demo();
        for (int screen = 0; screen < 3; ++screen) {
            game.wait(5000);
            game.screenshot("ending_" + std::to_string(screen));
            game.tap(BUTTON_START);
            if (screen_shows(txt(TXT_COMPLETE)))
                break;
        }
        game.screenshot("ending_bonus");
        ASSERT_TRUE(screen_shows(txt(TXT_COMPLETE)));
        const int score = local_player().score;
        game.tap(BUTTON_B);
        game.wait(1000);
        game.screenshot("ending_scores");
        const score_entry best = scores_read().entries.front();
        EXPECT_STREQ(best.name, "A");
        EXPECT_EQ(best.score, score);
        EXPECT_EQ(best.ending_level, Last_level);
        game.tap(BUTTON_B);
        EXPECT_EQ(watch_demo().level, Last_level);
    }
};

TEST_P(LongMission, IsFlownSavedRestoredAndReplayed) {
    play.tops_up_ship = play.autopilot.takes_secret_exits = true;
    const std::vector<int>& levels = GetParam().levels;
    if (levels.front() != Current_level_num)
        play.start_again_at(levels.front());
    start_recording();

    for (const int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(Current_level_num, level);
        ASSERT_NO_FATAL_FAILURE(take_a_break());
        if (level == levels.back() && level != Last_level)
            return;
        ASSERT_TRUE(play.destroy_mine());
        ASSERT_TRUE(play.escape());
        if (level == Last_level)
            return see_the_ending();
        if (screen_shows(txt(TXT_SECRET_EXIT)))
            game.tap(BUTTON_B);
        play.go_to_next_level();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Long, LongMission,
    testing::Values(Leg{{1, 2, 3, 4, 5, 6}, "-320x240", "30"}, Leg{{6, 7, 8, 9, 10, -1, 11}, "-320x200", "15"},
                    Leg{{11, 12, 13, 14, 15}, "-320x240", "12"}, Leg{{15, 16, 17, 18, 19}, "-320x100", "20"},
                    Leg{{19, 20, 21, -2, 22}, "-320x240", "10"}, Leg{{22, 23, 24, -3, 25}, "-320x200", "10"},
                    Leg{{25, 26, 27}, "-320x240", "10"}));

} // namespace
