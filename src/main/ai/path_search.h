// The breadth-first search for a way through the mine.
#pragma once

struct object;

constexpr int DEFAULT_PATH_DEPTH = 30;
constexpr int PATH_END_NOWHERE = -2; // for a walk that simply goes as far as it may

struct PathRequest {
    int start_segment;
    int end_segment;
    int max_depth = DEFAULT_PATH_DEPTH;
    bool random_sides = false; // try the sides in a random order
    bool safe = false;         // pass through the middle of each side, which takes twice the points
    int avoid_segment = -1;
};

// Writes a path at Point_segs_free_ptr, which it does not advance, and returns the number of points. An end that is
// out of reach gives a path to the last segment searched. When the pool has no room, all paths are reset and the
// result is -1.
int create_path_points(const object& traveller, PathRequest request);

bool ai_door_is_openable(const object& traveller, int segnum, int sidenum);
