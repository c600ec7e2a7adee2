/*
 * Feeds the timer from one shared millisecond counter, which sleeps and tests advance.
 */
#include "support/virtual_clock.h"

#include "platform/timer.h"

namespace {

int64_t elapsed;
std::function<void()> after_sleep;

TimeSource::Reading now() {
    // Seconds and microseconds: 1234 gives {1, 234000}.
    return {static_cast<int32_t>(elapsed / 1000), static_cast<int32_t>(elapsed % 1000 * 1000)};
}

void sleep_virtually(int milliseconds) {
    // A sleep of 0 moves no time but still runs the hook once; 3 runs it three times.
    do {
        advance_clock(milliseconds > 0);
        if (after_sleep)
            after_sleep();
    } while (--milliseconds > 0);
}

} // namespace

void use_virtual_clock() {
    elapsed = 0;
    timer_set_source({now, sleep_virtually});
    timer_init();
}

void advance_clock(int milliseconds) { elapsed += milliseconds; }
int64_t virtual_milliseconds() { return elapsed; }
void on_virtual_sleep(std::function<void()> function) { after_sleep = std::move(function); }
