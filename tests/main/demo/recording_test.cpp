// Demos that the game records itself, and what becomes of them in playback.
#include "core/safe_file.h"
#include "datagen/starter/catalog.h"
#include "demo_parser.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/hud_message.h"
#include "main/data/polymodel.h"
#include "main/demo/demo_naming.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_record.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/render/render.h"
#include "main/world/damage.h"
#include "main/world/object.h"
#include "net/protocol/engine.h"
#include "support/game_driver.h"
#include "support/input.h"
#include "support/short_mission.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>

namespace {

// Not zero, so a score that was never written or restored stands out.
constexpr int FIRST_SCORE = 1234;

// Starts in a running game. The usual path through a test is start(), some play, stop() with a
// name, then play() to watch the result.
class Recording : public testing::Test {
protected:
    void SetUp() override {
        start_short_mission(game);
        local_player().score = FIRST_SCORE;
    }

    void start() {
        const int first_frame = FrameCount;
        // FrameCount has already moved on when the hook runs, so the first frame is stored under
        // 0, which is how playback numbers it too.
        game.each_frame([this, first_frame] { positions[FrameCount - 1 - first_frame] = Viewer->pos; });
        game.type(KEY_F5);
        ASSERT_TRUE(demo_recording());
    }

    void stop(const char* name) {
        // Unhooked first, so that frames drawn while the name is typed do not count as recorded.
        game.each_frame(nullptr);
        game.type(KEY_F5);
        game.type_text(name);
        game.type(KEY_ENTER);
    }

    // Shots, a hostage, a door, a robot's death and a change of level, with points in the very last frame.
    void record_a_shift() {
        object& robot = first_object_of_type(OBJECT_TYPE_ROBOT);
        const int model = Robot_info[robot.id].model_num;
        // parse_demo() sizes a robot by its model in Robot_info. Giving the dying model another
        // number of submodels makes the parser lose its place if the record were sized by that
        // one.
        Dying_modelnums[model] = datagen::starter::MODEL_MISSILE;
        ASSERT_NE(Polygon_models[model].submodel_count, Polygon_models[Dying_modelnums[model]].submodel_count);

        start();
        game.press(BUTTON_R);
        game.hold(BUTTON_Y, 500);
        // The reference stays on the same object slot, whose type changes once the robot is gone.
        ASSERT_TRUE(game.wait_until([&] { return robot.type != OBJECT_TYPE_ROBOT; }, 8000));
        game.release(BUTTON_R);
        take_the_exit(game);
        game.tap({BUTTON_B, BUTTON_B});
        game.hold(BUTTON_Y, 1500);
        // The points are added directly to the score, so their event has to be recorded by hand.
        // Stopping right after keeps them in the last frame.
        newdemo_record_player_score(7);
        final_score = local_player().score += 7;
        stop("shift");
    }

