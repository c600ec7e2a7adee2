/*
 * Finds out which control the player is using, so that it can be bound. The constructor notes
 * where the axes stand and discards earlier mouse motion; each poll then looks only at the kind of
 * control that the item takes. If several are held or moved, the highest number wins. The
 * directions of a hat are first turned into button states, after which they are read like other
 * buttons.
 */
#include "main/menus/binding_capture.h"

#include "main/game/game_clock.h"
#include "main/pilot/config.h"
#include "platform/keys.h"
#include "platform/mouse.h"

#include <algorithm>
#include <cstdlib>

namespace {

// These cannot be bound. Esc, for one, cancels a capture.
constexpr std::array system_keys{KEY_ESC, KEY_F1, KEY_F2,  KEY_F3,  KEY_F4,  KEY_F5,    KEY_F6,    KEY_F7,
                                 KEY_F8,  KEY_F9, KEY_F10, KEY_F11, KEY_F12, KEY_MINUS, KEY_EQUAL, KEY_PRINT_SCREEN};

constexpr int JOYSTICK_AXIS_THRESHOLD = 200;
// Compared with the motion summed since the capture began, while the joystick threshold applies to
// the distance from the starting position.
constexpr int MOUSE_AXIS_THRESHOLD = 20;

constexpr int BASE_BUTTONS = 4; // of a flight stick or a hat stick
constexpr int FLIGHT_STICK_BUTTONS = 20;
constexpr int HAT_AXIS = 3;

// A direction is held while the axis reads more than this share of its range, and no more than that of the one before.
struct HatDirection {
    int above_percent;
    int button;
};
constexpr int NO_HAT_BUTTON = -1;
// Sorted downwards, as the first match wins: 70 percent fails 88 and passes 63, giving button 7,
// while exactly 63 gives button 11. The last entry takes whatever is left, so a search always
// finds one.
constexpr HatDirection HAT_DIRECTIONS[] = {{88, NO_HAT_BUTTON}, {63, 7}, {39, 11}, {15, 15}, {INT32_MIN, 19}};

// The highest number from `first` up to, but without, `end` that passes the test.
std::optional<int> last_of(int first, int end, auto test) {
    for (int i = end - 1; i >= first; --i) {
        if (test(i))
            return i;
    }
    return std::nullopt;
}

bool is_held_and_bindable(int key) {
    // A key without a name could not be shown on the screen, so it is passed over.
    return keyd_pressed[key] && *key_text[key] && std::ranges::find(system_keys, key) == system_keys.end();
}

bool is_hat_button(int button) {
    return std::ranges::find(HAT_DIRECTIONS, button, &HatDirection::button) != std::end(HAT_DIRECTIONS);
}

void kconfig_set_fcs_button(int button, int pressed_button) {
    // The negated state is 1 only when the button was up before, so a direction that stays held is
    // not counted as a new press.
    if (button == pressed_button)
        joy_set_btn_values(button, true, FrameTime, !joy_get_button_state(button), 0);
    else
        joy_set_btn_values(button, false, 0, 0, 1);
}

std::optional<int> held_hat_stick_button() {
    std::array<int, JOY_MAX_AXES> axes{};
    joystick_read_raw_axis(axes);
    // The directions have button states only after this call, so it has to precede the tests
    // below.
    kconfig_read_fcs(axes[HAT_AXIS]);
    if (const auto button = last_of(0, BASE_BUTTONS, joy_get_button_state))
        return button;
    return last_of(0, JOY_MAX_BUTTONS,
                   [](int button) { return is_hat_button(button) && joy_get_button_state(button); });
}

std::optional<int> held_joystick_button() {
    if (Config_control_type == CONTROL_HAT_STICK)
        return held_hat_stick_button();
    if (Config_control_type == CONTROL_FLIGHT_STICK)
        return last_of(BASE_BUTTONS, FLIGHT_STICK_BUTTONS, joy_get_button_state);
    return last_of(0, JOY_MAX_BUTTONS, joy_get_button_state);
}

} // namespace

BindingCapture::BindingCapture(std::span<const kc_item> table, const kc_item& item) : table_(table), item_(item) {
    joystick_read_raw_axis(axes_at_start_);
    moved_mouse_axis(); // takes the motion from before the capture
    // The call above has added the old motion to the sums, so they are cleared again.
    mouse_motion_ = {};
}

std::optional<int> BindingCapture::poll() {
    switch (item_.type) {
    case BT_KEY: return last_of(0, NUM_KEYS, is_held_and_bindable);
    case BT_MOUSE_BUTTON:
        // The buttons are read once for all tests; button n is bit n.
        return last_of(0, BINDABLE_MOUSE_BUTTONS, [held = mouse_get_btns()](int button) { return held >> button & 1; });
    case BT_MOUSE_AXIS: return moved_mouse_axis();
    case BT_JOY_BUTTON: return held_joystick_button();
    case BT_JOY_AXIS: return moved_joystick_axis();
    default: return std::nullopt;
    }
}

std::optional<int> BindingCapture::moved_joystick_axis() const {
    std::array<int, JOY_MAX_AXES> axes{};
    joystick_read_raw_axis(axes);
    const auto moved = last_of(0, JOY_MAX_AXES, [&](int axis) {
        // An axis that stood at 100 has to read above 300 or below -100.
        return std::abs(axes[axis] - axes_at_start_[axis]) > JOYSTICK_AXIS_THRESHOLD;
    });
    // An axis that another item uses is not offered, and the capture goes on. The item's own
    // present axis is accepted.
    return moved && !is_bound_elsewhere(table_, item_, *moved) ? moved : std::nullopt;
}

std::optional<int> BindingCapture::moved_mouse_axis() {
    std::array<int, 3> delta;
    mouse_get_delta_z(delta[0], delta[1], delta[2]);
    // Summed over the polls, so that slow motion counts too: three polls of 7 make 21, which
    // passes the threshold of 20.
    for (size_t axis = 0; axis < delta.size(); ++axis)
        mouse_motion_[axis] += delta[axis];
    return last_of(0, int(delta.size()),
                   [&](int axis) { return std::abs(mouse_motion_[axis]) > MOUSE_AXIS_THRESHOLD; });
}

bool is_bound_elsewhere(std::span<const kc_item> table, const kc_item& item, int value) {
    return std::ranges::any_of(table, [&](const kc_item& other) {
        // Compares addresses, so `item` has to be an element of the table and not a copy, or it
        // would find itself.
        return &other != &item && other.type == item.type && other.value == value;
    });
}

void kconfig_read_fcs(int raw_axis) {
    if (Config_control_type != CONTROL_HAT_STICK)
        return;
    std::array<int, HAT_AXIS + 1> minimum, center, maximum;
    joy_get_cal_vals(minimum, center, maximum);
    // A range below 2 reads as 0 percent, which also avoids dividing by zero. A reading of 130
    // with a maximum of 200 is 65 percent, hence button 7.
    const int percent = maximum[HAT_AXIS] < 2 ? 0 : raw_axis * 100 / maximum[HAT_AXIS];
    const int pressed =
        std::ranges::find_if(HAT_DIRECTIONS, [&](HatDirection d) { return percent > d.above_percent; })->button;
    // Every direction is set on each call, so the one that the hat has left is released.
    for (const HatDirection& direction : HAT_DIRECTIONS) {
        if (direction.button != NO_HAT_BUTTON)
            kconfig_set_fcs_button(direction.button, pressed);
    }
}
