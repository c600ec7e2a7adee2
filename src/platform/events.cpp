/*
 * Empties SDL's queue on each poll, passing console buttons to key_handler and a quit to
 * quit_request.
 */
#include "platform/events.h"

#include "platform/buttons.h"
#include "platform/host.h"
#include "platform/keyboard_buttons.h"
#include "platform/keys.h"

#include <SDL.h>

namespace {

void (*event_source)();

} // namespace

void event_poll() {
    // Runs before the queue is read, so events that the source pushes are handled in this same
    // poll.
    if (event_source)
        event_source();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Has to precede the switch, because it may change the event's type.
        translate_key_to_button(event);
        switch (event.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (event.jbutton.button < NUM_CONSOLE_BUTTONS)
                key_handler(event.jbutton);
            break;
        case SDL_QUIT: quit_request(); break;
        default: break;
        }
    }
}

void event_set_source(void (*source)()) { event_source = source; }
