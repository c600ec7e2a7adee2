/*
 * Opens up to three SDL joysticks and gives their axes, buttons and hat directions consecutive
 * global numbers in the order of opening. The handlers turn a device's own number into the global
 * one and update Joystick; the axis and button readers pump events and then answer from it.
 * joy_init must come first, since it clears that state and hands out the numbers. Without an open
 * device these readers give 0 or false. Decoded buttons go into a separate table that the readers
 * do not consult.
 */
#include "platform/joystick.h"

#include "core/bounds.h"
#include "core/error.h"
#include "core/format.h"
#include "platform/events.h"
#include "platform/timer.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

bool joy_present;
int num_joysticks, joy_num_axes, joy_deadzone, gp2xJoyButtons;
std::array<std::string, JOY_MAX_AXES> joyaxis_text;
std::array<std::string, JOY_MAX_BUTTONS> joybutton_text;

namespace {

constexpr int MAX_DEVICES = 3, MAX_DEVICE_AXES = 8, MAX_DEVICE_BUTTONS = 32, MAX_DEVICE_HATS = 4;
constexpr int HAT_DIRECTIONS = 4; // up, right, down, left, as the bits of SDL's hat value
constexpr uint8_t HAT_ARROWS[HAT_DIRECTIONS] = {130, 127, 128, 129};
// In scaled units for each step of joy_deadzone: a setting of 2 silences readings from -11 to 11.
constexpr int DEADZONE_STEP = 6;
constexpr int TICKS_PER_SECOND = 1193180;

// A device's axes, buttons and hat directions each take a run of consecutive global numbers.
struct joystick_device {
    SDL_Joystick* handle;
    int n_axes, n_buttons, n_hats;
    int first_axis, first_button, first_hat_button;
};

// Only the value follows the device. The other three are stored and handed back, and are not
// applied to any reading here.
struct joystick_axis {
    int value, minimum, center, maximum;
};

struct joystick_button {
    bool state;
    // The start of the time not yet reported: the press, or the last call of
    // joy_get_button_down_time if that was later.
    fix time_went_down;
    int down_count, up_count;
};

struct joystick_state {
    int n_axes, n_buttons;
    std::array<joystick_axis, JOY_MAX_AXES> axes;
    std::array<joystick_button, JOY_MAX_BUTTONS> buttons;
};

struct decoded_button {
    bool set, state;
    int ticks_held;
    uint8_t down_count, up_count;
};

// The first num_joysticks entries are in use, without gaps.
std::array<joystick_device, MAX_DEVICES> SDL_Joysticks;
joystick_state Joystick;
SDL_Joystick* gp2xJoystick;
std::array<decoded_button, JOY_MAX_BUTTONS> joystick;

// Keeps a count within the tables. A negative count, with which SDL reports an error, becomes 0.
int limited(int found, int supported, const char* what) {
    if (found > supported)
        Warning("sdl-joystick: found %d %s, only %d supported.  Game may be unstable.\n", found, what, supported);
    return std::clamp(found, 0, supported);
}

// Gives the device its runs of global numbers and names them. Three devices of 8 axes just fill
// the 24 axes, but three with 32 buttons and 4 hats would need 144 of the 96 button numbers.
// Controls past the end get no number. Names count devices from 0 and controls from 1, as in "J0
// A1".
void number_controls(joystick_device& device, int index) {
    device.first_axis = Joystick.n_axes;
    for (int axis = 1; axis <= device.n_axes && Joystick.n_axes < JOY_MAX_AXES; ++axis)
        joyaxis_text[Joystick.n_axes++] = format_string("J%d A%d", index, axis);

    const auto add_button = [](std::string name) {
        if (Joystick.n_buttons < JOY_MAX_BUTTONS)
            joybutton_text[Joystick.n_buttons++] = std::move(name);
    };
    // Each start is noted before its run is added. A first device with 10 buttons and one hat gets
    // buttons 0 to 9 and hat directions 10 to 13.
    device.first_button = Joystick.n_buttons;
    for (int button = 1; button <= device.n_buttons; ++button)
        add_button(format_string("J%d B%d", index, button));
    device.first_hat_button = Joystick.n_buttons;
    for (int hat = 1; hat <= device.n_hats; ++hat)
        for (const uint8_t arrow : HAT_ARROWS)
            add_button(format_string("J%d H%d%c", index, hat, arrow));
}

// A device that fails to open takes no slot and no numbers.
void open_device(int index) {
    const char* name = SDL_JoystickName(index);
    std::printf("sdl-joystick %d: %s\n", index, name ? name : "");
    gp2xJoystick = SDL_JoystickOpen(index);
    if (!gp2xJoystick) {
        std::puts("sdl-joystick: initialization failed!");
        return;
    }
    joy_present = true;
    gp2xJoyButtons = SDL_JoystickNumButtons(gp2xJoystick);

    joystick_device& device = SDL_Joysticks[num_joysticks++];
    device.handle = gp2xJoystick;
    device.n_axes = limited(SDL_JoystickNumAxes(device.handle), MAX_DEVICE_AXES, "axes");
    device.n_buttons = limited(gp2xJoyButtons, MAX_DEVICE_BUTTONS, "buttons");
    device.n_hats = limited(SDL_JoystickNumHats(device.handle), MAX_DEVICE_HATS, "hats");
    std::printf("sdl-joystick: %d axes\n", device.n_axes);
    std::printf("sdl-joystick: %d buttons\n", device.n_buttons);
    std::printf("sdl-joystick: %d hats\n", device.n_hats);
    number_controls(device, index);
}

// Null for a number that was not handed out. Events are pumped before the pointer is returned, so
// the caller sees the latest state.
joystick_button* current_button(int button) {
    if (num_joysticks == 0 || !in_range(button, Joystick.n_buttons))
        return nullptr;
    event_poll();
    return &Joystick.buttons[button];
}

// Records one change of a button. The range check drops buttons that found no room in the table.
void set_button(int number, bool down) {
    if (!in_range(number, Joystick.n_buttons))
        return;
    joystick_button& button = Joystick.buttons[number];
    button.state = down;
    if (down)
        button.time_went_down = timer_get_fixed_seconds();
    ++(down ? button.down_count : button.up_count);
}

const joystick_device* device_of(int which) { return in_range(which, num_joysticks) ? &SDL_Joysticks[which] : nullptr; }

} // namespace

