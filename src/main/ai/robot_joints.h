// The poses of jointed robots: building them from a model, turning the joints towards them, and finding the guns.
#pragma once

#include "main/ai/robot_info.h"
#include "main/world/object.h"

#include <array>
#include <span>

struct polymodel;

// The angles of every sub-model in each pose.
using PoseAngles = std::array<std::array<vms_angvec, JOINTS_PER_OBJECT>, NUM_ANIM_STATES>;

// Appends the type's joint lists to Robot_joints. Running out of room there is fatal.
void robot_set_angles(robot_info& type, const polymodel& model, const PoseAngles& poses);

// The joints that move with a gun, or with the body for the index after the last gun.
std::span<const robot_joint> robot_get_anim_state(int robot_type, int gun, int pose);

// Puts the robot into a pose at once.
void set_robot_state(object& robot, int pose);

// In world coordinates. A gun that the robot does not have counts as gun 0.
vms_vector calc_gun_point(const object& robot, int gun);

// Aims the joints at the pose of the goal state, and enters that state once they are there. False without guns.
bool do_silly_animation(object& robot);

// Turns the joints for one frame.
void ai_frame_animation(object& robot);
