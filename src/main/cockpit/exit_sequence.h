// The flight out of the mine, which takes over the game's frames from the exit to the end of the level.
#pragma once

#include "core/fix.h"

enum EndlevelPhase : int {
    ENDLEVEL_OFF,
    ENDLEVEL_FLYTHROUGH,   // down the tunnel, seen from the ship
    ENDLEVEL_LOOKING_BACK, // the rest of it, seen from a camera ahead
    ENDLEVEL_OUTSIDE,      // the ship clears the exploding mine
    ENDLEVEL_TURNING,      // and turns towards the station
};
extern int Endlevel_sequence;
extern int cockpit_mode_save; // what Cockpit_mode was when the sequence began

// Once, at start-up.
void init_endlevel();

// Reads the description of the level's outside. The level's mine must be loaded.
void load_endlevel_data(int level_num);

// The player has crossed the exit. Without exit data or a tunnel the level ends, and the next is loaded, in this call.
void start_endlevel_sequence();

void do_endlevel_frame();
void render_endlevel_frame(fix eye_offset);

// Ends the sequence, and the level with it.
void stop_endlevel_sequence();
