// On a desktop the keyboard stands in for the console's buttons.
#pragma once

union SDL_Event;

// Rewrites a key event as the button event that it stands for. Leaves any other event as it is.
void translate_key_to_button(SDL_Event& event);
