/*
 * Brings up SDL video first, then the input devices and the clock, leaving out the mouse, joystick
 * or serial port when its switch is given.
 */
#include "platform/startup.h"

#include "core/args.h"
#include "core/error.h"
#include "platform/host.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/timer.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

bool Kaldero_verbose;

namespace {

void sdl_close() { SDL_Quit(); }

} // namespace

void arch_sdl_init() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        Error("SDL library initialisation failed: %s.", SDL_GetError());
    if (!FindArg("-nomouse"))
        kv_mouse_init();
    // Exit handlers run in reverse order of registration, so SDL_Quit comes after those of
    // anything started later.
    std::atexit(sdl_close);
}

void arch_init() {
    arch_sdl_init();
    if (!FindArg("-nojoystick")) {
        if (Kaldero_verbose)
            std::printf("\n%s", host_joystick_progress_text());
        joy_init();
    }
    if (!FindArg("-noserial"))
        host_open_serial_port();
    timer_init();
    key_init();
}

const char* getClipboardText() { return nullptr; }
