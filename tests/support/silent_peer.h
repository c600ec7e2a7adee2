// A second player for the arena, who never answers. What the game sends that player can be read back.
#pragma once

#include "main/multi/messages.h"
#include "main/world/object.h"

#include <vector>

using SentMessage = std::vector<uint8_t>; // its type first

// Turns the arena into a network game with these further GAME_MODE_* bits, and returns the ship of player 1.
object& add_silent_peer(const vms_vector& pos, int game_mode = 0);

// The messages of one type that were sent since the last call for that type, unwrapped if they were insured.
std::vector<SentMessage> messages_sent(NetMessageType type);
