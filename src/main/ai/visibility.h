// What robots see. They look for the player where they believe the ship to be, which is only a drifting memory
// while it is cloaked.
#pragma once

#include "main/ai/ai_state.h"

#include <array>

struct ai_cloak_info {
    fix last_time;
    vms_vector last_position;
};

template <class Stream> void fields(Stream& s, ai_cloak_info& c) { s(c.last_time, c.last_position); }

// Robots share these memories by the low bits of their object numbers.
extern std::array<ai_cloak_info, 8> Ai_cloak_info;

extern vms_vector Believed_player_pos;
extern fix Robot_sound_volume;

// Where the last line of sight ended.
extern vms_vector Hit_pos;

ai_cloak_info& cloak_memory_of(const object& robot);

// Gives away where the ship is now.
void ai_do_cloak_stuff();

// Looks from `eye` towards Believed_player_pos. An eye outside the mine is moved to the viewer's centre. A `distance`
// of 0 or more says that `to_player` is exact: vm_vec_normalized_dir gave both, from the eye as it was passed.
Visibility player_is_visible_from_object(object& viewer, vms_vector& eye, fix field_of_view,
                                         const vms_vector& to_player, fix distance = -1);

struct Sighting {
    Visibility visibility = PLAYER_HIDDEN;
    vms_vector to_player{}; // a unit vector from the eye
};

// A robot's look for the player, with the sounds it makes at what it sees. Meant to be taken once a frame.
Sighting compute_vis_and_vec(object& robot, vms_vector eye);
