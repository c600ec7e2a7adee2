/*
 * Polls the devices on construction and then answers questions about controls by looking up their
 * bindings. joystick_ and mouse_ decide whether a device's buttons are asked at all. The joystick
 * axes and the time of their last poll belong to the file rather than the object, so that a new
 * object can go on using the last values between polls. Mouse movement and held mouse buttons are
 * kept in the object, while most press counts and times are fetched at the moment of the question.
 */
#include "main/game/bound_inputs.h"

#include "core/bounds.h"
#include "main/game/cheats.h"
#include "main/game/game_clock.h"
#include "main/pilot/config.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/timer.h"

namespace {

constexpr fix JOYSTICK_POLL_INTERVAL = FIX_ONE / 20;
constexpr int AXIS_RANGE = 128;
constexpr int DEAD_BAND = 10;
constexpr int THROTTLE_DEAD_BAND = 20;
constexpr int MOUSE_X_SCALE = 60;
constexpr int MOUSE_Y_SCALE = 85;

// The axes keep their values between polls.
std::array<fix, JOY_MAX_AXES> joy_axis;
fix LastReadTime = 0;

// Cuts the band out of the middle and stretches the rest over the whole range.
int without_dead_band(int reading, int band) {
    // Starting from the band's edge avoids a jump there, and full deflection stays full. With a
    // band of 10, a reading of 69 gives 59 * 128 / 118 = 64, and 128 gives 128.
    if (reading > band)
        return (reading - band) * AXIS_RANGE / (AXIS_RANGE - band);
    if (reading < -band)
        return (reading + band) * AXIS_RANGE / (AXIS_RANGE - band);
    return 0;
}

void read_joystick_axes() {
    std::array<int, JOY_MAX_AXES> raw{};
    const uint32_t moved = joystick_read_raw_axis(raw);
    for (int axis = 0; axis < joy_num_axes; ++axis) {
        const int band = axis == kc_joystick[KC_AXIS_THROTTLE].value ? THROTTLE_DEAD_BAND : DEAD_BAND;
        // An axis whose bit is clear in the mask counts as centred.
        const int value = moved >> axis & 1 ? without_dead_band(joy_get_scaled_reading(raw[axis]), band) : 0;
        // Full deflection is worth the whole frame's time, and a value of 64 half of it.
        joy_axis[axis] = FrameTime * value / AXIS_RANGE;
    }
}

template <class Axes, class Bindings> fix bound_axis(const Axes& axes, const Bindings& bindings, int item) {
    // An axis takes two entries in the table: its number, then its inversion flag. An unbound
    // number is no index into the axes and reads as 0.
    const int axis = bindings[item].value;
    if (!is_index_of(axis, axes))
        return 0;
    const bool inverted = bindings[item + 1].value != 0;
    return inverted ? -axes[axis] : axes[axis];
}

std::array<int, 2> keys_of(KeyboardControl control) {
    return {kc_keyboard[control].value, kc_keyboard[control + 1].value};
}

} // namespace

BoundInputs::BoundInputs() : r_presses_(key_down_count(KEY_R)), l_presses_(key_down_count(KEY_L)) {
    poll_joystick();
    poll_mouse();
}

void BoundInputs::poll_joystick() {
    const fix now = timer_get_fixed_seconds();
    // A hat stick is polled every frame, other devices at most 20 times a second.
    const bool due = now - LastReadTime >= JOYSTICK_POLL_INTERVAL || Config_control_type == CONTROL_HAT_STICK;
    // Between polls the flag is set whatever the device, and the axes answer with their last
    // values. Without a joystick LastReadTime stands still, so once a poll is due it remains due
    // and the flag stays off.
    joystick_ = !due || controls_use_joystick();
    if (!due) {
        // Once the clock has run over into negative values, the interval starts again from now,
        // which keeps both times on the same side of the wrap.
        const bool timer_wrapped = now < 0 && LastReadTime >= 0;
        if (timer_wrapped)
            LastReadTime = now;
    } else if (controls_use_joystick()) {
        LastReadTime = now;
        read_joystick_axes();
    } else {
        // Otherwise the last deflection would live on after a change of device.
        joy_axis = {};
    }
}

