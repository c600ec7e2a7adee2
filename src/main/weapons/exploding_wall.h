// The second-long shower of fireballs across a blasted wall.
#pragma once

// Forgets all running explosions; needed whenever another mine is loaded.
void init_exploding_walls();

void explode_wall(int segnum, int sidenum);
void do_exploding_wall_frame();
