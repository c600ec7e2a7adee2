// Turns the wish to look or to be somewhere into buttons. Like a thumb, it holds the stick in one direction at a time.
#pragma once

#include "core/vecmat.h"
#include "platform/buttons.h"

#include <bitset>

using Buttons = std::bitset<NUM_CONSOLE_BUTTONS>;

// Holds these buttons and lets go of the others.
class Hands {
public:
    void hold(Buttons wanted);

private:
    Buttons held_;
};

// `up` and `right` count by their signs alone.
Buttons stick(int up, int right);

Buttons turn_towards(const vms_vector& point);
// Turns and accelerates. With `stop`, it means to come to rest there.
Buttons fly_towards(const vms_vector& point, bool stop);

// Whether a shot straight ahead would pass within `miss` of the point.
bool is_aimed_at(const vms_vector& point, fix miss);
