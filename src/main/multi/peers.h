// The small questions that the multiplayer code keeps asking about players and about the objects that peers name.
#pragma once

#include "core/bounds.h"
#include "main/game/player.h"
#include "main/multi/object_map.h"
#include "main/world/object.h"

// Another player of this game, connected or not.
inline bool is_peer(int player) { return in_range(player, N_players) && player != Player_num; }

inline bool is_connected_peer(int player) { return is_peer(player) && Players[player].connected != CONNECT_GONE; }

template <class Action> void for_each_connected_peer(Action action) {
    for (int player = 0; player < N_players; player++)
        if (is_connected_peer(player))
            action(player);
}

bool is_game_master(int player);

inline object& local_ship() { return Objects[local_player().object_num]; }

// The player's ship or ghost; null for a slot that has none in this level.
object* ship_of(int player);

// Whose ship or ghost this is; -1 for any other object.
int pilot_of(const object& obj);

// Null unless the number is that of an object of this type.
object* object_of_type(int objnum, ObjectType type);

inline int local_number(RemoteObject remote) { return objnum_remote_to_local(remote.number, remote.owner); }

// A player who is joining must not miss a change to an object: the transfer starts again if it has already sent that
// object, or, without a number, in any case.
void restart_object_transfer(int changed_objnum);
void restart_object_transfer();

// Whether more than `span` of game time lies behind `since`. The clock starts again with each level, so a moment that
// seems still to come belongs to an earlier level, and is long past.
bool has_elapsed(fix since, fix span);