bool joy_init() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        std::printf("sdl-joystick: initialisation failed: %s.", SDL_GetError());
        return false;
    }
    Joystick = {};
    joyaxis_text = {};
    joybutton_text = {};

    const int found = SDL_NumJoysticks();
    std::printf("sdl-joystick: found %d joysticks\n", found);
    // Only opened devices count towards the limit, so one that fails does not use up a place.
    for (int index = 0; index < found && num_joysticks < MAX_DEVICES; ++index) {
        open_device(index);
        std::printf("sdl-joystick: %d axes (total)\n", Joystick.n_axes);
        std::printf("sdl-joystick: %d buttons (total)\n", Joystick.n_buttons);
    }
    joy_num_axes = Joystick.n_axes;
    std::atexit(joy_close);
    return joy_present;
}

// Counting num_joysticks down to 0 makes a second call harmless, as when the exit handler runs
// after an explicit close.
void joy_close() {
    while (num_joysticks > 0)
        SDL_JoystickClose(SDL_Joysticks[--num_joysticks].handle);
    joyaxis_text = {};
    joybutton_text = {};
}

// Forgets the presses so far but leaves the state, so a held button still reads as down.
void joy_flush() {
    for (joystick_button& button : std::span(Joystick.buttons).first(Joystick.n_buttons)) {
        button.time_went_down = 0;
        button.down_count = 0;
    }
}

uint8_t joystick_read_raw_axis(std::span<int> values) {
    // Entries beyond the last axis stay 0, also when there is no joystick.
    std::ranges::fill(values, 0);
    if (num_joysticks == 0)
        return 0;
    event_poll();
    unsigned off_center = 0;
    for (int axis = 0; axis < Joystick.n_axes; ++axis) {
        const int value = Joystick.axes[axis].value;
        if (is_index_of(axis, values))
            values[axis] = value;
        if (value != 0)
            off_center |= 1u << axis;
    }
    // The mask is built for up to 24 axes; the cast keeps axes 0 to 7.
    return static_cast<uint8_t>(off_center);
}

