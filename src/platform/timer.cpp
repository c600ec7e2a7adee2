/*
 * Measures time as the difference between two readings of a replaceable source; timer_init takes
 * the first and must run before the result means anything.
 */
#include "platform/timer.h"

#include <ctime>
#include <unistd.h>
#include <utility>

namespace {

TimeSource::Reading system_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return {static_cast<int32_t>(now.tv_sec), static_cast<int32_t>(now.tv_nsec / 1000)};
}

void system_sleep(int milliseconds) { usleep(milliseconds * 1000); }

TimeSource time_source{system_now, system_sleep};
TimeSource::Reading tv_old;

} // namespace

void timer_init() { tv_old = time_source.now(); }

fix timer_get_fixed_seconds() {
    const auto now = time_source.now();
    // From 1.9 s to 2.1 s this is -800, and 1 - 0.8 gives the right 0.2.
    const int milliseconds = (now.microseconds - tv_old.microseconds) / 1000; // negative when a second has turned
    return i2f(now.seconds - tv_old.seconds) + i2f(milliseconds) / 1000;
}

void kv_delay(int milliseconds) { time_source.sleep(milliseconds); }

TimeSource timer_set_source(TimeSource source) { return std::exchange(time_source, source); }
