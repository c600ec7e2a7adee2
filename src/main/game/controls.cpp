/*
 * Builds Controls afresh in every call of controls_read_all from the bound keys, joystick and
 * mouse. The read_ functions turn opposite inputs into signed times, and these then pass through
 * cruise control, the limit of one frame, the fixed button chords and the stick's diagonals, in
 * that order. Only a few things outlast a call: the last pitch and heading, which feed the ramp,
 * Cruise_speed, the chords' held state and the vulcan triggers. A dead player keeps pitch, heading
 * and bank, which steer the death camera, but the movement and fire bindings are not read.
 */
#include "main/game/controls.h"

#include "main/game/bound_inputs.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/weapon_keys.h"
#include "main/weapons/alt_vulcan.h"
#include "main/weapons/weapon_info.h"
#include "main/weapons/weapon_select.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/mouse.h"

#include <algorithm>
#include <utility>

control_state Controls;
bool mouselook = false;
fix Cruise_speed = 0;

namespace {

// A held key adds this share of its time to the rotation in every frame.
constexpr int PITCH_RAMP = 16;
// With steady frames and a key held throughout, heading grows by 1/8 of a frame each time and
// pitch by 1/16. Since pitch is limited to half a frame, both reach their limit after eight
// frames.
constexpr int HEADING_RAMP = 8;

constexpr int CRUISE_STEP = 5; // per cent in a frame
constexpr int FULL_CRUISE = 100;

// The fixed buttons of the motion mouse.
enum MotionMouseButton {
    // The others count on from 3, so their order assigns the buttons: MOTION_TURN_RIGHT is 10.
    MOTION_UP = 3,
    MOTION_DOWN,
    MOTION_PITCH_BACKWARD,
    MOTION_PITCH_FORWARD,
    MOTION_BANK_LEFT,
    MOTION_BANK_RIGHT,
    MOTION_TURN_LEFT,
    MOTION_TURN_RIGHT,
};

// While one of these is held, the pitch and turn controls slide or bank instead.
struct Modifiers {
    bool slide;
    bool bank;
};

// Two buttons held together, which count as one press however long they stay down.
class Chord {
public:
    constexpr Chord(int first, int second) : first_(first), second_(second) {}

