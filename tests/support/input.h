// Feeds the game its options and input.
#pragma once

#include "platform/buttons.h"
#include "platform/key_codes.h"

#include <vector>

// The command line, without the program's name.
void set_arguments(std::vector<const char*> words);

// Starts the platform layer under the virtual clock, with no serial port or joystick.
void start_platform(std::vector<const char*> more_words = {});

// Console buttons go through SDL's queue, as the real ones do.
void press_button(int button);
void release_button(int button);
void tap_button(int button);

// For what no button gives. The code may carry the KEY_SHIFTED family of flags.
void press_key(int code);
void release_key(int code);
void tap_key(int code);
