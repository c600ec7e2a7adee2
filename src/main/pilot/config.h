// The machine-wide settings of korvane.cfg, and the pilot's choice of controls.
#pragma once

#include <cstdint>

enum InputDevice : uint8_t {
    CONTROL_KEYBOARD = 0,
    CONTROL_JOYSTICK = 1,
    CONTROL_FLIGHT_STICK = 2,
    CONTROL_HAT_STICK = 3, // its four-way hat arrives on an axis
    CONTROL_GAMEPAD = 4,
    CONTROL_MOUSE = 5,
    CONTROL_MOTION_MOUSE = 6, // reports a position rather than motion
    CONTROL_JOYSTICK_AND_MOUSE = 8,
};

constexpr int MAX_VOLUME_SETTING = 8;
constexpr int DIGI_VOLUME_STEP = 4096; // mixer units to a step of the setting
constexpr int MIDI_VOLUME_STEP = 16;
constexpr int DEFAULT_SENSITIVITY = 8; // in eighths

extern uint8_t Config_digi_volume, Config_midi_volume;
extern bool Config_channels_reversed;
extern int Config_digi_type, Config_vr_type, Config_vr_tracking;
extern char config_last_player[9];
extern char config_last_mission[22];

// Stored with the pilot.
extern uint8_t Config_control_type; // an InputDevice
extern uint8_t Config_mouse_sensitivity, Config_joystick_sensitivity;

inline bool controls_use_joystick() {
    return Config_control_type == CONTROL_JOYSTICK || Config_control_type == CONTROL_JOYSTICK_AND_MOUSE;
}
inline bool controls_use_mouse() {
    return Config_control_type == CONTROL_MOUSE || Config_control_type == CONTROL_JOYSTICK_AND_MOUSE;
}
// The four kinds of stick and pad.
inline bool is_stick_control(int type) { return type >= CONTROL_JOYSTICK && type <= CONTROL_GAMEPAD; }
// Whether the game can read controls of this type.
inline bool is_control_type(int type) {
    return (type >= CONTROL_KEYBOARD && type <= CONTROL_MOTION_MOUSE) || type == CONTROL_JOYSTICK_AND_MOUSE;
}

// Leave `apply_volumes` off until the options are known: setting a volume starts the music thread.
void ReadConfigFile(bool apply_volumes);
void WriteConfigFile();

// 0 when the directory exists or was made; otherwise -1, after a line on standard error.
int check_and_create_dir(const char* path);