    // True only in the call where the second of the two buttons joins the first. This call is also
    // what updates held_, so it must run in every frame; if it were skipped, a release in between
    // would go unnoticed.
    bool just_pressed() {
        const bool was_held = std::exchange(held_, keyd_pressed[first_] && keyd_pressed[second_]);
        return held_ && !was_held;
    }

private:
    int first_, second_;
    bool held_ = false;
};

Chord automap_chord{KEY_A, KEY_X};
Chord rear_view_chord{KEY_LALT, KEY_DOWN};
Chord bomb_chord{KEY_A, KEY_PAD_ENTER};

// Keyboard, joystick and mouse, as last told to the vulcan cannon.
std::array<bool, 3> vulcan_triggers;

// Both keys held equally long cancel out to 0. The result is positive when the first control wins.
fix key_balance(const BoundInputs& in, KeyboardControl positive, KeyboardControl negative, int divisor = 1) {
    const fix time = in.key_time(positive, divisor);
    return time - in.key_time(negative, divisor);
}

fix button_balance(const BoundInputs& in, DeviceControl positive, DeviceControl negative) {
    return in.button_time(positive) - in.button_time(negative);
}

fix motion_balance(const BoundInputs& in, MotionMouseButton positive, MotionMouseButton negative, int divisor = 1) {
    return in.motion_mouse_time(positive) / divisor - in.motion_mouse_time(negative) / divisor;
}

// Speeds up while the push keeps its direction, and starts from rest when it turns round.
fix ramp(fix previous, fix push) {
    // A push of 0 matches neither direction, so letting go stops the rotation at once. With a
    // previous value of 300, a push of 100 gives 400, and a push of -100 gives -100.
    const bool same_way = (push > 0 && previous > 0) || (push < 0 && previous < 0);
    return same_way ? previous + push : push;
}

// The previous value is the final one of the last frame, with axes included and limits applied.
// While slide is held the result is 0, so the ramp starts from rest afterwards.
fix read_pitch(const BoundInputs& in, Modifiers held, fix previous) {
    if (held.slide)
        return 0;
    const fix push = key_balance(in, KC_KEY_PITCH_FORWARD, KC_KEY_PITCH_BACKWARD, PITCH_RAMP) +
                     motion_balance(in, MOTION_PITCH_FORWARD, MOTION_PITCH_BACKWARD, PITCH_RAMP);
    return ramp(previous, push) - in.scaled_joystick_axis(KC_AXIS_PITCH) - in.scaled_mouse_axis(KC_AXIS_PITCH);
}

fix read_heading(const BoundInputs& in, Modifiers held, fix previous) {
    // Either modifier takes over the turn controls: slide sends them to read_sideways and bank to
    // read_bank. Pitch gives way only to slide.
    if (held.slide || held.bank)
        return 0;
    const fix push = key_balance(in, KC_KEY_TURN_RIGHT, KC_KEY_TURN_LEFT, HEADING_RAMP) +
                     motion_balance(in, MOTION_TURN_RIGHT, MOTION_TURN_LEFT, HEADING_RAMP);
    return ramp(previous, push) + in.scaled_joystick_axis(KC_AXIS_TURN) + in.scaled_mouse_axis(KC_AXIS_TURN);
}

// The borrowed pitch controls count with their full time here, without the ramp or its divisor,
// and add to the ordinary slide controls. limit_to_frame cuts the sum, so using several devices at
// once gains no speed.
fix read_vertical(const BoundInputs& in, Modifiers held) {
    fix time = 0;
    if (held.slide) {
        time += key_balance(in, KC_KEY_PITCH_FORWARD, KC_KEY_PITCH_BACKWARD);
        time += in.scaled_joystick_axis(KC_AXIS_PITCH) - in.scaled_mouse_axis(KC_AXIS_PITCH);
        time += motion_balance(in, MOTION_PITCH_BACKWARD, MOTION_PITCH_FORWARD);
    }
    time += key_balance(in, KC_KEY_SLIDE_UP, KC_KEY_SLIDE_DOWN);
    time += button_balance(in, KC_BUTTON_SLIDE_UP, KC_BUTTON_SLIDE_DOWN);
    time += in.scaled_joystick_axis(KC_AXIS_SLIDE_VERTICAL) + in.scaled_mouse_axis(KC_AXIS_SLIDE_VERTICAL);
    // These two mouse buttons count for half their time.
    return time + motion_balance(in, MOTION_UP, MOTION_DOWN, 2);
}

fix read_sideways(const BoundInputs& in, Modifiers held) {
    fix time = 0;
    if (held.slide) {
        time += key_balance(in, KC_KEY_TURN_RIGHT, KC_KEY_TURN_LEFT);
        time += in.scaled_joystick_axis(KC_AXIS_TURN) + in.scaled_mouse_axis(KC_AXIS_TURN);
        time += motion_balance(in, MOTION_TURN_RIGHT, MOTION_TURN_LEFT);
    }
    time += key_balance(in, KC_KEY_SLIDE_RIGHT, KC_KEY_SLIDE_LEFT);
    time += button_balance(in, KC_BUTTON_SLIDE_RIGHT, KC_BUTTON_SLIDE_LEFT);
    return time + in.scaled_mouse_axis(KC_AXIS_SLIDE_SIDEWAYS) - in.scaled_joystick_axis(KC_AXIS_SLIDE_SIDEWAYS);
}

fix read_bank(const BoundInputs& in, Modifiers held) {
    fix time = 0;
    if (held.bank) {
        time += key_balance(in, KC_KEY_TURN_LEFT, KC_KEY_TURN_RIGHT);
        time += in.scaled_mouse_axis(KC_AXIS_TURN) - in.scaled_joystick_axis(KC_AXIS_TURN);
        time += motion_balance(in, MOTION_TURN_RIGHT, MOTION_TURN_LEFT);
    }
    time += key_balance(in, KC_KEY_BANK_LEFT, KC_KEY_BANK_RIGHT);
    time += button_balance(in, KC_BUTTON_BANK_LEFT, KC_BUTTON_BANK_RIGHT);
    // The bank axes are read unscaled, as the throttle axes are in read_forward.
    time += in.mouse_axis(KC_AXIS_BANK) - in.joystick_axis(KC_AXIS_BANK);
    return time + motion_balance(in, MOTION_BANK_LEFT, MOTION_BANK_RIGHT);
}

fix read_forward(const BoundInputs& in) {
    return key_balance(in, KC_KEY_ACCELERATE, KC_KEY_REVERSE) +
           button_balance(in, KC_BUTTON_ACCELERATE, KC_BUTTON_REVERSE) - in.joystick_axis(KC_AXIS_THROTTLE) -
           in.mouse_axis(KC_AXIS_THROTTLE);
}

uint8_t presses(const BoundInputs& in, KeyboardControl key, DeviceControl button) {
    return static_cast<uint8_t>(in.key_presses(key) + in.button_presses(button));
}

bool is_held(const BoundInputs& in, KeyboardControl key, DeviceControl button) {
    return in.key_held(key) || in.button_held(button);
}

// Reports to the cannon only when one of the three triggers changes, not in every frame.
// read_buttons must have set fire_primary_held first, because that value is passed on.
void read_vulcan_trigger(const BoundInputs& in) {
    if (Primary_weapon != PRIMARY_VULCAN) {
        // Forgetting the triggers makes one that is still held count as a change when the vulcan
        // is selected again.
        vulcan_triggers = {};
        do_vulcan_fire(false);
        return;
    }
    const std::array triggers{in.key_held(KC_KEY_FIRE_PRIMARY), in.joystick_held(KC_BUTTON_FIRE_PRIMARY),
                              in.mouse_held(KC_BUTTON_FIRE_PRIMARY)};
    if (std::exchange(vulcan_triggers, triggers) != triggers)
        do_vulcan_fire(Controls.fire_primary_held);
}

void read_buttons(const BoundInputs& in) {
    // With Alt held, the fire buttons cycle the weapons instead.
    if (!keyd_pressed[KEY_LALT]) {
        // When Alt is held these four fields keep the zeros that controls_read_all put there, so
        // nothing fires.
        Controls.fire_primary_presses = presses(in, KC_KEY_FIRE_PRIMARY, KC_BUTTON_FIRE_PRIMARY);
        Controls.fire_primary_held = is_held(in, KC_KEY_FIRE_PRIMARY, KC_BUTTON_FIRE_PRIMARY);
        Controls.fire_secondary_presses = presses(in, KC_KEY_FIRE_SECONDARY, KC_BUTTON_FIRE_SECONDARY);
        Controls.fire_secondary_held = is_held(in, KC_KEY_FIRE_SECONDARY, KC_BUTTON_FIRE_SECONDARY);
        if (use_alt_vulcanfire)
            read_vulcan_trigger(in);
    }
    Controls.flare_presses = presses(in, KC_KEY_FIRE_FLARE, KC_BUTTON_FIRE_FLARE);
    Controls.bomb_presses = presses(in, KC_KEY_DROP_BOMB, KC_BUTTON_DROP_BOMB);
    Controls.rear_view_presses = presses(in, KC_KEY_REAR_VIEW, KC_BUTTON_REAR_VIEW);
    Controls.rear_view_held = is_held(in, KC_KEY_REAR_VIEW, KC_BUTTON_REAR_VIEW);
}

void apply_cruise(const BoundInputs& in) {
    const fix change = key_balance(in, KC_KEY_CRUISE_FASTER, KC_KEY_CRUISE_SLOWER);
    // The change is measured against the frame's length, so a key held for a whole frame adds 5
    // per cent however long that frame was, and one held for half of it adds 2.5.
    if (change != 0)
        Cruise_speed += fixdiv(change * CRUISE_STEP, FrameTime);
    if (in.key_presses(KC_KEY_CRUISE_OFF) > 0)
        Cruise_speed = 0;
    Cruise_speed = std::clamp(Cruise_speed, 0, i2f(FULL_CRUISE));
    // Cruise only fills in when the player asks for no forward motion, so this must follow
    // read_forward. At 50 per cent it yields half of the frame's time.
    if (Controls.forward == 0)
        Controls.forward = fixmul(Cruise_speed, FrameTime) / FULL_CRUISE;
}

void limit(fix& time, fix most) { time = std::clamp(time, -most, most); }

// No motion may last longer than the frame, and pitch gets half of that. Mouse look lifts the
// limit from pitch and heading only, and not in multiplayer games.
void limit_to_frame() {
    const bool free_look = Config_control_type == CONTROL_MOUSE && mouselook && !is_multiplayer();
    if (!free_look) {
        limit(Controls.pitch, FrameTime / 2);
        limit(Controls.heading, FrameTime);
    }
    for (fix* time : {&Controls.vertical, &Controls.sideways, &Controls.bank, &Controls.forward})
        limit(*time, FrameTime);
}

// The console has too few buttons for one each, so these are fixed combinations, whatever the bindings say.
void read_chords(const BoundInputs& in) {
    // Looks at new presses of R while Alt is down, so holding both cycles once. The shoulder
    // buttons work this way for both weapon classes.
    if (keyd_pressed[KEY_LALT] && in.presses_of(KEY_R) > 0)
        Controls.cycle_primary_presses = 1;
    if (keyd_pressed[KEY_LALT] && in.presses_of(KEY_L) > 0)
        Controls.cycle_secondary_presses = 1;
    // Tests for held buttons, not for a new press, so the request repeats in every frame while
    // both are down.
    if (keyd_pressed[KEY_A] && keyd_pressed[KEY_R])
        Controls.flare_presses = 1;
    // The chords set their count to 1 and replace what the bindings gave, so a chord whose buttons
    // are also bound does not count twice.
    if (automap_chord.just_pressed())
        Controls.automap_presses = 1;
    if (rear_view_chord.just_pressed())
        Controls.rear_view_presses = 1;
    if (bomb_chord.just_pressed())
        Controls.bomb_presses = 1;
}

// The console's stick reports each diagonal as a button of its own.
void read_diagonals(Modifiers held) {
    // The two numbers are signs for the vertical and horizontal direction. KEY_PAD7 has 1 and -1,
    // so it gives half a frame of positive pitch and half a frame of negative heading.
    static constexpr struct {
        int key, up, right;
    } DIAGONALS[] = {{KEY_PAD1, -1, -1}, {KEY_PAD3, -1, 1}, {KEY_PAD7, 1, -1}, {KEY_PAD9, 1, 1}};

    // Assigns instead of adding, so a diagonal replaces what the other controls gave for these two
    // motions. This runs after the limits, but half a frame is within them.
    for (const auto& [key, up, right] : DIAGONALS) {
        if (!keyd_pressed[key])
            continue;
        (held.slide ? Controls.vertical : Controls.pitch) = up * FrameTime / 2;
        (held.slide ? Controls.sideways : Controls.heading) = right * FrameTime / 2;
    }
}

// Searches the items from first_item to last_item inclusive. An unbound value is refused first, or
// it would match any item that has no binding.
template <class Bindings> bool is_bound_to(int value, const Bindings& bindings, int first_item, int last_item) {
    return value != KC_UNBOUND && std::any_of(&bindings[first_item], &bindings[last_item + 1],
                                              [value](const kc_item& item) { return item.value == value; });
}

} // namespace

