// Searches through the graph of segments.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

#include <cstdint>
#include <span>

// The number of segments on the path that find_connected_distance found last, or NO_CONNECTION.
extern int Connected_segment_distance;
constexpr int NO_CONNECTION = 1000;

// Walks from a segment towards the point until it is inside; -1 when the walk runs into rock.
int trace_segs(const vms_vector& point, int segnum);
// The segment that holds the point, -1 for none. `segnum` is where to look first, or -1.
int find_point_seg(const vms_vector& point, int segnum);

// The length of the way from p0 to p1 through sides that have one of the `doorway_mask` bits; -1 when there is none
// within `max_depth` segments (-1 for no limit).
fix find_connected_distance(const vms_vector& p0, int seg0, const vms_vector& p1, int seg1, int max_depth,
                            int doorway_mask);

// While one of these lasts, searches from the same segment through the same kind of side share their walk through
// the mine, which must not change meanwhile: no door may move, no wall fall.
class SharedSegmentSearches {
public:
    SharedSegmentSearches();
    ~SharedSegmentSearches();
    SharedSegmentSearches(const SharedSegmentSearches&) = delete;
    SharedSegmentSearches& operator=(const SharedSegmentSearches&) = delete;
};

// Numbers the segments whose entry is not 0 by their distance from `start_seg`, which gets 1; no depth exceeds 255.
// Returns the greatest depth plus one.
int set_segment_depths(int start_seg, std::span<uint8_t> depths);
