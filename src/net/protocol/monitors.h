// Tells a player who joins late which monitors have been shot out, in one bit for each of the level's first 32.
#pragma once

#include <cstdint>

uint32_t network_create_monitor_vector();

// On a level just loaded, whose monitors are all whole.
void network_process_monitor_vector(uint32_t blown);