// The division rounds towards zero: -32768 gives -128, 32767 gives 127 and -200 gives 0. Past the
// dead zone the value is not rescaled: with joy_deadzone at 2, raw 3071 gives 0 and raw 3072 gives
// 12.
int joy_get_scaled_reading(int raw) {
    const int value = raw / 256;
    return std::abs(value) < DEADZONE_STEP * joy_deadzone ? 0 : value;
}

void joy_get_pos(int& x, int& y) {
    int raw[2];
    joystick_read_raw_axis(raw);
    x = joy_get_scaled_reading(raw[0]);
    y = joy_get_scaled_reading(raw[1]);
}

bool joy_get_button_state(int button) {
    const joystick_button* current = current_button(button);
    return current && current->state;
}

int joy_get_button_down_cnt(int button) {
    joystick_button* current = current_button(button);
    // Reading the count resets it, so each press is reported once.
    return current ? std::exchange(current->down_count, 0) : 0;
}

fix joy_get_button_down_time(int button) {
    joystick_button* current = current_button(button);
    if (!current || !current->state)
        return 0;
    const fix now = timer_get_fixed_seconds();
    // Returns the time since the press or the last call, and starts a new interval. For a press at
    // 10 s, calls at 12 s and 15 s give 2 s and 3 s.
    return now - std::exchange(current->time_went_down, now);
}

void joy_get_cal_vals(std::span<int> minimum, std::span<int> center, std::span<int> maximum) {
    // The shortest span sets the number of axes, so spans of unequal length are not overrun.
    for (size_t i = 0; i < std::min({minimum.size(), center.size(), maximum.size(), Joystick.axes.size()}); ++i) {
        minimum[i] = Joystick.axes[i].minimum;
        center[i] = Joystick.axes[i].center;
        maximum[i] = Joystick.axes[i].maximum;
    }
}

void joy_set_cal_vals(std::span<const int> minimum, std::span<const int> center, std::span<const int> maximum) {
    // The current value is carried over, as the whole entry is replaced.
    for (size_t i = 0; i < std::min({minimum.size(), center.size(), maximum.size(), Joystick.axes.size()}); ++i)
        Joystick.axes[i] = {Joystick.axes[i].value, minimum[i], center[i], maximum[i]};
}

// The held time goes from fixed-point seconds to ticks, so FIX_ONE becomes 1193180. The counts
// keep only their low 8 bits.
void joy_set_btn_values(int button, bool state, fix time_held, int down_count, int up_count) {
    if (is_index_of(button, joystick))
        joystick[button] = {true, state, fixmuldiv(time_held, TICKS_PER_SECOND, FIX_ONE),
                            static_cast<uint8_t>(down_count), static_cast<uint8_t>(up_count)};
}

void joy_axis_handler(const SDL_JoyAxisEvent& event) {
    const joystick_device* device = device_of(event.which);
    // Compares with the limited count, so an axis past the eighth cannot land in the next device's
    // run.
    if (device && event.axis < device->n_axes)
        Joystick.axes[device->first_axis + event.axis].value = event.value;
}

void joy_button_handler(const SDL_JoyButtonEvent& event) {
    const joystick_device* device = device_of(event.which);
    if (device && event.button < device->n_buttons)
        set_button(device->first_button + event.button, event.state == SDL_PRESSED);
}

// An event carries the whole position of the hat, so each direction is compared with its stored
// state and only changes count. From up (1) to up and right (3), only right is pressed; back at
// the centre (0), both are released.
void joy_hat_handler(const SDL_JoyHatEvent& event) {
    const joystick_device* device = device_of(event.which);
    if (!device || event.hat >= device->n_hats)
        return;
    for (int direction = 0; direction < HAT_DIRECTIONS; ++direction) {
        // Hat 1, direction 2 is the seventh of the run, at first_hat_button + 6.
        const int number = device->first_hat_button + event.hat * HAT_DIRECTIONS + direction;
        const bool down = event.value & (1 << direction);
        // The range check must come first, because it guards the index.
        if (number < Joystick.n_buttons && Joystick.buttons[number].state != down)
            set_button(number, down);
    }
}
