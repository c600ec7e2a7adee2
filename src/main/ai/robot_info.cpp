/*
 * Gives storage to the robot tables, whose entry counts start at zero.
 */
#include "main/ai/robot_info.h"

std::array<robot_info, MAX_ROBOT_TYPES> Robot_info;
int N_robot_types;

std::array<robot_joint, MAX_ROBOT_JOINTS> Robot_joints;
int N_robot_joints;