void controls_read_all() {
    // Clears everything in one step, so a field that is not set below reads as zero or false, and
    // keeps the old values for the ramps.
    const control_state previous = std::exchange(Controls, {});
    const BoundInputs in;
    const bool alive = !Player_is_dead;

    if (alive)
        read_weapon_keys(in);

    // Read once and shared, so that all motions of a frame agree on what the pitch and turn
    // controls currently mean.
    const Modifiers held{.slide = is_held(in, KC_KEY_SLIDE_ON, KC_BUTTON_SLIDE_ON),
                         .bank = is_held(in, KC_KEY_BANK_ON, KC_BUTTON_BANK_ON)};
    Controls.pitch = read_pitch(in, held, previous.pitch);
    Controls.heading = read_heading(in, held, previous.heading);
    if (alive) {
        Controls.vertical = read_vertical(in, held);
        Controls.sideways = read_sideways(in, held);
        Controls.forward = read_forward(in);
        read_buttons(in);
    }
    Controls.bank = read_bank(in, held);
    Controls.automap_presses = static_cast<uint8_t>(in.key_presses(KC_KEY_AUTOMAP));
    Controls.automap_held = in.key_held(KC_KEY_AUTOMAP);

    // Cruise comes before the limits because it may fill in the forward time. Chords and diagonals
    // come after the bindings because they override them.
    apply_cruise(in);
    limit_to_frame();
    read_chords(in);
    read_diagonals(held);
}

