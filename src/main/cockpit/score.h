// The player's score, the extra lives it earns, and the points that show for a moment when they are won.
#pragma once

#include "core/fix.h"

constexpr int EXTRA_LIFE_SCORE = 50000;

extern int score_display; // points won lately
extern fix score_time;    // how much longer they show

void add_points_to_score(int points);

// For the end of a level: no display, no flash and no message.
void add_bonus_points_to_score(int points);
