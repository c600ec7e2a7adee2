// The scenes that scripts/bench.sh measures. They are written as tests to share the tests' harness, one to a process;
// what they assert is only that they show what they claim to.
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "meter.h"
#include "platform/timer.h"
#include "sound/mixer.h"
#include "staging.h"
#include "support/game_driver.h"
#include "support/screenshot.h"
#include "support/virtual_clock.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

constexpr int LARGEST_LEVEL = 27;
constexpr int FRAME_RATE = 30;
// Integer division gives 33, so the 30 frames of a nominal second move the clock by 990
// milliseconds.
constexpr int FRAME_MILLISECONDS = 1000 / FRAME_RATE;
constexpr int SAMPLES_PER_BUFFER = 2 * 64; // as the device asks for them
constexpr int BUFFERS_PER_FRAME = 6;
// Shields and energy go back to this before each frame, so that neither runs down over a scene.
constexpr fix AMPLE = 200_fx;

std::vector<std::string> with_sound(std::vector<std::string> options) {
    options.emplace_back("-sound");
    return options;
}

// Owns the running game and drives it through a callback that marks out the laps. Each measuring
// method has a Meter of its own, which prints its figures when the method returns.
class Scene {
public:
    // The mixer is driven from here instead of by the device, so that it is counted, and the same every time.
    explicit Scene(std::vector<std::string> options = {}) : game(with_sound(std::move(options))) { SDL_CloseAudio(); }

    void enter_level(int level) {
        game.start_flying();
        if (level != Current_level_num)
            game.call([level] { StartNewLevelSub(level, true); });
        // A second of frames goes by before any meter exists, so the first frames of a level are
        // in no lap.
        ASSERT_TRUE(game.run_frames(FRAME_RATE));
    }

    // A frame is all that the game does between two sleeps. The script runs before each, and is not counted.
    void play(
        int seconds, const std::function<void()>& script = [] {}) {
        Meter meter;
        const int frames = seconds * FRAME_RATE;
        bool running = false;
        game.each_millisecond([&] {
            // The lap ends before anything else happens here, which keeps the script and the
            // clock's step out of the count. The first call has no lap to end. With 10 seconds,
            // call 301 ends lap 300 and starts no other.
            if (running)
                end_frame(meter);
            local_player().shields = local_player().energy = AMPLE;
            script();
            advance_clock(FRAME_MILLISECONDS);
            running = meter.laps() < frames;
            if (running)
                meter.start_lap();
        });
        EXPECT_TRUE(game.wait_until([&] { return meter.laps() == frames; }, 2000 * seconds));
        // The callback holds references to this function's locals and must be gone before they
        // are.
        game.each_millisecond(nullptr);
    }

    // One lap: a second in which nobody touches a button.
    void idle() {
        Meter meter;
        const int64_t start = virtual_milliseconds() + 1, end = start + 1000;
        bool running = false;
        game.each_millisecond([&] {
            if (!std::exchange(running, true))
                meter.start_lap();
            // Calls go on until the wait below notices the finished lap; the check of laps() keeps
            // them from ending it twice.
            if (virtual_milliseconds() >= end && meter.laps() == 0)
                meter.end_lap();
        });
        game.wait_until([&] { return meter.laps() > 0; });
        game.each_millisecond(nullptr);
        meter.take_in({});
    }

    void turn_and_fire() {
        game.press(BUTTON_LEFT);
        game.press(BUTTON_R);
        const int first_frame = FrameCount;
        play(10);
        // Laps are counted by sleeps, and FrameCount by the game. Were there two sleeps to a
        // frame, the 300 laps would cover only about 150 frames.
        EXPECT_NEAR(FrameCount - first_frame, 10 * FRAME_RATE, 1) << "The game sleeps in the middle of its frames";
    }

    GameDriver game;

private:
    static void end_frame(Meter& meter) {
        // Mixing comes before the lap's end and so is counted; hashing and the screenshot come
        // after it. The six buffers of 128 bytes fill all 768, so the hash reads no uninitialised
        // byte.
        std::array<uint8_t, SAMPLES_PER_BUFFER * BUFFERS_PER_FRAME> samples;
        for (int i = 0; i < BUFFERS_PER_FRAME; ++i)
            audio_mixcallback(nullptr, &samples[i * SAMPLES_PER_BUFFER], SAMPLES_PER_BUFFER);
        meter.end_lap();
        meter.take_in(samples);
        // One picture for every 30 laps, numbered from 1.
        if (meter.laps() % FRAME_RATE == 0)
            screenshot(testing::UnitTest::GetInstance()->current_test_info()->name() +
                       std::to_string(meter.laps() / FRAME_RATE));
    }
};

} // namespace

TEST(Flying, Turning) {
    Scene scene;
    scene.enter_level(1);
    scene.turn_and_fire();
}

TEST(Flying, TurningInTenMines) {
    Scene scene;
    scene.enter_level(1);
    multiply_mine(10);
    scene.turn_and_fire();
}

TEST(Flying, Cockpit) {
    Scene scene({"-320x200"});
    scene.enter_level(1);
    ASSERT_EQ(Cockpit_mode, COCKPIT_FULL);
    scene.turn_and_fire();
}

TEST(Flying, Tour) {
    Scene scene;
    scene.enter_level(LARGEST_LEVEL);
    Tour tour;
    scene.play(30, [&] { tour.advance(); });
    // A tour that ended early would leave the last laps without movement.
    EXPECT_FALSE(tour.has_ended());
}

TEST(Flying, Fight) {
    Scene scene;
    scene.enter_level(LARGEST_LEVEL);
    Brawl brawl(20);
    scene.game.press(BUTTON_R);
    scene.play(15, [&] { brawl.advance(); });
    EXPECT_GT(local_player().level_robot_kills, 0);
}

TEST(Flying, Automap) {
    Scene scene;
    scene.enter_level(LARGEST_LEVEL);
    Automap_visited.fill(1);
    scene.game.chord(BUTTON_A, BUTTON_X);
    ASSERT_FALSE(scene.game.is_flying());
    scene.game.press(BUTTON_LEFT);
    scene.play(5);
}

TEST(Loading, StartToMainMenu) {
    // Declared before the scene, and its lap never started, so that the game's own start falls
    // within the lap.
    Meter meter;
    Scene scene;
    scene.game.reach_main_menu();
    meter.end_lap();
    meter.take_in({});
}

TEST(Loading, LargestLevel) {
    Scene scene;
    scene.enter_level(1);
    Meter meter;
    // Both ends of the lap are marked inside the call, on the thread that loads the level.
    scene.game.call([&] {
        meter.start_lap();
        load_level_replacements(LARGEST_LEVEL);
        StartNewLevelSub(LARGEST_LEVEL, true);
        meter.end_lap();
    });
    ASSERT_TRUE(scene.game.run_frames(1));
    meter.take_in({});
}

TEST(Waiting, MainMenu) {
    Scene scene;
    scene.game.reach_main_menu();
    scene.idle();
}

TEST(Waiting, Briefing) {
    Scene scene;
    scene.game.reach_main_menu();
    scene.game.call([] { StartNewGame(1); });
    scene.game.wait(20'000);
    // StartNewGame has not returned, so the game is still waiting inside it.
    ASSERT_FALSE(scene.game.call_finished());
    scene.idle();
}
