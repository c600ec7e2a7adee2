// The one pool that holds the points of all robots' paths. It fills from the front and is compacted now and then.
#pragma once

#include "core/vecmat.h"
#include "main/world/object.h"

#include <array>
#include <cstdint>

constexpr int MAX_POINT_SEGS = 2500;

struct point_seg {
    int32_t segnum;
    vms_vector point;
};

template <class Stream> void fields(Stream& s, point_seg& p) { s(p.segnum, p.point); }

extern std::array<point_seg, MAX_POINT_SEGS> Point_segs;
extern point_seg* Point_segs_free_ptr;
extern int Last_frame_garbage_collected;

inline int path_points_in_use() { return static_cast<int>(Point_segs_free_ptr - Point_segs.data()); }

inline bool has_path(const ai_static& ai) { return ai.path_start >= 0 && ai.path_length > 0; }

inline void forget_path(ai_static& ai) {
    ai.path_start = -1;
    ai.path_length = 0;
}

// Takes every robot's path away and empties the pool.
void ai_reset_all_paths();

void ai_path_garbage_collect();

// Compacts more eagerly the fuller the pool is.
void maybe_ai_path_garbage_collect();

// For paths that come from a file: drops those that leave the pool or overlap, and marks the rest as in use.
void adopt_restored_paths();
