/*
 * Keeps the mouse's buttons, position and movement in one record, which the two handlers update
 * from SDL events. The queries pump events first and then read it. Movement, press counts and held
 * times are reset by reading; position and button state are not. event_poll itself passes no mouse
 * events to the handlers.
 */
#include "platform/mouse.h"

#include "core/bounds.h"
#include "platform/events.h"
#include "platform/timer.h"

#include <SDL.h>
#include <array>
#include <utility>

namespace {

constexpr int WHEEL_STEP = 100;

struct mouse_button_info {
    bool pressed;
    fix time_went_down, time_held_down;
    // Reading the down count resets it; the up count only grows until the record is cleared.
    int down_count, up_count;
};

struct mouse_state {
    std::array<mouse_button_info, MOUSE_MAX_BUTTONS> buttons;
    int delta_x, delta_y, delta_z;
    int x, y, z;
};

mouse_state Mouse;

mouse_button_info* current_button(int button) {
    event_poll();
    return is_index_of(button, Mouse.buttons) ? &Mouse.buttons[button] : nullptr;
}

// The wheel acts as a third axis, with a position and a movement like x and y.
void turn_wheel(int amount) {
    Mouse.delta_z += amount;
    Mouse.z += amount;
}

} // namespace

void kv_mouse_init() { Mouse = {}; }

void mouse_flush() {
    // Pumped first, so that what was already waiting is cleared too. The position is then taken
    // from SDL instead of staying at 0.
    event_poll();
    Mouse = {};
    SDL_GetMouseState(&Mouse.x, &Mouse.y);
}

void mouse_get_pos(int& x, int& y) {
    event_poll();
    x = Mouse.x;
    y = Mouse.y;
}

void mouse_get_pos_z(int& x, int& y, int& z) {
    mouse_get_pos(x, y);
    z = Mouse.z;
}

void mouse_get_cyberman_pos(int&, int&) { event_poll(); }

void mouse_get_delta(int& dx, int& dy) {
    event_poll();
    dx = std::exchange(Mouse.delta_x, 0);
    dy = std::exchange(Mouse.delta_y, 0);
}

void mouse_get_delta_z(int& dx, int& dy, int& dz) {
    // This call has pumped the events, so all three values belong to the same poll.
    mouse_get_delta(dx, dy);
    dz = std::exchange(Mouse.delta_z, 0);
}

// Bit n stands for button n in this module's numbering: left (0) and right (1) together give 3.
int mouse_get_btns() {
    event_poll();
    int mask = 0;
    for (int button = 0; button < MOUSE_MAX_BUTTONS; ++button)
        mask |= Mouse.buttons[button].pressed << button;
    return mask;
}

bool mouse_button_state(int button) {
    const mouse_button_info* current = current_button(button);
    return current && current->pressed;
}

int mouse_button_down_count(int button) {
    mouse_button_info* current = current_button(button);
    return current ? std::exchange(current->down_count, 0) : 0;
}

fix mouse_button_down_time(int button) {
    mouse_button_info* current = current_button(button);
    if (!current)
        return 0;
    // A button that is up reports its finished holds; one that is down reports the time since the
    // press or the last call.
    if (!current->pressed)
        return std::exchange(current->time_held_down, 0);
    const fix now = timer_get_fixed_seconds();
    return now - std::exchange(current->time_went_down, now);
}

void mouse_button_handler(const SDL_MouseButtonEvent& event) {
    constexpr int FROM_SDL[MOUSE_MAX_BUTTONS] = {0, 2, 1, 3, 4, 5, 6, 7}; // SDL counts from 1, middle before right
    // SDL numbers outside 1 to 8 are dropped.
    if (!is_index_of(event.button - 1, FROM_SDL))
        return;
    mouse_button_info& button = Mouse.buttons[FROM_SDL[event.button - 1]];
    button.pressed = event.state == SDL_PRESSED;
    // A release adds only the time since the last report, as mouse_button_down_time may have moved
    // the start on.
    if (!button.pressed) {
        button.time_held_down += timer_get_fixed_seconds() - button.time_went_down;
        ++button.up_count;
        return;
    }
    button.time_went_down = timer_get_fixed_seconds();
    ++button.down_count;
    // SDL reports the wheel as buttons, so a notch also counts as a press. Releases have returned
    // above, so each notch moves z by 100 just once.
    if (event.button == SDL_BUTTON_WHEELUP)
        turn_wheel(WHEEL_STEP);
    else if (event.button == SDL_BUTTON_WHEELDOWN)
        turn_wheel(-WHEEL_STEP);
}

void mouse_motion_handler(const SDL_MouseMotionEvent& event) {
    Mouse.delta_x += event.xrel;
    Mouse.delta_y += event.yrel;
    // The position is summed from relative motion, starting from where mouse_flush or
    // kv_mouse_init left it.
    Mouse.x += event.xrel;
    Mouse.y += event.yrel;
}
