/*
 * Compares what the level started with to what lies in the mine now, to tell whether another
 * powerup may appear. count_powerup_start_level sets the baseline, and pow_add_level_pow_count and
 * pow_add_random raise it afterwards. may_create_powerup counts the mine afresh on each call and
 * returns the difference. The tallies of single objects and contents go through pow_count_add, so
 * both sides use the same units.
 */
#include "main/weapons/powerup_count.h"

#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/world/object.h"
#include "net/protocol/records.h"

#include <algorithm>

PowerupCounts powerup_start_level;

// Two standard missile packs, for example, add 8 to POWERUP_STANDARD_MISSILE and nothing under
// their own id. Ids outside the table are ignored.
void pow_count_add(PowerupCounts& counts, int id, int amount, const object* powerup) {
    switch (id) {
    case POWERUP_STANDARD_MISSILE_PACK: counts[POWERUP_STANDARD_MISSILE] += amount * POWERUP_PACK_SIZE; break;
    case POWERUP_HOMING_MISSILE_PACK: counts[POWERUP_HOMING_MISSILE] += amount * POWERUP_PACK_SIZE; break;
    case POWERUP_VULCAN:
        counts[POWERUP_VULCAN] += amount;
        // A given object supplies its own round count, whatever the amount; without one, each
        // cannon counts as holding VULCAN_AMMO_IN_CANNON.
        counts[POWERUP_VULCAN_AMMO] += powerup ? powerup->powerup_count : amount * VULCAN_AMMO_IN_CANNON;
        break;
    case POWERUP_VULCAN_AMMO: counts[POWERUP_VULCAN_AMMO] += amount * VULCAN_AMMO_IN_BOX; break;
    default:
        if (is_powerup_id(id))
            counts[id] += amount;
    }
}

PowerupCounts pow_count_level() {
    PowerupCounts counts{};
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        const object& obj = Objects[objnum];
        if (obj.type == OBJECT_TYPE_POWERUP && !should_be_dead(obj))
            pow_count_add(counts, obj.id, 1, &obj);
    }
    return counts;
}

PowerupCounts player_to_pow_count(const player& owner) {
    PowerupCounts counts{};
    counts[POWERUP_LASER] = owner.laser_level;
    counts[POWERUP_QUAD_LASERS] = (owner.flags & PLAYER_FLAG_QUAD_LASERS) != 0;
    counts[POWERUP_CLOAK] = is_cloaked(owner);
    counts[POWERUP_INVULNERABILITY] = is_invulnerable(owner);

    for (int id = POWERUP_VULCAN; id <= POWERUP_FUSION; ++id)
        counts[id] = (owner.primary_owned & weapon_bit(primary_of_powerup(id))) != 0;
    counts[POWERUP_VULCAN_AMMO] = owner.primary_ammo[PRIMARY_VULCAN];

    const auto& missiles = owner.secondary_ammo;
    counts[POWERUP_STANDARD_MISSILE] = missiles[SECONDARY_STANDARD];
    counts[POWERUP_HOMING_MISSILE] = missiles[SECONDARY_HOMING];
    // Rounds to the nearest pack, halves upwards: 1 bomb counts as none, 2 to 5 as one pack, 6 as
    // two.
    counts[POWERUP_PROXIMITY_PACK] = (missiles[SECONDARY_PROXIMITY] + POWERUP_PACK_SIZE / 2) / POWERUP_PACK_SIZE;
    counts[POWERUP_SMART_MISSILE] = missiles[SECONDARY_SMART];
    counts[POWERUP_MEGA_MISSILE] = missiles[SECONDARY_MEGA];

    counts[POWERUP_ENERGY] = counts[POWERUP_SHIELD_BOOST] = is_multiplayer();
    return counts;
}

void clip_player_pow_count(PowerupCounts& counts) {
    // pow_max runs parallel to player_drop_powerups by position, not by powerup id, so the two
    // lists must be changed together. Ten homing missiles, at position 10, become 6. Ids not in
    // the list keep their count.
    for (size_t i = 0; i < player_drop_powerups.size(); ++i) {
        int& count = counts[player_drop_powerups[i]];
        count = std::min(count, pow_max[i]);
    }
}

void pow_add_level_pow_count(const PowerupCounts& counts) {
    for (int id = 0; id < MAX_POWERUP_TYPES; ++id)
        powerup_start_level[id] += counts[id];
}

void count_powerup_start_level() {
    // This assignment discards the old baseline, so anything else to be added must come after this
    // call.
    powerup_start_level = pow_count_level();
    pow_add_level_pow_count(player_to_pow_count(local_player()));
}

void pow_add_random(const object& container) {
    if (container.contains_type == OBJECT_TYPE_POWERUP && container.contains_count > 0)
        pow_count_add(powerup_start_level, container.contains_id, container.contains_count);
}

int may_create_powerup(int id) {
    if (!is_powerup_id(id))
        return 0;
    if (!is_network_game() || !is_extended(Netgame))
        return POWERUPS_UNLIMITED;
    // Without the floor at 0, a surplus of one in the mine would give -1, which callers would read
    // as POWERUPS_UNLIMITED.
    return std::max(powerup_start_level[id] - pow_count_level()[id], 0);
}
