// The packets that hand the level's objects to a player who joins late, and what that player makes of them. A transfer
// is an opening entry, the objects that keep their numbers, those that belong to other players, and a closing entry.
#pragma once

#include "main/multi/object_map.h"
#include "main/world/object_image.h"
#include "net/protocol/wire.h"

#include <bit>

// In place of an object number.
constexpr int16_t TRANSFER_OPENS = -1;  // `owner` is the joiner's player number
constexpr int16_t TRANSFER_CLOSES = -2; // `remote_number` is the number of objects sent

// The image of the object follows, except in the opening and the closing entry.
struct TransferEntry {
    int16_t objnum; // at the sender
    int8_t owner;
    int16_t remote_number; // at the owner
};

template <class Stream> void fields(Stream& s, TransferEntry& e) { s(e.objnum, e.owner, e.remote_number); }

// Puts an image whose fields are in this machine's byte order into that of the wire, which on every target is the same.
inline void swap_object(object_image&) { static_assert(std::endian::native == std::endian::little); }

// Shots and explosions are too short-lived to be worth sending.
bool is_transferred_type(int object_type);

void network_read_object_packet(PacketBytes packet);

// On the joiner, before it asks to be let in.
void network_expect_object_transfer();
// On the joiner, when the sync comes: false when objects came without their opening entry, so that the sync must wait
// for a transfer that is whole.
bool network_object_transfer_is_usable();
// On the joiner, while it waits: ends the wait when it has asked again for its objects and no transfer has come.
void network_give_up_on_a_silent_master();
// On the joiner: how many transfers have failed their check since it last asked to be let in.
int network_failed_object_transfers();
