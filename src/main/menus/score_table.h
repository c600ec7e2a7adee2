// The table of high scores and its file, korvane.hi.
#pragma once

#include "main/game/player.h"

constexpr int MAX_HIGH_SCORES = 10;

struct score_entry {
    char name[CALLSIGN_LEN + 1]; // empty: free
    int32_t score;
    int8_t starting_level, ending_level; // negative for secret levels
    int8_t difficulty;
    int16_t kill_percent, hostage_percent;
    int32_t seconds;
};

struct score_table {
    char saying[50];
    std::array<score_entry, MAX_HIGH_SCORES> entries; // best first
};

// A missing file gives the default table, a damaged one an empty table.
score_table scores_read();
// Shows a message box when it fails.
void scores_write(const score_table& table);
void scores_reset();

// The local player's result.
score_entry scores_fill_struct();
