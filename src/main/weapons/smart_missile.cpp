/*
 * Finds the enemies near an exploding smart missile and releases children that home in on them.
 * create_smart_children collects the targets, draws one for each child and leaves the launch to
 * create_homing_missile. In multiplayer the results depend on every machine drawing random numbers
 * in the same order, so draws must not be added, dropped or moved on one path only.
 */
#include "main/weapons/smart_missile.h"

#include "core/random.h"
#include "main/ai/ai_movement.h"
#include "main/game/game_mode.h"
#include "main/multi/ships.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/ray_cast.h"

#include <array>

namespace {

constexpr int NUM_CHILDREN = 6;
constexpr int MAX_TARGETS = 30;
constexpr fix TARGET_RANGE = 150.0_fx;
constexpr fix AIM_SCATTER = 0.25_fx;
constexpr unsigned SHARED_SEED = 8321;

bool is_enemy(const object& candidate, const laser_info& missile) {
    // A missile's children never turn on the one who fired it.
    if (object_number(candidate) == missile.parent_object)
        return false;
    if (candidate.type == OBJECT_TYPE_ROBOT)
        return !candidate.ai.cloaked && missile.parent_type != OBJECT_TYPE_ROBOT;
    if (candidate.type != OBJECT_TYPE_PLAYER)
        return false;
    if (missile.parent_type == OBJECT_TYPE_PLAYER && is_cooperative())
        return false;
    // The launcher may be gone by now, so its number is checked before its team is looked up.
    // Without a valid launcher, every player counts as an enemy.
    return !(is_team_game() && is_valid_object(missile.parent_object) &&
             get_team(candidate.id) == get_team(Objects[missile.parent_object].id));
}

bool is_target(const object& candidate, const object& missile) {
    // The ray cast is the costliest test and comes last, so it runs only for enemies within range.
    return is_enemy(candidate, missile.laser) && vm_vec_dist_quick(candidate.pos, missile.pos) < TARGET_RANGE &&
           object_to_object_visibility(missile, candidate, FVI_QUERY_PASS_TRANSPARENT_WALLS);
}

} // namespace

int create_homing_missile(const object& missile, int target, int type, Audible audible) {
    // Drawn even when there is a target, where it is added at a quarter of its length to spread
    // the children out.
    vms_vector direction = make_random_vector();
    if (target != -1)
        direction = vm_vec_normalized(vm_vec_normalized(Objects[target].pos - missile.pos) + direction * AIM_SCATTER);

    const int objnum = Laser_create_new(direction, missile.pos, missile.segnum, object_number(missile), type, audible);
    // Can only be set once the object exists, and replaces the 0 left by the launch; -1 means no
    // target.
    if (objnum >= 0)
        Objects[objnum].laser.homing_target = static_cast<int16_t>(target);
    return objnum;
}

void create_smart_children(const object& exploding) {
    // Every machine reseeds here, whatever has exploded, so that they all draw the same children.
    if (is_multiplayer())
        kv_srand(SHARED_SEED);
    if (exploding.type != OBJECT_TYPE_WEAPON || exploding.id != WEAPON_SMART_MISSILE)
        return;

    std::array<int, MAX_TARGETS> targets;
    int num_targets = 0;
    // Stops at 30 targets, so in a crowd those with the highest object numbers are left out.
    for (int objnum = 0; objnum <= Highest_object_index && num_targets < MAX_TARGETS; ++objnum) {
        if (is_target(Objects[objnum], exploding))
            targets[num_targets++] = objnum;
    }

    const bool of_player = exploding.laser.parent_type == OBJECT_TYPE_PLAYER;
    const int type = of_player ? WEAPON_PLAYER_SMART_CHILD : WEAPON_ROBOT_SMART_CHILD;
    for (int child = 0; child < NUM_CHILDREN; ++child) {
        // Each child draws on its own, so several may chase the same target. Without targets
        // nothing is drawn here.
        const int target = num_targets > 0 ? targets[kv_rand_below(num_targets)] : -1;
        create_homing_missile(exploding, target, type, Audible{child == 0});
    }
}
