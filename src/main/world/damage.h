// Hurting and pushing objects.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

struct object;

// Acts only on the local player's ship, and not while it is dead, invulnerable or leaving the mine.
void apply_damage_to_player(object& ship, const object* killer, fix damage);
// True when this killed the robot. `killer_objnum` may be -1.
bool apply_damage_to_robot(object& robot, fix damage, int killer_objnum);
// Only a player's ship can hurt the reactor.
void apply_damage_to_controlcen(object& reactor, fix damage, int attacker_objnum);
// True when this blew it up.
bool apply_damage_to_clutter(object& clutter, fix damage);
// Another player has destroyed the reactor, or the boss that stands in for it (null).
void net_destroy_controlcen(object* reactor);

void bump_one_object(object& obj, const vms_vector& direction, fix force);
// The exchange of momentum between two objects that touch.
void bump_two_objects(object& a, object& b, bool with_damage);
void bump_this_object(object& obj, const object& other, const vms_vector& force, bool with_damage);
void apply_force_damage(object& obj, fix force, const object& other);

// A robot's claws strike the ship.
void collide_player_and_nasty_robot(object& ship, object& robot, const vms_vector& point);
// A robot maker throws out whatever is in its way.
void collide_robot_and_materialization_center(object& robot);
void collide_player_and_materialization_center(object& ship);