    // The idle main menu picks the only demo there is.
    void play() {
        // Leaves the running game for the main menu.
        game.tap({BUTTON_START, BUTTON_B});
        ASSERT_TRUE(game.wait_until(demo_playing, 50'000));
    }

    const bool written = (write_short_mission(), true);
    GameDriver game;
    std::map<int, vms_vector> positions; // of the viewer, by frame number
    int final_score = 0;
};

TEST_F(Recording, FollowsTheFormatAndPlaysBackAsItWasSeen) {
    record_a_shift();
    const ParsedDemo demo = parse_demo(read_file("shift.dem").value());
    EXPECT_EQ(demo.bytes_left, 0u);
    EXPECT_GT(demo.frames.size(), 100u);
    // The first frame has none before it to measure against.
    for (size_t i = 1; i < demo.frames.size(); ++i)
        ASSERT_EQ(demo.frames[i].back_length, int(demo.frames[i].offset - demo.frames[i - 1].offset)) << i;
    EXPECT_EQ(demo.last_frame_length, int(demo.end_offset - demo.frames.back().offset));
    // The length 43 is 2 for the back length, 37 skipped bytes and 4 for the score. The exit led
    // to level -1.
    EXPECT_EQ(std::tuple(demo.header_score, demo.final_score, demo.block_length, demo.final_level),
              std::tuple(FIRST_SCORE, final_score, 43, -1));
    for (const int code : {3, 4, 8, 14, 17, 26, 28, 38, 41})
        EXPECT_TRUE(demo.event_codes.contains(code)) << code;

    // Frames made up in between would not match the recorded positions.
    Newdemo_do_interpolate = false;
    play();
    int compared = 0, last_score = 0;
    game.each_frame([&] {
        // While a level changes the viewer may be missing or not yet moved, so there is nothing to
        // compare.
        const bool changing_level = Highest_object_index == 0 || Viewer->last_pos == Viewer->pos;
        if (!demo_playing() || changing_level || !positions.contains(NewdemoFrameCount))
            return;
        const vms_vector off = Viewer->pos - positions[NewdemoFrameCount];
        EXPECT_LE(std::max({std::abs(off.x), std::abs(off.y), std::abs(off.z)}), FIX_ONE / 64) << NewdemoFrameCount;
        ++compared;
    });
    game.run_frames(45);
    game.screenshot("demo_1_playing");
    // The comma reads the score before asking whether playback still runs, so the value from the
    // last check is kept.
    EXPECT_TRUE(game.wait_until([&] { return last_score = local_player().score, !demo_playing(); }));
    // Guards against a pass in which nearly all frames were left out.
    EXPECT_GT(compared, 80);
    EXPECT_EQ(last_score, final_score);
    EXPECT_EQ(Function_mode, FUNCTION_MODE_MENU);
}

TEST_F(Recording, CanBeWoundBothWaysAcrossALevelChange) {
    record_a_shift();
    const int last_frame = parse_demo(read_file("shift.dem").value()).frames.back().number;
    play();
    game.run_frames(3);
    const player& me = local_player();

    game.type(KEY_CTRLED | KEY_RIGHT);
    EXPECT_EQ(std::tuple(Current_level_num, NewdemoFrameCount, Newdemo_vcr_state, me.score),
              std::tuple(-1, last_frame, VCR_PAUSED, final_score));
    game.tap({BUTTON_LEFT, BUTTON_LEFT, BUTTON_LEFT, BUTTON_LEFT});
    EXPECT_EQ(NewdemoFrameCount, last_frame - 3) << "the first step shows the same frame again";
    // The 7 points of the last frame are taken back when stepping out of it.
    EXPECT_EQ(me.score, final_score - 7);

    // Rewinds across the level change, and then forward across it again, to the same end as
    // before.
    press_key(KEY_SHIFTED | KEY_LEFT);
    EXPECT_TRUE(game.wait_until([] { return Current_level_num == 1; }, 2000));
    release_key(KEY_SHIFTED | KEY_LEFT);
    game.tap(BUTTON_DOWN);
    press_key(KEY_SHIFTED | KEY_RIGHT);
    game.wait(1000);
    EXPECT_EQ(std::tuple(Current_level_num, NewdemoFrameCount, me.score), std::tuple(-1, last_frame, final_score));
    release_key(KEY_SHIFTED | KEY_RIGHT);

    game.type(KEY_CTRLED | KEY_LEFT);
    EXPECT_EQ(std::tuple(Current_level_num, NewdemoFrameCount, me.score, timer_paused),
              std::tuple(1, 0, FIRST_SCORE, 0));
    game.tap(BUTTON_LEFT);
    // Held for less than a second, the button makes a single step, from frame 0 to 1.
    game.hold(BUTTON_RIGHT, 900);
    EXPECT_EQ(NewdemoFrameCount, 1);
    game.hold(BUTTON_RIGHT, 1500);
    EXPECT_GT(NewdemoFrameCount, 10) << "the step repeats after a second";

    game.tap(BUTTON_START);
    EXPECT_FALSE(demo_playing());
    EXPECT_FALSE(game.is_flying());
}

TEST_F(Recording, ASlowOneGetsFramesInBetweenAndAFastOneIsThinnedOut) {
    maxfps = 10;
    // Recorded at 10 frames a second while turning right without a break.
    game.run_frames(2);
    game.type(KEY_F5);
    game.hold(BUTTON_RIGHT, 5000);
    maxfps = 80;
    game.run_frames(2);
    stop("slow");

    maxfps = 40;
    play();
    game.wait_until([] { return NewdemoFrameCount > 14; });
    const int frame = NewdemoFrameCount;
    // At 40 frames a second this takes one second, which is 10 recorded frames. Turning right
    // means that the new forward points towards the old right, also in the frames made up in
    // between.
    for (int i = 0; i < 40; ++i) {
        const vms_matrix before = Viewer->orient;
        game.run_frames(1);
        EXPECT_GT(vm_vec_dotprod(Viewer->orient.forward, before.right), 0) << "turning on in every frame, " << i;
    }
    EXPECT_NEAR(NewdemoFrameCount - frame, 10, 1);

    // Four frames at 4 a second are another second, so 20 recorded frames have passed in all and
    // most were not drawn.
    maxfps = 4;
    game.run_frames(4);
    EXPECT_NEAR(NewdemoFrameCount - frame, 20, 3);
}

// Between the frames of a slow recording playback looks ahead and back again, reading each frame several times.
TEST_F(Recording, ShowsEachMessageOnceAndTakesItsMessagesAlongWhenItEnds) {
    maxfps = 10;
    start();
    game.run_frames(20);
    game.call([] {
        hud_message(HUD_CLASS_GENERAL, "Upper");
        hud_message(HUD_CLASS_GENERAL, "Lower");
    });
    game.run_frames(5);
    maxfps = 80;
    game.run_frames(2);
    stop("twice");
    // Removes the live messages, so that those counted below come from the demo.
    HUD_clear_messages();

    maxfps = 40;
    play();
    int most_shown = 0;
    game.each_frame([&] {
        int shown = 0;
        for (int position = 0; position < HUD_nmessages; ++position)
            shown += std::string_view(hud_shown_message(position)) == "Upper";
        most_shown = std::max(most_shown, shown);
    });
    EXPECT_TRUE(game.wait_until([] { return !demo_playing(); }, 10'000));
    game.each_frame(nullptr);
    // Fails as well if the message never appeared.
    EXPECT_EQ(most_shown, 1);
    EXPECT_EQ(HUD_nmessages, 0) << "still on show: " << hud_shown_message(0);
}

TEST_F(Recording, ADeathIsShownFromItsCameraInTheLetterbox) {
    start();
    apply_damage_to_player(*ConsoleObject, nullptr, i2f(300));
    game.wait(2500);
    game.tap(BUTTON_VOLUME_UP);
    game.chord(BUTTON_SELECT, BUTTON_DOWN);
    game.wait(500);
    stop("death");

    play();
    EXPECT_TRUE(game.wait_until([] { return Cockpit_mode == COCKPIT_LETTERBOX; }, 500));
    game.wait(1500);
    game.screenshot("demo_2_death");
    EXPECT_EQ(Viewer->type, OBJECT_TYPE_CAMERA);
    // The wreck is there once, and the camera has not added a second ship.
    EXPECT_EQ(count_objects_of_type(OBJECT_TYPE_PLAYER), 1);
    EXPECT_TRUE(game.wait_until([] { return Rear_view && Cockpit_mode == COCKPIT_FULL_SCREEN; }, 2000));
    EXPECT_TRUE(game.wait_until([] { return !demo_playing(); }, 2000));
    // Playback must not leave the rear view switched on behind it.
    EXPECT_FALSE(Rear_view);
}

TEST_F(Recording, FollowsAnObserversGhost) {
    I_am_observer = true;
    // The viewer is now neither a player object nor drawn, and its path must still get into the
    // demo.
    ConsoleObject->type = OBJECT_TYPE_GHOST;
    ConsoleObject->render_type = RENDER_TYPE_NONE;
    start();
    game.hold(BUTTON_Y, 500);
    stop("ghost");
    const vms_vector last = positions.rbegin()->second;
    // It has to move far enough that reaching the last position means something.
    ASSERT_GT(vm_vec_dist(positions.begin()->second, last), 2_fx);

    play();
    EXPECT_TRUE(game.wait_until([&] { return vm_vec_dist(Viewer->pos, last) < FIX_ONE; }, 1000));
}

TEST_F(Recording, APauseLeavesOutFramesButNeitherALevelChangeNorTheEnd) {
    start();
    game.type(KEY_SHIFTED | KEY_F5);
    game.run_frames(10);
    // The level changes during the pause. The recording resumes for a moment, pauses again and is
    // stopped in that state.
    game.call([] { StartNewLevel(2); });
    game.type(KEY_SHIFTED | KEY_F5);
    game.type(KEY_SHIFTED | KEY_F5);
    stop("gap");

    const auto file = read_file("gap.dem").value();
    const ParsedDemo demo = parse_demo(file);
    // The end record: 1 for the code, 2 + 37 + 4 as in a normal recording, 2 for the length, and 2
    // more.
    EXPECT_EQ(file.size() - demo.end_offset, 48u);
    EXPECT_LT(demo.frames.size(), 8u);
    // Frame numbers run on during the pause, so few frames can still reach a high number, while
    // back lengths span just what was written.
    EXPECT_GT(demo.frames.back().number, 10);
    EXPECT_EQ(demo.frames.back().level, 2);
    for (size_t i = 1; i < demo.frames.size(); ++i)
        EXPECT_EQ(demo.frames[i].back_length, int(demo.frames[i].offset - demo.frames[i - 1].offset));

    start();
    // After "gap" an empty name takes the next one, "gap1".
    stop("");
    EXPECT_EQ(parse_demo(read_file("gap1.dem").value()).bytes_left, 0u);
}

TEST_F(Recording, TheNameIsAskedUntilItWillDo) {
    start();
    // No demo has been named yet, so here an empty name is not accepted and the question stays.
    stop(""); // empty
    game.type_text("a-b");
    game.tap(BUTTON_B); // refused
    game.tap(BUTTON_B);
    EXPECT_TRUE(file_exists("tmpdemo.dem"));
    // Escape gives up the recording and deletes it.
    game.type(KEY_ESC);
    EXPECT_TRUE(find_files("*.dem").empty());

    // A directory of that name makes the renaming fail.
    std::filesystem::create_directory("folder.dem");
    start();
    stop("folder");
    game.tap(BUTTON_B);
    EXPECT_TRUE(file_exists("tmpdemo.dem")) << "a recording that cannot be renamed is kept";
    EXPECT_TRUE(game.is_flying());
}

TEST_F(Recording, DiskTroubleStopsItOrKeepsItFromStarting) {
    // A directory in the place of the temporary file keeps it from being opened for writing.
    std::filesystem::create_directory("tmpdemo.dem");
    game.type(KEY_F5);
    game.tap(BUTTON_B);
    EXPECT_EQ(Newdemo_state, DEMO_STATE_NONE);
    std::filesystem::remove("tmpdemo.dem");

    // By default this signal ends the process when a file grows past the limit. Ignored, the write
    // fails instead, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit stays open, so the soft one can be raised again afterwards.
    rlimit limit{5000, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    start();
    EXPECT_TRUE(game.wait_until([] { return !demo_recording(); }));
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    game.screenshot("demo_3_disk_full");
    game.type_text("cut");
    game.tap(BUTTON_B);
    // All that fitted under the limit is kept, to the byte.
    EXPECT_EQ(read_file("cut.dem").value().size(), 5000u);
    EXPECT_TRUE(game.is_flying());
}

TEST(DemoNames, CountUp) {
    // Only digits at the end count up, and they are read as a number, so 007 loses its zeros. The
    // eight-letter name without digits stays as it is.
    for (const auto& [name, next] :
         {std::pair{"demo", "demo1"}, {"demo9", "demo10"}, {"007", "8"}, {"eightlet", "eightlet"}, {"a1b2", "a1b3"}})
        EXPECT_EQ(next_demo_name(name), next);
}

} // namespace
