// Which things collide, and what happens when they do.
#pragma once

#include "main/world/object.h"

#include <array>

// By object type, symmetric. Row and column OBJECT_TYPE_WALL stand for walls.
using collision_table = std::array<std::array<bool, NUM_OBJECT_TYPES>, NUM_OBJECT_TYPES>;
extern const collision_table CollisionResult;

inline bool types_collide(int a, int b) {
    return a < NUM_OBJECT_TYPES && b < NUM_OBJECT_TYPES && CollisionResult[a][b];
}

// `mover` has touched `other` at `point`.
void collide_two_objects(object& mover, object& other, const vms_vector& point);
// The object has flown into a side at `hit_speed`.
void collide_object_with_wall(object& obj, fix hit_speed, int segnum, int sidenum, const vms_vector& point);
// The object slides along a side.
void scrape_object_on_wall(object& obj, int segnum, int sidenum, const vms_vector& point);

void collide_player_and_powerup(object& ship, object& powerup, const vms_vector& point);

// Ends a weapon that has hit something, unless it is one that flies on.
void maybe_kill_weapon(object& weapon, const object& other);
// Sets off, now or soon, a weapon that was shot. False when it has no blast radius.
bool maybe_detonate_weapon(object& weapon, const object& other, const vms_vector& point);
