// The chosen pilot's binary file: levels reached, saved positions, chat macros and bindings.
// Functions that return an int give 0, a system error number, or PLAYER_FILE_REFUSED.
#pragma once

#include <array>

constexpr int PLAYER_FILE_REFUSED = -1;
constexpr int NUM_SAVED_POSITIONS = 10;
constexpr int SAVED_POSITION_NAME_LEN = 25;

extern int Player_default_difficulty;
extern bool Default_leveling_on; // stored
extern bool Auto_leveling_on;    // in effect

// Reading also reads the option and statistics files; writing also writes the option and configuration files.
int read_player_file();
int write_player_file();
int update_player_file();

bool player_exists(const char* name);
void set_new_pilot_defaults();

// Of the current mission.
int get_highest_level();
int set_highest_level(int level);

// The saved positions inside the pilot file. Reading the file turns them into saved games.
void init_game_list();
// Returns how many are in use, or -1; a free position has an empty description.
int get_game_list(std::array<const char*, NUM_SAVED_POSITIONS>* descriptions);
int save_player_game(int slot, const char* description);
int load_player_game(int slot);
