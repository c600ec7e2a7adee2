// Turns the bindings and the state of the keys, joystick and mouse into one summary a frame.
#pragma once

#include "core/fix.h"
#include "main/pilot/config.h"

#include <cstdint>

struct control_state {
    // For how long, within this frame, each motion was asked for.
    fix pitch;
    fix vertical;
    fix heading;
    fix sideways;
    fix bank;
    fix forward;

    uint8_t rear_view_presses;
    bool rear_view_held;
    uint8_t fire_primary_presses;
    bool fire_primary_held;
    bool fire_secondary_held;
    uint8_t fire_secondary_presses;
    uint8_t flare_presses;
    uint8_t bomb_presses;
    uint8_t automap_presses;
    bool automap_held;
    bool cycle_primary_button;
    uint8_t cycle_primary_presses;
    bool cycle_secondary_button;
    uint8_t cycle_secondary_presses;
};

extern control_state Controls;

extern bool mouselook;
extern fix Cruise_speed; // per cent

void controls_read_all();
void reset_cruise();
// Drops all pending input and clears Controls.
void game_flush_inputs();

// Rotation controls steer the death camera, so they do not end the death sequence.
bool isJoyRotationKey(int button);
bool isMouseRotationKey(int button);
bool isKeyboardRotationKey(int key);

bool kconfig_is_axes_used(int axis);
