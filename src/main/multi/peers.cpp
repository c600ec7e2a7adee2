/*
 * Answers questions about players, their ships and object numbers, checking indexes before use so
 * that callers can pass numbers taken from messages.
 */
#include "main/multi/peers.h"

#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "net/protocol/admission.h"
#include "net/protocol/roster.h"

bool is_game_master(int player) { return is_network_game() ? network_whois_master() == player : player == 0; }

object* ship_of(int player) {
    if (!in_range(player, NumNetPlayerPositions) || !is_valid_object(Players[player].object_num))
        return nullptr;
    object& ship = Objects[Players[player].object_num];
    return ship.type == OBJECT_TYPE_PLAYER || ship.type == OBJECT_TYPE_GHOST ? &ship : nullptr;
}

// Another kind of object may have an id that equals a player number; the address comparison rules
// it out.
int pilot_of(const object& obj) { return ship_of(obj.id) == &obj ? obj.id : -1; }

object* object_of_type(int objnum, ObjectType type) {
    return in_range(objnum, Highest_object_index + 1) && Objects[objnum].type == type ? &Objects[objnum] : nullptr;
}

void restart_object_transfer(int changed_objnum) {
    if (Network_send_objects && network_objnum_is_past(changed_objnum))
        restart_object_transfer();
}

void restart_object_transfer() {
    if (Network_send_objects)
        Network_send_objnum = RESTART_OBJECT_TRANSFER;
}

// With a span of 3 and since at 10, a clock at 13 is not yet enough but 13.5 is; a clock at 2
// counts as elapsed too.
bool has_elapsed(fix since, fix span) { return GameTime - since > span || GameTime < since; }
