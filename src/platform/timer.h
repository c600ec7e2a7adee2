// The wall clock and the millisecond sleep. Main thread only.
#pragma once

#include "core/fix.h"

void timer_init();

// Seconds since timer_init, in steps of a millisecond. Wraps negative after 32,768 s.
fix timer_get_fixed_seconds();

void kv_delay(int milliseconds);

// Where time comes from: the system's monotonic clock, unless it is replaced.
struct TimeSource {
    struct Reading {
        int32_t seconds, microseconds;
    };
    Reading (*now)();
    void (*sleep)(int milliseconds);
};

// Returns the source that was in use.
TimeSource timer_set_source(TimeSource source);
