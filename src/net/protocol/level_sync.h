// The start of a level: each player asks the master for the sync, and the master sends it once all have asked.
#pragma once

#include "net/protocol/records.h"

#include <span>

// Run after each level is loaded. Throws LeaveGame when the game cannot go on.
void network_level_sync();

// On the master: a player is ready for the level.
void network_process_request(const sequence_packet& request);

// On the master: brings `Netgame` up to date as a sync, and sends it to one player.
void network_prepare_sync();
void network_send_sync_to(int player_num);

void network_read_sync_packet(std::span<const uint8_t> packet);
