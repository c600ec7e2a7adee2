// Object numbers between peers. An object made during play has a different number on each machine, so messages name
// it by its number on the machine that made it, its owner. Objects that come with the level are numbered alike
// everywhere and have no owner.
#pragma once

#include "main/game/player.h"
#include "main/world/object.h"

#include <array>
#include <cstdint>

constexpr int8_t NO_OWNER = -1;

// An object as messages name it; the fields are in wire order.
struct RemoteObject {
    int16_t number = -1;
    int8_t owner = NO_OWNER;
};

template <class Stream> void fields(Stream& s, RemoteObject& remote) { s(remote.number, remote.owner); }

extern std::array<std::array<int16_t, MAX_OBJECTS>, MAX_PLAYERS> remote_to_local;
extern std::array<int16_t, MAX_OBJECTS> local_to_remote;
extern std::array<int8_t, MAX_OBJECTS> object_owner;

void reset_network_objects(); // forgets every mapping: a level was loaded

RemoteObject objnum_local_to_remote(int objnum);

// -1 when not mapped. Without a player as owner the number comes back as it is, so the caller must still check it.
int objnum_remote_to_local(int remote_objnum, int owner);

// Both ignore numbers that lie outside the tables.
void map_objnum_local_to_remote(int objnum, int remote_objnum, int owner); // made here on another player's behalf
void map_objnum_local_to_local(int objnum);                                // made here by the local player
