/*
 * Feeds input by two routes: buttons become SDL events that wait in the queue until it is polled,
 * while keys change the keyboard state at once. The platform start-up sets the arguments and the
 * virtual clock before the platform layer runs, so that it sees both from the beginning.
 */
#include "support/input.h"

#include "core/args.h"
#include "platform/keys.h"
#include "platform/startup.h"
#include "support/virtual_clock.h"

#include <SDL.h>
#include <utility>

namespace {

void push_button(int button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

void set_key(int code, bool down) {
    constexpr std::pair<int, int> MODIFIERS[] = {
        {KEY_SHIFTED, KEY_LSHIFT}, {KEY_ALTED, KEY_LALT}, {KEY_CTRLED, KEY_LCTRL}, {KEY_WITH_DELETE, KEY_DELETE}};
    // Each flag becomes a real modifier key: KEY_SHIFTED holds down the left shift. The same code
    // must be given on release, or the modifier stays down.
    for (const auto& [flag, modifier] : MODIFIERS)
        if (code & flag)
            keyd_pressed[modifier] = down; // held, but not typed
    key_set_state(code & KEY_CODE_MASK, down);
}

} // namespace

void set_arguments(std::vector<const char*> words) {
    words.insert(words.begin(), "korvane");
    InitArgs(static_cast<int>(words.size()), words.data());
}

void start_platform(std::vector<const char*> more_words) {
    more_words.insert(more_words.end(), {"-noserial", "-nojoystick"});
    set_arguments(more_words);
    use_virtual_clock();
    arch_init();
}

void press_button(int button) { push_button(button, true); }
void release_button(int button) { push_button(button, false); }

void tap_button(int button) {
    press_button(button);
    release_button(button);
}

void press_key(int code) { set_key(code, true); }
void release_key(int code) { set_key(code, false); }

void tap_key(int code) {
    press_key(code);
    release_key(code);
}
