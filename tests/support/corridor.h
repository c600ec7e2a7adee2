// The smallest world that works: a straight corridor of cubes with the local ship in it, and just enough game data for
// things to be created there. It fills the tables directly; no file is involved.
#pragma once

#include "main/world/object.h"
#include "main/world/segment.h"
#include "main/world/wall.h"

#include <ostream>

// Segment i is the cube of side 20 around (0, 0, 20 i). SIDE_FRONT leads to segment i + 1, SIDE_BACK to i - 1.
//
// The ship is object 0 of player 0: at the origin, facing +z, with size 2, mass 4, drag 1/32, shields and energy 100,
// no control, and of the physics flags only PHYSICS_FLAG_USES_THRUST. A frame lasts 1/64 s. Every texture is plain,
// every clip lasts a second, and every robot and weapon type exists, with mass 1 and no sounds, clips, blast or drop.
void build_corridor(int length = 4);

// The wall clip that build_corridor sets up: 5 frames (base textures 10 to 14) in one second.
constexpr int CORRIDOR_WALL_CLIP = 0;
constexpr int CORRIDOR_WALL_TEXTURE = 10;

// Puts a wall and its twin on a side that has a neighbour, and returns the first; the twin has the next number.
wall& add_wall(int segnum, int sidenum, WallType type, int flags = 0, DoorKey key = KEY_NOT_NEEDED);

// An object at rest with physics, mass 1, and neither drag nor control.
object& add_object(ObjectType type, int id, const vms_vector& pos, fix size = FIX_ONE);
// A weapon without control that `parent` has fired, and that does `damage`.
object& add_shot(const object& parent, int weapon_type, const vms_vector& pos, const vms_vector& velocity, fix damage);
void move_to(object& obj, const vms_vector& pos);

// Advances the clock and moves every object.
void move_objects(int frames = 1);

// A vector in mine units.
constexpr vms_vector at(double x, double y, double z) {
    return {static_cast<fix>(x * FIX_ONE), static_cast<fix>(y * FIX_ONE), static_cast<fix>(z * FIX_ONE)};
}

inline void PrintTo(const vms_vector& v, std::ostream* out) {
    *out << '(' << v.x / 65536.0 << ", " << v.y / 65536.0 << ", " << v.z / 65536.0 << ')';
}
