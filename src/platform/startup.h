// Starts SDL, the input devices and the clock. Each registers its own exit handler.
#pragma once

extern bool Kaldero_verbose; // "-verbose": report the progress of start-up

// A hook that runs before the text table is loaded; this platform needs nothing there.
constexpr int arch_init_start(int value = 0) { return value; }

void arch_init();
void arch_sdl_init();

// Always null: the console has no clipboard.
const char* getClipboardText();
