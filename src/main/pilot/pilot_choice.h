// The menus that choose a pilot or create one.
#pragma once

// Returns only once a pilot is chosen and loaded.
void RegisterPlayer();

// False when the user left.
bool MakeNewPlayerFile(bool allow_abort);
bool new_player_config();
