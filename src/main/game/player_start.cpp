/*
 * Gathers the start markers of a level into Player_init and puts the local ship into one of them.
 * gameseq_init_network_players has to run first, since removing spare ships and choosing a random
 * start both rely on the slots and the count it leaves. ConsoleObject must match the object number
 * in the local player's record, and verify_console_object restores that link after the record
 * changes.
 */
#include "main/game/player_start.h"

#include "core/error.h"
#include "core/random.h"
#include "main/game/controls.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/multi/ships.h"
#include "main/render/render.h"
#include "main/weapons/explosion.h"
#include "main/weapons/vclip.h"
#include "main/world/object.h"
#include "main/world/segment_search.h"
#include "main/world/wall.h"
#include "sound/effects.h"

#include <ctime>

std::array<player_start, MAX_PLAYERS> Player_init;
int NumNetPlayerPositions = -1;
bool Do_appearance_effect = false;

namespace {

constexpr int RANDOM_START_TRIES = 16;
constexpr fix SAFE_START_DISTANCE = 200_fx;
constexpr int START_SEARCH_DEPTH = 5;
constexpr fix flash_dist = 0.9_fx; // of the ship's radius, in front of a player who watches his own arrival

bool is_start_marker(const object& obj) {
    return obj.type == OBJECT_TYPE_PLAYER || obj.type == OBJECT_TYPE_GHOST || obj.type == OBJECT_TYPE_COOP_START;
}

// A co-operative game uses the first start and the ones made for it; every other game uses the ordinary ones.
bool is_start_in_use(const object& marker, int starts_found) {
    // A full table refuses further markers, which keeps the index in range for Player_init.
    if (starts_found == MAX_PLAYERS)
        return false;
    if (is_cooperative())
        return starts_found == 0 || marker.type == OBJECT_TYPE_COOP_START;
    return marker.type != OBJECT_TYPE_COOP_START;
}

// With no opponent in reach the answer is FIX_MAX, so the start counts as far enough away.
fix distance_to_nearest_opponent(const player_start& start) {
    fix nearest = FIX_MAX;
    for (int i = 0; i < N_players; ++i) {
        const object& ship = Objects[Players[i].object_num];
        if (i == Player_num || ship.type != OBJECT_TYPE_PLAYER)
            continue;
        const fix distance =
            find_connected_distance(ship.pos, ship.segnum, start.pos, start.segnum, START_SEARCH_DEPTH, DOORWAY_FLY);
        // A negative distance means no usable path was found and must not pass for the nearest.
        if (distance >= 0 && distance < nearest)
            nearest = distance;
    }
    return nearest;
}

const player_start& choose_random_start() {
    kv_srand(static_cast<uint32_t>(std::clock()));
    // The sixteenth pick is taken whatever its distance, so the loop ends even when opponents
    // crowd the starts.
    for (int tries = 1;; ++tries) {
        // The remainder needs at least one slot, which gameseq_init_network_players insists on.
        const player_start& start = Player_init[kv_rand() % NumNetPlayerPositions];
        if (tries == RANDOM_START_TRIES || distance_to_nearest_opponent(start) >= SAFE_START_DISTANCE)
            return start;
    }
}

void move_ship_to(const player_start& start) {
    ConsoleObject->pos = start.pos;
    ConsoleObject->orient = start.orient;
    // Setting the position alone would leave the ship listed in its old segment.
    obj_relink(object_number(*ConsoleObject), start.segnum);
}

} // namespace

void gameseq_init_network_players() {
    ConsoleObject = &Objects[0];
    int found = 0;
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        object& obj = Objects[objnum];
        if (!is_start_marker(obj))
            continue;
        if (!is_start_in_use(obj, found)) {
            obj_delete(objnum);
            continue;
        }
        obj.type = OBJECT_TYPE_PLAYER;
        // Numbers follow the accepted markers, not the objects: markers kept at objects 0, 3 and 7
        // become players 0, 1 and 2.
        obj.id = static_cast<uint8_t>(found);
        Player_init[found] = {obj.pos, obj.orient, obj.segnum};
        Players[found].object_num = objnum;
        ++found;
    }
    if (found == 0)
        Error("Level %d has no start for a player", Current_level_num);
    NumNetPlayerPositions = found;
}

void gameseq_remove_unused_players() {
    for (int i = 0; i < NumNetPlayerPositions; ++i) {
        // Alone, the player keeps slot 0 and the other ships are deleted. In multiplayer the slots
        // of players who left, and those beyond N_players, are made ghosts and keep their objects.
        if (!is_multiplayer()) {
            if (i > 0)
                obj_delete(Players[i].object_num);
        } else if (Players[i].connected == CONNECT_GONE || i >= N_players) {
            multi_make_player_ghost(i);
        }
    }
}

void InitPlayerObject() {
    Players[0] = local_player();
    Player_num = 0;
    // This follows the copy because the copied record brings its old object number along.
    Players[0].object_num = 0;

    ConsoleObject = &Objects[0];
    ConsoleObject->type = OBJECT_TYPE_PLAYER;
    ConsoleObject->id = 0;
    ConsoleObject->control_type = CONTROL_TYPE_FLYING;
    ConsoleObject->movement_type = MOVEMENT_TYPE_PHYSICS;
}

void InitPlayerPosition(bool random_start) {
    // At the start of an anarchy level the master has dealt out the places.
    if (!is_anarchy())
        move_ship_to(Player_init[Player_num]);
    else if (random_start)
        move_ship_to(choose_random_start());
    // Both resets also run when an anarchy start without random_start leaves the ship where it is.
    reset_player_object();
    reset_cruise();
}

// Needed after the player's record or the objects are replaced, as when a saved level is read.
void verify_console_object() { ConsoleObject = &Objects[local_player().object_num]; }

void create_player_appearance_effect(const object& ship) {
    vms_vector position = ship.pos;
    // For a ship of size 10 the effect moves 9 units ahead of the viewer's eye.
    if (&ship == Viewer)
        position += ship.orient.forward * fixmul(ship.size, flash_dist);

    object* effect = object_create_explosion(ship.segnum, position, ship.size, VCLIP_PLAYER_APPEARANCE);
    // Without an effect object there is nothing to carry the sound, so both are dropped.
    if (!effect)
        return;
    effect->orient = ship.orient;
    if (const int sound = Vclip[VCLIP_PLAYER_APPEARANCE].sound; sound >= 0)
        digi_link_sound_to_object(sound, object_number(*effect), false, FIX_ONE);
}
