// The sky outside the mine: fixed directions above the horizon, drawn as single pixels.
#pragma once

void generate_starfield();

// Needs a started 3D frame, turned to the orientation of the ground.
void draw_stars();
