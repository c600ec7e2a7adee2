// Giving robots paths, and moving them along them. Making a path may fill the pool, and so cost every robot its path.
#pragma once

#include "main/ai/ai_state.h"

// The usual limits, in segments.
constexpr int SHORT_WALK_LENGTH = 5;
constexpr int PURSUIT_PATH_LENGTH = 10;
constexpr int PATH_HOME_LENGTH = 15;

// Random walks. The segment to avoid may be -1.
void create_n_segment_path(object& robot, int length, int avoid_segment = -1);
void create_n_segment_path_to_door(object& robot, int length, int avoid_segment = -1);

// A length of -1 means PURSUIT_PATH_LENGTH. A safe path leads through the middle of each side.
void create_path_to_player(object& robot, int max_length, bool safe = true);
void create_path_to_station(object& robot, int max_length);

// A path to the robot's goal segment.
void create_path(object& robot);

bool path_ends_in_hide_segment(const object& robot);

void ai_follow_path(object& robot, Visibility visibility);

// For a robot that keeps bumping into things on its way.
void attempt_to_resume_path(object& robot);
