// The robots' motor skills: turning, closing in, circling, dodging, and getting out of a tight spot.
#pragma once

#include "core/vecmat.h"

struct object;

// A random unit vector.
vms_vector make_random_vector();

void ai_turn_towards_vector(const vms_vector& goal, object& robot, fix turn_time);
void ai_turn_randomly(const vms_vector& goal, object& robot, fix turn_time, int previous_visibility);

void move_towards_vector(object& robot, const vms_vector& direction);
void move_towards_player(object& robot, const vms_vector& to_player);

// A positive strength is a dodge, a negative one plain circling.
void move_around_player(object& robot, const vms_vector& to_player, int evade_strength);
void move_away_from_player(object& robot, const vms_vector& to_player, bool jitter);

// Set when a robot dodges a weapon; the AI frame clears it.
extern bool ai_evaded;

// Keeps the robot at fighting distance, or with `evade_only` just out of the way of the player's shots.
void ai_move_relative_to_player(object& robot, fix distance, const vms_vector& to_player, fix circle_distance,
                                bool evade_only);

void move_towards_segment_center(object& robot);

// Destroys the robot if it fits nowhere near.
void move_object_to_legal_spot(object& robot);

// The first side of the robot's segment with a closed door that robots can open, or -1.
int openable_doors_in_segment(const object& robot);

void set_rotvel_and_saturate(fix& rotvel, fix delta);

// Whether a ship or the reactor is in the segment.
bool special_object_in_seg(int segnum);

// A neighbour that can be flown into, or -1.
int get_random_child(int segnum);
