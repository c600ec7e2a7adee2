/*
 * Measures frames with the platform timer, holds them to maxfps and derives from their length how
 * closely homing weapons track. The functions share last_timer_value, whose meaning turns on
 * timer_paused, so each stop_time needs its start_time.
 */
#include "main/game/game_clock.h"

#include "main/game/cheats.h"
#include "platform/timer.h"

#include <algorithm>

namespace {

constexpr fix SHORT_FRAME = FIX_ONE / 16;
constexpr fix LONG_FRAME = FIX_ONE / 4;
constexpr fix TRACKABLE_DOT_SHORT_FRAME = 0.9375_fx;
constexpr fix TRACKABLE_DOT_LONG_FRAME = 0.75_fx;

// While the clock runs, the timer's reading at the start of the frame; while it is stopped, the frame's length so far.
fix last_timer_value = 0;

// Negative when the timer has run backwards.
fix wait_out_frame() {
    const fix shortest = FIX_ONE / maxfps;
    for (;;) {
        const fix now = timer_get_fixed_seconds();
        const fix elapsed = now - last_timer_value;
        if (elapsed >= shortest || elapsed < 0) {
            last_timer_value = now;
            return elapsed;
        }
        if (use_nice_fps)
            kv_delay(1);
    }
}

fix trackable_dot(fix frame_time) {
    if (frame_time <= SHORT_FRAME)
        return TRACKABLE_DOT_SHORT_FRAME;
    if (frame_time >= LONG_FRAME)
        return TRACKABLE_DOT_LONG_FRAME;
    // Falls evenly between the two limits: 1/16 s gives 0.9375, 1/8 s gives 0.875 and 1/4 s gives
    // 0.75, so there is no jump at either end.
    return TRACKABLE_DOT_LONG_FRAME + fixmul(FIX_ONE / 4, FIX_ONE - 4 * frame_time);
}

} // namespace

fix GameTime = 0;
fix FrameTime = 0;
fix RealFrameTime = 0;
fix Min_trackable_dot = TRACKABLE_DOT_LONG_FRAME;
int timer_paused = 0;
int maxfps = MAX_FRAME_RATE;
bool use_nice_fps = true;

void calc_frame_time() {
    RealFrameTime = wait_out_frame() * game_speed_factor();
    // After a backward step of the timer, FrameTime keeps the previous frame's length.
    if (RealFrameTime >= 0)
        FrameTime = RealFrameTime;
    Min_trackable_dot = trackable_dot(FrameTime);
}

void reset_time() { last_timer_value = timer_paused > 0 ? 0 : timer_get_fixed_seconds(); }

void stop_time() {
    if (timer_paused++ == 0)
        last_timer_value = std::max(timer_get_fixed_seconds() - last_timer_value, 0);
}

void start_time() {
    // Moves the frame's start forward by the pause: 0.02 s into a frame, resumed at 15.00, gives
    // 14.98.
    if (--timer_paused == 0)
        last_timer_value = timer_get_fixed_seconds() - last_timer_value;
}
