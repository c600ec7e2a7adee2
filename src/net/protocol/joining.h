// The way into somebody else's network game, and the way out of any.
#pragma once

#include "net/protocol/records.h"

// Shows the game list until a game has been joined or the player gives up.
void network_join_game();

// Joins that game and starts its level, or says why not and returns false.
bool network_do_join_game(const netgame_info& game);

bool can_join_netgame(const netgame_info& game);

// Sets Game_mode for a NetgameMode.
void network_set_game_mode(int mode);

// Asks the UDP host at a typed "address" or "address:port" for its game and offers to join it. Returns 1 when it was
// joined, 0 when not, and -1 when the host could not be reached.
int ip_connect_manual(const char* address);

void network_leave_game();

// True while network_leave_game() runs.
bool network_is_leaving();
