// A clock that moves only when the game sleeps or a test moves it, so that a minute of play takes a moment.
#pragma once

#include <cstdint>
#include <functional>

// Replaces the system's clock for the rest of the process and starts the game's timer at 0.
void use_virtual_clock();

void advance_clock(int milliseconds);
int64_t virtual_milliseconds();

// Called after every millisecond that the game sleeps.
void on_virtual_sleep(std::function<void()> function);
