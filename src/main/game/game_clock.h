// The game clock: the length of each frame, the frame-rate limit, and stopping time while a screen holds the game up.
#pragma once

#include "core/fix.h"

constexpr int MAX_FRAME_RATE = 80;

extern fix GameTime;
extern fix FrameTime;         // length of the last frame; never negative
extern fix RealFrameTime;     // the same before the guard against a timer that ran backwards
extern fix Min_trackable_dot; // homing weapons turn further when frames are long
extern int timer_paused;      // nesting depth of stop_time
extern int maxfps;
extern bool use_nice_fps; // sleep, rather than spin, while a frame is too short

// Waits until the frame is long enough, then measures it.
void calc_frame_time();
// Starts the current frame afresh, so that a long load does not count as frame time.
void reset_time();

// Calls nest. Prefer TimeStopped, which also survives a LeaveGame.
void stop_time();
void start_time();

// Keeps the game clock stopped for as long as it lives.
class TimeStopped {
public:
    explicit TimeStopped(bool stop = true) : stopped_(stop) {
        if (stopped_)
            stop_time();
    }
    ~TimeStopped() {
        if (stopped_)
            start_time();
    }
    TimeStopped(const TimeStopped&) = delete;
    TimeStopped& operator=(const TimeStopped&) = delete;

private:
    bool stopped_;
};
