// Turning the sides of a segment into lit, textured polygons.
#pragma once

#include "core/fix.h"

extern fix flash_scale; // scales the static light once the reactor is destroyed

void flash_frame(); // once a frame: swings flash_scale during the countdown

// The segment's vertices must be rotated.
void render_side(int segnum, int sidenum);
