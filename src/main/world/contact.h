// The small questions and effects that the handlers of object hits, wall hits and damage have in common.
#pragma once

#include "main/ai/robot_info.h"
#include "main/game/player.h"
#include "main/weapons/explosion.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"

// Between the fatal hit on a robot or on clutter and its bursting.
constexpr fix DEATH_THROES = FIX_ONE / 4;

inline bool is_local_ship(const object& ship) { return ship.id == Player_num; }
inline bool is_blown_up(const object& obj) { return obj.flags & (OBJECT_FLAG_EXPLODING | OBJECT_FLAG_DESTROYED); }

inline bool has_blast(const object& weapon) { return Weapon_info[weapon.id].blast_radius != 0; }
inline bool fired_by_player(const object& weapon) { return weapon.laser.parent_type == OBJECT_TYPE_PLAYER; }
inline bool fired_by_local_player(const object& weapon) {
    return weapon.laser.parent_object == local_player().object_num;
}
inline bool earns_local_player_points(const object& weapon) {
    return weapon.laser.parent_signature == ConsoleObject->signature;
}

// What is now in the slot that fired the weapon; null when it names none.
inline const object* parent_of(const object& weapon) {
    return is_valid_object(weapon.laser.parent_object) ? &Objects[weapon.laser.parent_object] : nullptr;
}

inline void show_ship_hit(const object& ship, const vms_vector& point) {
    object_create_explosion(ship.segnum, point, 5 * FIX_ONE, VCLIP_PLAYER_HIT);
}

// Null when the robot's type shows nothing.
inline object* show_robot_hit(const object& robot, int segnum, const vms_vector& point) {
    const int clip = Robot_info[robot.id].hit_vclip;
    return is_vclip_number(clip) ? object_create_explosion(segnum, point, robot.size / 2 * 3 / 4, clip) : nullptr;
}
