// Moves a game from level to level: starting, finishing, dying and game over.
#pragma once

#include "core/fix.h"

extern int Current_level_num; // secret levels are negative
extern int Next_level_num;
extern fix time_out_value; // when the end-of-level screen closes by itself

const char* get_level_file(int level);

// Sets the modes for a game alone, as player 0.
void enter_single_player_game();
void StartNewGame(int level);
// Goes on with the player record that the caller has put in place.
void ResumeSavedGame(int level);
// Replacement data and briefing, then StartNewLevelSub.
void StartNewLevel(int level);
void StartNewLevelSub(int level, bool page_in);
// Reads the level's replacement data behind a "loading" box. Every way into a level must do this first.
void load_level_replacements(int level);
// Reads the level without touching the local player's record.
void LoadLevel(int level);
// Places the ship and starts play in the loaded level.
void StartLevel(bool random_start);

// These three throw LeaveGame when the game is over.
void PlayerFinishedLevel(bool secret);
void DoPlayerDead();
[[noreturn]] void DoGameOver();

// Starts the next level. Returns true when there is none and the mission has ended.
bool AdvanceLevel(bool secret);
void DoEndLevelScoreGlitz(bool network);
void died_in_mine_message();

void set_sound_sources();

struct object;
void copy_defaults_to_robot(object& robot);
void copy_defaults_to_robot_all();
