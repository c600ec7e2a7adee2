// Flight: thrust and drag, sliding along walls and bumping into objects, banking and levelling.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

#include <array>
#include <cstdint>

struct object;

constexpr int PLAYER_SHIP_GUNS = 8;

struct player_ship {
    int32_t model_num;
    int32_t expl_vclip_num; // negative for the default explosion
    fix mass;
    fix drag;
    fix max_thrust;
    fix wiggle;
    fix max_rotthrust;
    std::array<vms_vector, PLAYER_SHIP_GUNS> gun_points;
};

template <class Stream> void fields(Stream& s, player_ship& ship) {
    s(ship.model_num, ship.expl_vclip_num, ship.mass, ship.drag, ship.max_thrust);
    s.pad(8);
    s(ship.wiggle, ship.max_rotthrust, ship.gun_points);
}

extern player_ship* const Player_ship;

// Asked for by an external controller's options; nothing acts on it.
extern bool extfaster;

// The segments that the last move of a player's ship passed through, in order.
constexpr int MAX_PHYS_SEGS = 100;
extern std::array<int, MAX_PHYS_SEGS> phys_seglist;
extern int n_phys_segs;

// Turns and moves an object by one frame, colliding with whatever it meets.
void do_physics_sim(object& obj);
void do_physics_sim_rot(object& obj);
// Rolls the object a little towards the nearest floor.
void do_physics_align_object(object& obj);
void set_object_turnroll(object& obj);

// Makes a matrix that has drifted orthonormal again.
void check_and_fix_matrix(vms_matrix& m);

// Both act only on objects that move by physics.
void phys_apply_force(object& obj, const vms_vector& force);
void phys_apply_rot(object& obj, const vms_vector& force);

// Sets the rotational velocity that faces the object towards `goal` in about `rate` seconds.
void physics_turn_towards_vector(const vms_vector& goal, object& obj, fix rate);
// Damps a small change of direction, so that an object does not hunt around its goal.
void physics_set_rotvel_and_saturate(fix& rotvel, fix value);
// Sets the thrust that holds the present velocity against drag.
void set_thrust_from_velocity(object& obj);
