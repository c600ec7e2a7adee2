/*
 * Translates object numbers between this machine and each object's owner. Mapping an object writes
 * all three tables together, and the two look-ups read them in opposite directions.
 */
#include "main/multi/object_map.h"

#include "core/bounds.h"

std::array<std::array<int16_t, MAX_OBJECTS>, MAX_PLAYERS> remote_to_local;
std::array<int16_t, MAX_OBJECTS> local_to_remote;
std::array<int8_t, MAX_OBJECTS> object_owner;

void reset_network_objects() {
    for (auto& owners_objects : remote_to_local)
        owners_objects.fill(-1);
    local_to_remote.fill(-1);
    object_owner.fill(NO_OWNER);
}

RemoteObject objnum_local_to_remote(int objnum) {
    if (objnum < 0 || objnum > Highest_object_index)
        return {};
    // Without a player as owner the number is the same everywhere and goes out unchanged.
    if (!in_range(object_owner[objnum], N_players))
        return {static_cast<int16_t>(objnum), NO_OWNER};
    return {local_to_remote[objnum], object_owner[objnum]};
}

int objnum_remote_to_local(int remote_objnum, int owner) {
    if (!in_range(owner, N_players))
        return remote_objnum;
    // The number may come from a message, so it is checked before it indexes the table.
    return is_valid_object(remote_objnum) ? remote_to_local[owner][remote_objnum] : -1;
}

void map_objnum_local_to_remote(int objnum, int remote_objnum, int owner) {
    if (!is_valid_object(objnum) || !is_valid_object(remote_objnum) || !in_range(owner, MAX_PLAYERS))
        return;
    local_to_remote[objnum] = static_cast<int16_t>(remote_objnum);
    remote_to_local[owner][remote_objnum] = static_cast<int16_t>(objnum);
    object_owner[objnum] = static_cast<int8_t>(owner);
}

// Object 57 made here by player 2 maps to 57 with owner 2.
void map_objnum_local_to_local(int objnum) { map_objnum_local_to_remote(objnum, objnum, Player_num); }
