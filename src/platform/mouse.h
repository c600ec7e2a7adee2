// The state of the mouse. The event pump feeds neither handler, so on the console the readers report rest.
#pragma once

#include "core/fix.h"

struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;

constexpr int MOUSE_MAX_BUTTONS = 8;

void kv_mouse_init();
void mouse_flush();

void mouse_get_pos(int& x, int& y);
void mouse_get_pos_z(int& x, int& y, int& z);
void mouse_get_cyberman_pos(int& x, int& y); // no such device is supported: both are left as they are

// The motion since the last call; z is the wheel.
void mouse_get_delta(int& dx, int& dy);
void mouse_get_delta_z(int& dx, int& dy, int& dz);

// Buttons 0 left, 1 right, 2 middle, 3 and 4 the wheel. A number outside the table reads as 0.
int mouse_get_btns(); // a bit for each that is down
bool mouse_button_state(int button);
int mouse_button_down_count(int button); // since the last call
fix mouse_button_down_time(int button);  // likewise

void mouse_button_handler(const SDL_MouseButtonEvent& event);
void mouse_motion_handler(const SDL_MouseMotionEvent& event);
