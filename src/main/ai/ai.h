// The robots' brain: setting it up for a robot or a level, and running it for a frame.
#pragma once

#include "main/ai/ai_state.h"

extern bool Ai_initialized;

void init_ai_system();

// At the start of a level.
void init_ai_objects();
void init_robots_for_level();

// Makes the body of a robot of this type, with its AI still blank. Returns its object number, or -1.
int create_robot(int robot_type, int segnum, const vms_vector& position);

void init_ai_object(int objnum, int behavior, int hide_segment);
int ai_behavior_to_mode(int behavior);

// The behaviour of a robot of this type that a robot maker or a boss brings in.
int spawned_robot_behavior(int robot_type);

void do_ai_frame(object& robot);

// Told when the local player or one of their weapons hits a robot.
void do_ai_robot_hit(object& robot, int awareness_type);
