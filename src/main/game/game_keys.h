// The input step of a frame: the flight controls first, then every typed key.
#pragma once

void ReadControls();

// Returns the key that ended the pause. With allow_leave, Esc also asks to leave the game.
int do_game_pause(bool allow_leave);
void do_show_help();
