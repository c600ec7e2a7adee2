// The SDL joysticks, with all their axes and buttons numbered in one list. The event pump turns the console's buttons
// into keys and feeds none of the handlers here, so the readers report rest. A number outside a table reads as 0.
#pragma once

#include "core/fix.h"

#include <array>
#include <span>
#include <string>

struct SDL_JoyAxisEvent;
struct SDL_JoyButtonEvent;
struct SDL_JoyHatEvent;

constexpr int JOY_MAX_AXES = 24;
constexpr int JOY_MAX_BUTTONS = 96; // a hat counts as four

extern bool joy_present;
extern int num_joysticks;
extern int joy_num_axes;
extern int joy_deadzone;
extern int gp2xJoyButtons; // as the last device opened reports them

// Names for the binding screens; empty beyond the last.
extern std::array<std::string, JOY_MAX_AXES> joyaxis_text;
extern std::array<std::string, JOY_MAX_BUTTONS> joybutton_text;

bool joy_init();
void joy_close();
void joy_flush();

// Fills `values` and returns a bit for each of the first eight axes that is off centre.
uint8_t joystick_read_raw_axis(std::span<int> values);
// From SDL's range to -128..127, with the dead zone applied.
int joy_get_scaled_reading(int raw);
void joy_get_pos(int& x, int& y);

constexpr int joy_get_btns() { return 0; }
bool joy_get_button_state(int button);
int joy_get_button_down_cnt(int button);  // since the last call
fix joy_get_button_down_time(int button); // likewise; 0 while the button is up

// As many axes as the arrays hold.
void joy_get_cal_vals(std::span<int> minimum, std::span<int> center, std::span<int> maximum);
void joy_set_cal_vals(std::span<const int> minimum, std::span<const int> center, std::span<const int> maximum);

constexpr void joy_set_slow_reading(int) {}
// Notes a button of a decoded four-way hat. The readers above do not see it.
void joy_set_btn_values(int button, bool state, fix time_held, int down_count, int up_count);

void joy_axis_handler(const SDL_JoyAxisEvent& event);
void joy_button_handler(const SDL_JoyButtonEvent& event);
void joy_hat_handler(const SDL_JoyHatEvent& event);