void reset_cruise() { Cruise_speed = 0; }

void game_flush_inputs() {
    key_flush();
    joy_flush();
    mouse_flush();
    // The mouse movement so far is fetched and thrown away, so it does not turn the ship in the
    // next frame.
    int dx, dy;
    mouse_get_delta(dx, dy);
    // This also clears the rotation the ramps build on. Cruise_speed is kept; reset_cruise clears
    // it.
    Controls = {};
}

bool isJoyRotationKey(int button) {
    return is_bound_to(button, kc_joystick, KC_BUTTON_BANK_LEFT, KC_BUTTON_BANK_RIGHT);
}

bool isMouseRotationKey(int button) { return is_bound_to(button, kc_mouse, KC_BUTTON_BANK_LEFT, KC_BUTTON_BANK_RIGHT); }

// Covers the pitch and turn keys and the bank keys. Both ranges end one item after the last named
// control, unlike those for the joystick and mouse.
bool isKeyboardRotationKey(int key) {
    return is_bound_to(key, kc_keyboard, KC_KEY_PITCH_FORWARD, KC_KEY_TURN_RIGHT + 1) ||
           is_bound_to(key, kc_keyboard, KC_KEY_BANK_LEFT, KC_KEY_BANK_RIGHT + 1);
}

bool kconfig_is_axes_used(int axis) {
    // The type must be checked as well, because buttons and axes keep their numbers in the same
    // field.
    return std::ranges::any_of(kc_joystick,
                               [axis](const kc_item& item) { return item.type == BT_JOY_AXIS && item.value == axis; });
}
