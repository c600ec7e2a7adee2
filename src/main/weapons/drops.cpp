/*
 * Turns the contents of a container into objects at its position. object_create_egg checks the
 * type and id, then releases the contents one at a time through drop_robot or drop_powerup. In
 * multiplayer each new object also goes into Net_create_objnums, and a full list ends the release.
 * maybe_replace_powerup_with_energy edits the contents in place, judging by the local player's
 * equipment and the powerups lying nearby, so it has to run before the release to have any effect.
 */
#include "main/weapons/drops.h"

#include "core/error.h"
#include "core/random.h"
#include "main/ai/ai.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/weapons/powerup.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/segment.h"

#include <algorithm>

namespace {

constexpr fix EJECTION_SPEED = 32.0_fx; // on top of the container's own
constexpr fix POWERUP_MASS = 1.0_fx;
constexpr fix POWERUP_DRAG = FIX_ONE / 128;
constexpr fix SHORTEST_POWERUP_LIFE = 12.0_fx;
constexpr int POWERUP_LIFE_PER_DRAW = 64; // up to 32 s more
constexpr int NEARBY_DEPTH = 3;           // counting the object's own segment

bool is_robotless_multiplayer() { return is_multiplayer() && !has_multi_robots(); }

// The messages that announce a drop can name only so many objects.
bool net_list_is_full() { return is_multiplayer() && Net_create_loc >= MAX_NET_CREATE_OBJECTS; }

// The caller must have found net_list_is_full false first, as the index is not checked here.
void add_to_net_list(int objnum) {
    if (is_multiplayer())
        Net_create_objnums[Net_create_loc++] = objnum;
}

// Each component lies between -half_range and half_range; `half_range` is 0.5 or 1.0.
vms_vector random_offset(fix half_range) {
    const auto component = [=] { return kv_rand() * (half_range / KV_RAND_HALF) - half_range; };
    return {component(), component(), component()};
}

int drop_robot(const object& container) {
    vms_vector direction = container.physics.velocity;
    // Normalizes in place and hands back the old length, so the speed has to be kept here for use
    // below.
    const fix speed = vm_vec_normalize(direction);
    direction = vm_vec_normalized(direction + random_offset(0.5_fx));

    // Tested before anything is created, because an object that did not fit in the list would
    // exist on this machine without being announced.
    if (net_list_is_full())
        return -1;
    const int objnum = create_robot(container.contains_id, container.segnum, container.pos);
    if (objnum < 0)
        return -1;
    add_to_net_list(objnum);

    // It comes out fighting.
    object& robot = Objects[objnum];
    // The direction has unit length, so a container moving at 10 sends its robot off at 2 * (10 +
    // 32) = 84.
    robot.physics.velocity = direction * (2 * (speed + EJECTION_SPEED));
    robot.ai.behavior = AI_BEHAVIOR_NORMAL;
    robot.ai.current_state = robot.ai.goal_state = AI_STATE_AIM;
    robot.ai.remote_owner = -1;
    set_awareness(ai_local_of(robot), AWARENESS_PLAYER_HIT);
    return objnum;
}

// Adds to the container's velocity a random push that grows with its speed. At a speed of 18 each
// component changes by up to 0.5 * (18 + 32) = 25, or by up to 50 in multiplayer without robots.
vms_vector scatter_velocity(const object& container) {
    const vms_vector& velocity = container.physics.velocity;
    // Drawn before the test for keys, so a key that is left at rest uses up as many random numbers
    // as anything else.
    const vms_vector scatter = random_offset(is_robotless_multiplayer() ? 1.0_fx : 0.5_fx);
    if (is_multiplayer() && is_key_powerup(container.contains_id))
        return {};
    return velocity + scatter * (vm_vec_mag(velocity) + EJECTION_SPEED);
}

bool is_perishable(int id) {
    return id == POWERUP_ENERGY || id == POWERUP_SHIELD_BOOST || id == POWERUP_STANDARD_MISSILE ||
           id == POWERUP_STANDARD_MISSILE_PACK;
}

int drop_powerup(const object& container) {
    const int id = container.contains_id;
    const powerup_type_info& type = Powerup_info[id];
    const vms_vector velocity = scatter_velocity(container);

    if (net_list_is_full())
        return -1;
    const int objnum = obj_create(OBJECT_TYPE_POWERUP, id, container.segnum, container.pos, &vmd_identity_matrix,
                                  type.powerup_size, CONTROL_TYPE_POWERUP, MOVEMENT_TYPE_PHYSICS, RENDER_TYPE_POWERUP);
    if (objnum < 0)
        return -1;
    add_to_net_list(objnum);

    object& powerup = Objects[objnum];
    powerup.physics.velocity = velocity;
    powerup.physics.mass = POWERUP_MASS;
    powerup.physics.drag = POWERUP_DRAG;
    powerup.physics.flags = PHYSICS_FLAG_BOUNCE;
    powerup.clip.vclip_num = type.powerup_clip;
    if (is_vclip_number(type.powerup_clip))
        powerup.clip.frametime = Vclip[type.powerup_clip].frame_interval;

    // Only these get a limited life here: 12 to about 44 seconds, or 6 to about 22 in multiplayer.
    // Other powerups keep the life that obj_create gave them.
    if (is_perishable(id)) {
        const fix life = SHORTEST_POWERUP_LIFE + kv_rand() * POWERUP_LIFE_PER_DRAW;
        powerup.lifeleft = is_multiplayer() ? life / 2 : life;
    }
    return objnum;
}

// Stops at the first failure but keeps what was already made: if the third of three fails, two
// objects remain and the result is still -1. Starting from 0 is what lets the loop begin.
int drop_all(const object& container, int (*drop_one)(const object&)) {
    int objnum = 0;
    for (int i = 0; i < container.contains_count && objnum >= 0; ++i)
        objnum = drop_one(container);
    return objnum;
}

bool segment_contains_object(int segnum, int type, int id) {
    for (int objnum = Segments[segnum].objects; objnum != -1; objnum = Objects[objnum].next) {
        if (Objects[objnum].type == type && Objects[objnum].id == id)
            return true;
    }
    return false;
}

// Searches outwards through the neighbours, with `depth` counting the segments on a path. Visited
// segments are not marked, so one may be searched several times; the depth is what ends the
// recursion.
bool object_nearby_aux(int segnum, int type, int id, int depth) {
    if (depth == 0)
        return false;
    return segment_contains_object(segnum, type, id) || std::ranges::any_of(Segments[segnum].children, [=](int child) {
               return child >= 0 && object_nearby_aux(child, type, id, depth - 1);
           });
}

// Whether the contents are a gun that the player has, or can pick up round the corner.
bool is_spare_gun(const object& container) {
    const player& pilot = local_player();
    const int id = container.contains_id;
    if (id == POWERUP_QUAD_LASERS)
        return (pilot.flags & PLAYER_FLAG_QUAD_LASERS) || weapon_nearby(container, id);
    // Takes every number from POWERUP_VULCAN to POWERUP_FUSION for a primary gun, so the order of
    // the powerup numbers matters here.
    if (id >= POWERUP_VULCAN && id <= POWERUP_FUSION)
        return (pilot.primary_owned & weapon_bit(primary_of_powerup(id))) || weapon_nearby(container, id);
    return false;
}

// About half the time nothing is left. Otherwise a single item replaces the contents, however many
// guns there were.
void trade_spare_gun(object& container) {
    if (kv_rand() <= KV_RAND_HALF) {
        container.contains_count = 0;
    } else {
        container.contains_id = container.contains_id == POWERUP_VULCAN ? POWERUP_VULCAN_AMMO : POWERUP_ENERGY;
        container.contains_count = 1;
    }
}

} // namespace

