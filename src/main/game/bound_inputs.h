// One frame's view of the keys, joystick and mouse through the pilot's bindings. An item that is unbound, or whose
// device is not read this frame, is at rest.
#pragma once

#include "core/fix.h"
#include "main/menus/bindings.h"

#include <array>

class BoundInputs {
public:
    // Polls the devices.
    BoundInputs();

    // The two keys of a control. Times are those held since the last look, each divided by `divisor`.
    fix key_time(KeyboardControl control, int divisor = 1) const;
    int key_presses(KeyboardControl control) const;
    bool key_held(KeyboardControl control) const;
    // Presses of any key. Those of R and L, which also form chords, are the same for everyone who asks.
    int presses_of(int key) const;

    // The joystick's and the mouse's button of a control, together.
    fix button_time(DeviceControl control) const;
    int button_presses(DeviceControl control) const;
    bool button_held(DeviceControl control) const { return joystick_held(control) || mouse_held(control); }
    bool joystick_held(DeviceControl control) const;
    bool mouse_held(DeviceControl control) const;

    // Axes, as time within the frame, with their inversion applied; the scaled ones follow the sensitivity.
    fix joystick_axis(DeviceControl control) const;
    fix mouse_axis(DeviceControl control) const;
    fix scaled_joystick_axis(DeviceControl control) const;
    fix scaled_mouse_axis(DeviceControl control) const;

    // The key and the joystick button of a pair of kc_q3v.
    int weapon_key_presses(int item) const;
    bool weapon_button_held(int item) const;

    // The motion mouse has fixed buttons for rotation and thrust; with any other device these are at rest.
    fix motion_mouse_time(int button) const;

private:
    void poll_joystick();
    void poll_mouse();

    bool joystick_ = false;
    bool mouse_ = false;
    std::array<fix, 3> mouse_axes_{};
    int mouse_buttons_ = 0;
    int r_presses_;
    int l_presses_;
};