void BoundInputs::poll_mouse() {
    int x = 0, y = 0, z = 0;
    if (controls_use_mouse()) {
        mouse_get_delta_z(x, y, z);
        // x and y are distances moved since the last look, which already shrink with shorter
        // frames, so they take a fixed scale and not FrameTime.
        mouse_axes_ = {x * MOUSE_X_SCALE, y * MOUSE_Y_SCALE, z * FrameTime};
    } else if (Config_control_type == CONTROL_MOTION_MOUSE) {
        mouse_get_cyberman_pos(x, y);
        // These are positions rather than movements, so like the joystick's they are turned into a
        // share of the frame's time.
        mouse_axes_ = {x * FrameTime / AXIS_RANGE, y * FrameTime / AXIS_RANGE, 0};
    } else {
        return;
    }
    mouse_buttons_ = mouse_get_btns();
    mouse_ = true;
}

// The times of both keys add up. `divisor` must not be 0.
fix BoundInputs::key_time(KeyboardControl control, int divisor) const {
    fix total = 0;
    for (const int key : keys_of(control))
        if (key != KC_UNBOUND)
            total += key_down_time(key) * game_speed_factor() / divisor;
    return total;
}

int BoundInputs::key_presses(KeyboardControl control) const {
    const auto [first, second] = keys_of(control);
    // A key that is bound twice to the same control counts once.
    return presses_of(first) + (second != first ? presses_of(second) : 0);
}

bool BoundInputs::key_held(KeyboardControl control) const {
    for (const int key : keys_of(control))
        if (key != KC_UNBOUND && keyd_pressed[key])
            return true;
    return false;
}

int BoundInputs::presses_of(int key) const {
    switch (key) {
    case KC_UNBOUND: return 0;
    case KEY_R: return r_presses_;
    case KEY_L: return l_presses_;
    default: return key_down_count(key);
    }
}

// The device readers answer 0 for a button beyond their tables, which covers KC_UNBOUND.

fix BoundInputs::button_time(DeviceControl control) const {
    return (joystick_ ? joy_get_button_down_time(kc_joystick[control].value) : 0) +
           (mouse_ ? mouse_button_down_time(kc_mouse[control].value) : 0);
}

int BoundInputs::button_presses(DeviceControl control) const {
    return (joystick_ ? joy_get_button_down_cnt(kc_joystick[control].value) : 0) +
           (mouse_ ? mouse_button_down_count(kc_mouse[control].value) : 0);
}

bool BoundInputs::joystick_held(DeviceControl control) const {
    return joystick_ && joy_get_button_state(kc_joystick[control].value);
}

bool BoundInputs::mouse_held(DeviceControl control) const {
    const int button = kc_mouse[control].value;
    // The range test must come first, as an unbound number would shift by too much. Without a
    // mouse mouse_buttons_ is 0, so mouse_ needs no test here.
    return button < MOUSE_MAX_BUTTONS && (mouse_buttons_ >> button & 1);
}

fix BoundInputs::joystick_axis(DeviceControl control) const { return bound_axis(joy_axis, kc_joystick, control); }
fix BoundInputs::mouse_axis(DeviceControl control) const { return bound_axis(mouse_axes_, kc_mouse, control); }

fix BoundInputs::scaled_joystick_axis(DeviceControl control) const {
    // Multiplying first keeps the precision; the default sensitivity leaves the axis unchanged.
    return joystick_axis(control) * Config_joystick_sensitivity / DEFAULT_SENSITIVITY;
}

fix BoundInputs::scaled_mouse_axis(DeviceControl control) const {
    return mouse_axis(control) * Config_mouse_sensitivity / DEFAULT_SENSITIVITY;
}

int BoundInputs::weapon_key_presses(int item) const { return presses_of(kc_q3v[item].value); }

bool BoundInputs::weapon_button_held(int item) const {
    return joystick_ && joy_get_button_state(kc_q3v[item + 1].value);
}

// `button` is the mouse's own button number and does not go through the bindings.
fix BoundInputs::motion_mouse_time(int button) const {
    return Config_control_type == CONTROL_MOTION_MOUSE ? mouse_button_down_time(button) : 0;
}