int object_create_egg(object& container) {
    if (container.contains_count <= 0)
        return 0;

    switch (container.contains_type) {
    case OBJECT_TYPE_ROBOT: return is_robot_id(container.contains_id) ? drop_all(container, drop_robot) : -1;
    case OBJECT_TYPE_POWERUP:
        // Needed here as well, since contents set by call_object_create_egg have not passed
        // through maybe_replace_powerup_with_energy.
        if (container.contains_id == POWERUP_EXTRA_LIFE && is_robotless_multiplayer())
            container.contains_id = POWERUP_INVULNERABILITY;
        // drop_powerup uses the id as an index into Powerup_info without a test of its own.
        return is_powerup_id(container.contains_id) ? drop_all(container, drop_powerup) : -1;
    default: Error("Error: Illegal type (%i) in object spawning.\n", container.contains_type);
    }
}

int call_object_create_egg(object& container, int count, int type, int id) {
    if (count <= 0)
        return -1;
    // The field holds a signed byte. Without the limit a count of 200 would turn into -56 and be
    // taken for no contents at all.
    container.contains_count = static_cast<int8_t>(std::min(count, INT8_MAX));
    container.contains_type = static_cast<int8_t>(type);
    container.contains_id = static_cast<uint8_t>(id);
    return object_create_egg(container);
}

// Finds powerups that already exist as objects; what a container still holds does not count.
bool weapon_nearby(const object& obj, int powerup_id) {
    return object_nearby_aux(obj.segnum, OBJECT_TYPE_POWERUP, powerup_id, NEARBY_DEPTH);
}

void maybe_replace_powerup_with_energy(object& container) {
    if (container.contains_type != OBJECT_TYPE_POWERUP)
        return;

    const int id = container.contains_id;
    const bool holds_rounds = id == POWERUP_VULCAN || id == POWERUP_VULCAN_AMMO;
    // This comes before the spare gun test, so with full ammunition a vulcan cannon is removed
    // outright and never traded for more rounds.
    const bool useless = (id == POWERUP_CLOAK && weapon_nearby(container, id)) ||
                         (holds_rounds && local_player().primary_ammo[PRIMARY_VULCAN] >= VULCAN_AMMO_MAX);
    if (useless)
        container.contains_count = 0;
    else if (is_spare_gun(container))
        trade_spare_gun(container);

    // A super boss would otherwise be an endless source of energy.
    if (container.matcen_creator == MATCEN_CREATOR_BOSS && container.contains_id == POWERUP_ENERGY)
        container.contains_count = 0;

    // Applies to every multiplayer game, whereas object_create_egg makes the same change only in
    // those without robots.
    if (is_multiplayer() && container.contains_id == POWERUP_EXTRA_LIFE)
        container.contains_id = POWERUP_INVULNERABILITY;
}
