#include "main/world/player_drops.h"

#include "core/random.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/allowed_powerups.h"
#include "main/multi/events.h"
#include "main/weapons/drops.h"
#include "main/weapons/powerup.h"
#include "main/weapons/powerup_count.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "net/protocol/records.h"

#include <algorithm>

namespace {

// Every machine scatters the drop from this seed, so the order of the draws is part of the protocol.
constexpr unsigned SHARED_DROP_SEED = 5483;

constexpr int MOST_AMMO_BOXES = 3;
constexpr int ROUNDS_COUNTED_INTO_BOXES = 200; // more than this always makes the most boxes

int drop(object& ship, int count, int id) { return call_object_create_egg(ship, count, OBJECT_TYPE_POWERUP, id); }

void drop_missiles(object& ship, int count, int single_id, int pack_id) {
    drop(ship, count / POWERUP_PACK_SIZE, pack_id);
    drop(ship, count % POWERUP_PACK_SIZE, single_id);
}

void drop_vulcan(object& ship, int count, int rounds) {
    if (const int objnum = drop(ship, count, POWERUP_VULCAN); objnum != -1)
        Objects[objnum].powerup_count = is_multiplayer() ? VULCAN_AMMO_IN_CANNON : rounds;
}

// Boxes hold what a dropped cannon does not.
void drop_vulcan_ammo(object& ship, int rounds, bool with_cannon) {
    if (with_cannon)
        rounds = is_multiplayer() ? rounds - VULCAN_AMMO_IN_CANNON : 0;
    if (rounds <= 0)
        return;
    const int boxes = (rounds + VULCAN_AMMO_IN_BOX - 1) / VULCAN_AMMO_IN_BOX;
    drop(ship, rounds <= ROUNDS_COUNTED_INTO_BOXES ? boxes : MOST_AMMO_BOXES, POWERUP_VULCAN_AMMO);
}

// Lowers `count` to `allowed`, leaving a gap in the list of new objects for each powerup held back, since a peer may
// still create it. False when that list is full.
bool hold_back_surplus(int& count, int allowed) {
    for (; count > allowed; --count) {
        if (Net_create_loc >= MAX_NET_CREATE_OBJECTS)
            return false;
        Net_create_objnums[Net_create_loc++] = -1;
    }
    return true;
}

void drop_pow_count(object& ship, const PowerupCounts& carried) {
    const PowerupCounts in_mine = pow_count_level();
    const bool rationed = is_network_game() && is_extended(Netgame);

    for (const int id : player_drop_powerups) {
        int count = carried[id];
        if (rationed && multi_allow_powerup_mask[id] != 0 &&
            !hold_back_surplus(count, std::max(powerup_start_level[id] - in_mine[id], 0)))
            return;
        if (count <= 0)
            continue;

        switch (id) {
        case POWERUP_STANDARD_MISSILE: drop_missiles(ship, count, id, POWERUP_STANDARD_MISSILE_PACK); break;
        case POWERUP_HOMING_MISSILE: drop_missiles(ship, count, id, POWERUP_HOMING_MISSILE_PACK); break;
        case POWERUP_VULCAN: drop_vulcan(ship, count, carried[POWERUP_VULCAN_AMMO]); break;
        case POWERUP_VULCAN_AMMO: drop_vulcan_ammo(ship, count, carried[POWERUP_VULCAN] != 0); break;
        default: drop(ship, count, id); break;
        }
    }
}

} // namespace

void drop_player_eggs(object& ship) {
    if ((ship.type != OBJECT_TYPE_PLAYER && ship.type != OBJECT_TYPE_GHOST) || ship.id >= MAX_PLAYERS)
        return;
    if (is_multiplayer()) {
        Net_create_loc = 0;
        kv_srand(SHARED_DROP_SEED);
    }
    PowerupCounts carried = player_to_pow_count(Players[ship.id]);
    clip_player_pow_count(carried);
    drop_pow_count(ship, carried);
}
