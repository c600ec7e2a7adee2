// One run of the game, from the moment Function_mode asks for it until a LeaveGame ends it, and its frame.
#pragma once

// Requests from the in-game keys, served between frames.
extern bool Automap_flag;
extern bool Config_menu_flag;

// Once, at program start; close_game runs at exit.
void init_game();
void close_game();

void game();
void GameLoop(bool render, bool read_controls);

// Collects the powerups of the ship's segment at twice the touching distance.
void powerup_grab_cheat_all();

// The warning handler while a game runs.
void game_show_warning(const char* text);
