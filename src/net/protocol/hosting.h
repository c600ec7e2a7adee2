// Setting up a network game and gathering its players.
#pragma once

#include "net/protocol/records.h"

void network_start_game();

// Join requests and quit notices that arrive while the game is forming.
void network_add_player(const sequence_packet& request);
void network_remove_player(const sequence_packet& notice);

// Takes a player out of a game that is forming; the later ones move up.
void network_close_slot(int slot);

// Turns away everybody who has joined and takes the game off the lists.
void network_abort_game();
