// An hour of random buttons, in parts that can run side by side.
#include "main/cockpit/exit_sequence.h"
#include "main/data/mission.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/weapons/powerup.h"
#include "main/world/object.h"
#include "main/world/segment.h"
#include "play/campaign.h"

namespace {

constexpr int PARTS = 6;
constexpr fix PART_TIME = 3600_fx / PARTS;
constexpr int MOVES_IN_A_BOUT = 150;

// Every object is in the list of its own segment, and in no other.
void check_world() {
    int listed = 0;
    for (int segnum = 0; segnum < Num_segments; ++segnum)
        for (int objnum = Segments[segnum].objects; objnum != -1; objnum = Objects[objnum].next) {
            ASSERT_EQ(Objects[objnum].segnum, segnum);
            ASSERT_NE(Objects[objnum].type, OBJECT_TYPE_NONE);
            ASSERT_LE(++listed, num_objects);
        }
    ASSERT_EQ(listed, num_objects);
    // The ship is outside during the exit sequence, and stays there behind the bonus screen and the ending.
    if (!Endlevel_sequence && timer_paused == 0 && Function_mode == FUNCTION_MODE_GAME) {
        ASSERT_NE(find_object_seg(*ConsoleObject), -1) << "the ship has left the mine";
    }
}

class LongMasher : public testing::TestWithParam<int> {
protected:
    std::mt19937 dice{static_cast<unsigned>(GetParam())};
    Campaign play{
        {GetParam() % 2 ? "-320x200" : "-320x240", "-maxfps", std::to_string(5 + 5 * (GetParam() % PARTS)), "-sound"}};
    GameDriver& game = play.game;
    Hands hands;
    fix time_mashed = 0;

    int roll(int sides) { return static_cast<int>(dice() % sides); }

    // Closing and accepting at random gets out of anything. The stick is left alone, or it would find "Quit".
    void return_to_flight() {
        for (int press = 0; press < 100 && !game.is_flying(); ++press)
            game.tap(roll(2) ? BUTTON_START : BUTTON_B);
        ASSERT_TRUE(game.is_flying());
        ASSERT_EQ(timer_paused, 0);
    }

    // Random buttons never get far from the start, so the autopilot takes the ship to where things happen.
    void go_somewhere() {
        if (roll(4) == 0 || Current_level_num == 1) {
            Difficulty_level = roll(NUM_DIFFICULTY_LEVELS);
            const int level = Last_secret_level + roll(Last_level - Last_secret_level);
            play.start_again_at(level < 0 ? level : level + 1);
            do_megawow_powerup(10);
        }
        (void)(roll(8) == 0 ? play.destroy_mine() : play.fly_for(roll(30)));
    }

    void mash() {
        game.each_frame([this] {
            time_mashed += FrameTime;
            check_world();
        });
        Buttons buttons;
        for (int move = 0; move < MOVES_IN_A_BOUT && Function_mode == FUNCTION_MODE_GAME; ++move) {
            const int button = roll(NUM_CONSOLE_BUTTONS);
            const int one_in = button == BUTTON_START ? 12 : button == BUTTON_SELECT ? 5 : 2;
            hands.hold(buttons.set(button, roll(one_in) == 0));
            game.wait_until([] { return Function_mode != FUNCTION_MODE_GAME; }, roll(4) == 0 ? 0 : roll(400));
        }
        hands.hold({});
        game.each_frame(nullptr);
    }
};

TEST_P(LongMasher, BreaksNothing) {
    play.tops_up_ship = true;
    while (time_mashed < PART_TIME && !HasFailure()) {
        ASSERT_NO_FATAL_FAILURE(return_to_flight());
        go_somewhere();
        mash();
    }
}

INSTANTIATE_TEST_SUITE_P(Long, LongMasher, testing::Range(0, PARTS));

} // namespace
