/*
 * Fires one shot from a gun point of a ship. The muzzle is worked out in world space, moved back
 * for a delay, and checked by a ray from the ship's centre; only then is the weapon object
 * created, flagged and, if it homes, given a target.
 */
#include "main/weapons/gun_shot.h"

#include "main/game/game_mode.h"
#include "main/multi/events.h"
#include "main/weapons/homing.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/physics.h"
#include "main/world/ray_cast.h"

namespace {

constexpr fix MAX_GUN_DISTANCE = 5.0_fx;

// The segment that a shot from this point starts in, or -1 when the gun is stuck through a wall.
int segment_of_muzzle(const object& ship, const vms_vector& muzzle) {
    const fvi_info hit = find_vector_intersection({.p0 = ship.pos,
                                                   .p1 = muzzle,
                                                   .startseg = ship.segnum,
                                                   .rad = THIN_RAY_RADIUS,
                                                   .thisobjnum = object_number(ship),
                                                   .flags = FVI_QUERY_CHECK_OBJECTS});
    // The distance limit also bounds the delay, since a long one moves the muzzle far behind the
    // ship.
    if (hit.hit_type == HIT_TYPE_WALL || vm_vec_dist_quick(muzzle, ship.pos) > MAX_GUN_DISTANCE)
        return -1;
    return hit.hit_seg;
}

// The machine of the player who fires chooses the target, and the fire message brings it to the others.
void assign_homing_target(object& weapon, const object& ship, const vms_vector& muzzle) {
    // On the firing machine the search result is left in Network_laser_track; elsewhere the value
    // already there is used.
    if (&ship == ConsoleObject)
        Network_laser_track = static_cast<int16_t>(find_homing_object(muzzle, weapon));
    weapon.laser.homing_target = Network_laser_track;
}

} // namespace

void Laser_player_fire_spread_delay(const object& ship, int type, int gun, Spread spread, fix delay, Audible audible,
                                    Harmless harmless) {
    const vms_matrix& axes = ship.orient;
    vms_vector muzzle = ship.pos + vm_vec_unrotate(Player_ship->gun_points[gun], axes);
    // Moves the muzzle back by the flight it stands for: at 100 units a second, a delay of 0.02
    // gives 2 units.
    if (delay != 0)
        muzzle -= axes.forward * fixmul(delay, Weapon_info[type].speed[Difficulty_level]);

    const int segnum = segment_of_muzzle(ship, muzzle);
    if (segnum == -1)
        return;

    const vms_vector direction = axes.forward + axes.right * spread.right + axes.up * spread.up;
    const int objnum = Laser_create_new(direction, muzzle, segnum, object_number(ship), type, audible);
    if (objnum < 0)
        return;

    object& weapon = Objects[objnum];
    if (audible == Audible::no)
        weapon.flags |= OBJECT_FLAG_SILENT;
    if (harmless == Harmless::yes)
        weapon.flags |= OBJECT_FLAG_HARMLESS;
    if (&ship == ConsoleObject)
        Player_fired_laser_this_frame = objnum;
    // Comes last because the search reads the id, the parent and the heading of the finished
    // weapon.
    if (Weapon_info[weapon.id].is_homing)
        assign_homing_target(weapon, ship, muzzle);
}
