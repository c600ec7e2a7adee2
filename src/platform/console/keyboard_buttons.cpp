#include "platform/keyboard_buttons.h"

// The console has the real buttons.
void translate_key_to_button(SDL_Event&) {}
