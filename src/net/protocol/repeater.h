// Paces a packet that is sent again and again while waiting.
#pragma once

#include "platform/timer.h"

#include <optional>

class Repeater {
public:
    explicit constexpr Repeater(fix interval) : interval_(interval) {}

    // True the first time, then whenever more than the interval has passed or the clock has gone back.
    bool is_due() {
        const fix now = timer_get_fixed_seconds();
        if (last_ && now >= *last_ && now - *last_ <= interval_)
            return false;
        last_ = now;
        return true;
    }

    void restart() { last_ = timer_get_fixed_seconds(); }
    void make_due() { last_.reset(); }

private:
    fix interval_;
    std::optional<fix> last_;
};
