// Saving and restoring a multiplayer game on all machines at once. No key leads here and the saved-game code refuses
// multiplayer games, so a save writes nothing and a restore ends the game; peers may still ask for either.
#pragma once

#include <cstdint>

void multi_initiate_save_game();
void multi_initiate_restore_game();

void multi_save_game(int slot, int32_t game_id, const char* description);
void multi_restore_game(int slot, int32_t game_id); // throws LeaveGame when the slot does not hold that game
