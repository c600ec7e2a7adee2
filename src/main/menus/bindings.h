// What each key, button and axis does. The settings are what the pilot's files store; the tables are what the
// binding screens show and what the controls are read through.
#pragma once

#include <array>
#include <cstdint>

enum BindingType : uint8_t { BT_KEY, BT_MOUSE_BUTTON, BT_MOUSE_AXIS, BT_JOY_BUTTON, BT_JOY_AXIS, BT_INVERT };

constexpr uint8_t KC_UNBOUND = 255;

struct kc_item {
    int16_t id;
    int16_t x, y;                  // of the label, in 320x200 units
    int16_t label_w, value_w;      // the value box starts at x + label_w
    int16_t up, down, left, right; // the items that the arrow keys lead to
    int16_t label;                 // a text-table entry, or one of the weapon keys' labels past its end
    BindingType type;
    uint8_t value;
};

// Items of kc_keyboard. Each control has a second key in the item after it.
enum KeyboardControl {
    KC_KEY_PITCH_FORWARD = 0,
    KC_KEY_PITCH_BACKWARD = 2,
    KC_KEY_TURN_LEFT = 4,
    KC_KEY_TURN_RIGHT = 6,
    KC_KEY_SLIDE_ON = 8,
    KC_KEY_SLIDE_LEFT = 10,
    KC_KEY_SLIDE_RIGHT = 12,
    KC_KEY_SLIDE_UP = 14,
    KC_KEY_SLIDE_DOWN = 16,
    KC_KEY_BANK_ON = 18,
    KC_KEY_BANK_LEFT = 20,
    KC_KEY_BANK_RIGHT = 22,
    KC_KEY_FIRE_PRIMARY = 24,
    KC_KEY_FIRE_SECONDARY = 26,
    KC_KEY_FIRE_FLARE = 28,
    KC_KEY_ACCELERATE = 30,
    KC_KEY_REVERSE = 32,
    KC_KEY_DROP_BOMB = 34,
    KC_KEY_REAR_VIEW = 36,
    KC_KEY_CRUISE_FASTER = 38,
    KC_KEY_CRUISE_SLOWER = 40,
    KC_KEY_CRUISE_OFF = 42,
    KC_KEY_AUTOMAP = 44,
};

// Items of kc_joystick and kc_mouse. The item after each axis says whether it is inverted.
enum DeviceControl {
    KC_BUTTON_FIRE_PRIMARY = 0,
    KC_BUTTON_FIRE_SECONDARY = 1,
    KC_BUTTON_ACCELERATE = 2,
    KC_BUTTON_REVERSE = 3,
    KC_BUTTON_FIRE_FLARE = 4,
    KC_BUTTON_SLIDE_ON = 5,
    KC_BUTTON_SLIDE_LEFT = 6,
    KC_BUTTON_SLIDE_RIGHT = 7,
    KC_BUTTON_SLIDE_UP = 8,
    KC_BUTTON_SLIDE_DOWN = 9,
    KC_BUTTON_BANK_ON = 10,
    KC_BUTTON_BANK_LEFT = 11,
    KC_BUTTON_BANK_RIGHT = 12,
    KC_AXIS_PITCH = 13,
    KC_AXIS_TURN = 15,
    KC_AXIS_SLIDE_SIDEWAYS = 17,
    KC_AXIS_SLIDE_VERTICAL = 19,
    KC_AXIS_BANK = 21,
    KC_AXIS_THROTTLE = 23,
    KC_BUTTON_REAR_VIEW = 25,
    KC_BUTTON_DROP_BOMB = 26,
};

// Items of kc_q3v: a key, and a joystick button in the item after it.
enum WeaponControl {
    KC_SELECT_PRIMARY = 0,    // five pairs
    KC_SELECT_SECONDARY = 10, // five pairs
    KC_CYCLE_PRIMARY = 20,
    KC_CYCLE_SECONDARY = 22,
    KC_TOGGLE_PRIMARY_AUTOSELECT = 24,
    KC_TOGGLE_SECONDARY_AUTOSELECT = 26,
};

constexpr int NUM_ALL_KEY_CONTROLS = 46;
constexpr int NUM_ALL_OTHER_CONTROLS = 27;
constexpr int NUM_OTHER_CONTROLS = 27;
constexpr int NUM_WEAPON_CONTROLS = 28;

extern std::array<kc_item, NUM_ALL_KEY_CONTROLS> kc_keyboard;
extern std::array<kc_item, NUM_ALL_OTHER_CONTROLS> kc_joystick;
extern std::array<kc_item, NUM_OTHER_CONTROLS> kc_mouse;
extern std::array<kc_item, NUM_WEAPON_CONTROLS> kc_q3v;

constexpr int CONTROL_MAX_TYPES = 7;
constexpr int MAX_CONTROLS = 60;
constexpr int MAX_WEAPON_CONTROLS = 40;

using BindingRow = std::array<uint8_t, MAX_CONTROLS>;
using BindingRows = std::array<BindingRow, CONTROL_MAX_TYPES>; // by control type
using WeaponBindings = std::array<uint8_t, MAX_WEAPON_CONTROLS>;

extern BindingRows kconfig_settings;
extern WeaponBindings kconfig_q3v_settings;
extern const BindingRows default_kconfig_settings;
extern const WeaponBindings default_kconfig_q3v_settings;

// Copies the settings into the tables that the current control type uses, and back.
void kc_set_controls();
void kc_store_controls();

// Resets the settings to the defaults.
void kc_reset_settings();

// Moves firing and thrust to keys that the console's buttons produce; the defaults assume a keyboard.
void kc_use_console_layout();

const char* kc_label(const kc_item& item);
