// The automap: a wire-frame view of the part of the mine that the player has seen.
#pragma once

extern bool nice_automap; // sleep, rather than spin, between frames

// Runs until the player leaves the map.
void do_automap();

void automap_clear_visited();

// Prints on the screen while the map is shown.
void modex_print_message(int x, int y, const char* text);
