// How homing weapons choose a target and steer towards it. Targets are object numbers, -1 for none.
#pragma once

#include "core/vecmat.h"

struct object;

// The target of a weapon that a ship launches at `position`.
int find_homing_object(const vms_vector& position, const object& weapon);

// The visible object of either type that lies most nearly ahead. A type of -1 matches nothing.
int find_homing_object_complete(const vms_vector& position, const object& weapon, int type1, int type2);

bool object_is_trackable(int objnum, const object& weapon);

// What to steer at this frame: the target while it is trackable, else now and then the best other one.
int track_track_goal(int target, const object& weapon);

void homing_missile_turn_towards_velocity(object& weapon, const vms_vector& velocity);

// One frame of steering.
void do_homing_frame(object& weapon);
