/*
 * Rewrites key events in place as joystick button events, using a table in which several keys may
 * share a button. Each key remembers whether it is held, and a button is down while at least one
 * of its keys is. An event is rewritten only when that changes the button; otherwise it remains a
 * key event, which the event pump drops.
 */
#include "platform/keyboard_buttons.h"

#include "platform/buttons.h"

#include <SDL.h>
#include <algorithm>
#include <iterator>

namespace {

struct Binding {
    SDLKey key;
    ConsoleButton button;
    bool held = false;
};

Binding bindings[] = {
    {SDLK_UP, BUTTON_UP},
    {SDLK_LEFT, BUTTON_LEFT},
    {SDLK_DOWN, BUTTON_DOWN},
    {SDLK_RIGHT, BUTTON_RIGHT},
    {SDLK_KP7, BUTTON_UP_LEFT},
    {SDLK_KP1, BUTTON_DOWN_LEFT},
    {SDLK_KP3, BUTTON_DOWN_RIGHT},
    {SDLK_KP9, BUTTON_UP_RIGHT},
    {SDLK_ESCAPE, BUTTON_START},
    {SDLK_TAB, BUTTON_SELECT},
    {SDLK_LALT, BUTTON_SELECT},
    {SDLK_r, BUTTON_R},
    {SDLK_SPACE, BUTTON_R},
    {SDLK_LCTRL, BUTTON_R},
    {SDLK_l, BUTTON_L},
    {SDLK_a, BUTTON_A},
    {SDLK_RETURN, BUTTON_B},
    {SDLK_y, BUTTON_Y},
    {SDLK_w, BUTTON_Y},
    {SDLK_x, BUTTON_X},
    {SDLK_s, BUTTON_X},
    {SDLK_EQUALS, BUTTON_VOLUME_UP},
    {SDLK_MINUS, BUTTON_VOLUME_DOWN},
};

bool is_down(ConsoleButton button) {
    return std::ranges::any_of(bindings, [&](const Binding& b) { return b.button == button && b.held; });
}

} // namespace

void translate_key_to_button(SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return;
    // The first match wins, so a key can drive only one button.
    Binding* binding = std::ranges::find(bindings, event.key.keysym.sym, &Binding::key);
    if (binding == std::end(bindings))
        return;

    // Only a change of the button counts: not auto-repeat, and not a second key of a button that is down.
    const bool was_down = is_down(binding->button);
    // The button's old state has to be taken before this. With Space held, pressing and releasing
    // R changes nothing, as both drive BUTTON_R; releasing Space then sends the button up.
    binding->held = event.type == SDL_KEYDOWN;
    if (is_down(binding->button) == was_down)
        return;
    // SDL_Event is a union, so this overwrites the key data. The values come from the binding, not
    // from the event.
    event.jbutton = {.type = static_cast<Uint8>(binding->held ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP),
                     .which = 0,
                     .button = static_cast<Uint8>(binding->button),
                     .state = static_cast<Uint8>(binding->held ? SDL_PRESSED : SDL_RELEASED)};
}
