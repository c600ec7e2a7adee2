// When robots fire, where their shots go, and the attack of those that fight by touch.
#pragma once

#include "main/ai/visibility.h"

struct robot_info;

extern bool Robot_firing_enabled;

// Raises the robot's goal state as the player comes into its sights.
void do_firing_stuff(object& robot, const Sighting& sighting);

// The fire state: attacks if the robot is ready and lined up. `gun_point` is zero while no gun is ready, and
// `animated` tells whether the joints moved this frame.
void ai_do_actual_firing_stuff(object& robot, const Sighting& sighting, fix distance, const vms_vector& gun_point,
                               bool animated);

void ai_fire_laser_at_player(object& robot, const vms_vector& fire_point);
void set_next_fire_time(ai_local& local, const robot_info& type);

// The contact attack; also called when a robot bumps into the local ship.
void do_ai_robot_hit_attack(object& robot, object& ship, const vms_vector& contact_point);

void advance_gun(object& robot);
