// The briefing before a level and the ending after the last: which pictures and messages belong to which level.
#pragma once

#include <cstdint>

struct briefing_screen {
    const char* picture;
    int8_t level;
    uint8_t message;
    int16_t text_x, text_y, text_w, text_h; // in 320x200 units
};

void do_briefing_screens(int level);

// Shows the ending and returns the program to its menu mode.
void do_end_game();

// The last screen of a level's briefing, or null.
const briefing_screen* get_briefing_screen(int level);
