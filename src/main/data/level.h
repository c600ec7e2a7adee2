// Level files: a header, the mine (vertices and segments) and the game data (objects, walls, triggers, makers).
#pragma once

constexpr int LEVEL_NAME_SIZE = 36;
constexpr int LEVEL_PALETTE_SIZE = 8;

extern char Current_level_name[LEVEL_NAME_SIZE]; // the title stored in the level file
extern char Level_palette[LEVEL_PALETTE_SIZE];   // named by newer files; the game has only one

extern int Gamesave_num_players;    // player starts in the level file
extern int Gamesave_num_org_robots; // robots in the level file

// Replaces the mine and everything in it. Returns 0, or 1 for a file that is refused, after which the world is
// unusable. A missing file is fatal.
int load_level(const char* file_name);

// Why load_level refused the last file it refused, such as "too many segments (901; at most 900)".
const char* level_refusal();

// Wraps a texture number that the game data does not have.
int convert_tmap(int texture);
