// The state of the 256 keys and the buffer of typed ones, driven by the console's buttons. Queries pump events first.
#pragma once

#include "core/fix.h"
#include "platform/key_codes.h"

#include <array>

struct SDL_JoyButtonEvent;

constexpr uint8_t NO_ASCII = 255;
constexpr int NO_BUTTON = -1;

struct key_props {
    const char* name = "";
    uint8_t ascii = NO_ASCII;
    uint8_t shifted = NO_ASCII;
    int button = NO_BUTTON; // one button may drive several keys
};

extern const std::array<key_props, NUM_KEYS> key_properties;
extern const std::array<const char*, NUM_KEYS> key_text;

extern std::array<bool, NUM_KEYS> keyd_pressed;
extern int keyd_last_pressed, keyd_last_released;
extern fix keyd_time_when_last_pressed;
extern bool keyd_repeat, keyd_buffer_type; // neither has an effect: repeat counts button events, not time

void key_init();
void key_close();
// Empties the buffer. A key that is held counts as up until it is pressed again.
void key_flush();

void key_handler(const SDL_JoyButtonEvent& event);
// Presses or releases one key, whether or not a button drives it.
void key_set_state(int code, bool down);

// Buffered codes carry the KEY_SHIFTED family of flags. 0 means that the buffer is empty.
bool key_checkch();
int key_peekkey();
int key_inkey(); // sleeps a millisecond when there is none
int key_inkey_time(fix& time_typed);
int key_getch(); // waits for one
// As key_inkey, but a press of a button that drives several keys comes as one code: the last that it queued, flags and
// all (Esc for Start, Enter for B, Alt+Tab for Select). The front end reads keys so, and one press is one action there.
int key_inkey_press();

int key_get_shift_status();
uint8_t key_to_ascii(int code); // or NO_ASCII

// Each reports what has happened since it was last asked about that key.
fix key_down_time(int code);
int key_down_count(int code);
int key_up_count(int code);

// The key names are constant here, so there is nothing to build.
constexpr int key_buid_key_text(int value) { return value; }
