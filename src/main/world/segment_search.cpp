#include "main/world/segment_search.h"

#include "main/world/geometry.h"
#include "main/world/segment_queue.h"
#include "main/world/wall.h"

#include <algorithm>
#include <bitset>

int Connected_segment_distance;

namespace {

constexpr int MAX_CONNECTION_DEPTH = 62;
constexpr int MAX_SEGMENT_DEPTH = UINT8_MAX;

using segment_set = std::bitset<MAX_SEGMENTS>;

// The open side that the point is furthest behind, -1 for none.
int furthest_open_side(const segment& seg, const side_distances& behind) {
    int best = -1;
    fix best_distance = 0;
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        if ((behind.mask & (1 << sidenum)) && seg.children[sidenum] >= 0 && behind.dists[sidenum] < best_distance) {
            best = sidenum;
            best_distance = behind.dists[sidenum];
        }
    }
    return best;
}

// `tried` keeps the walk from going round in circles where the planes of a twisted mine point at each other.
int trace_from(const vms_vector& point, int segnum, segment_set& tried) {
    if (tried[segnum])
        return -1;
    tried[segnum] = true;

    side_distances behind = get_side_dists(point, segnum);
    if (behind.mask == 0)
        return segnum;

    const segment& seg = Segments[segnum];
    for (int sidenum; (sidenum = furthest_open_side(seg, behind)) != -1;) {
        behind.dists[sidenum] = 0;
        if (const int found = trace_from(point, seg.children[sidenum], tried); found != -1)
            return found;
    }
    return -1;
}

// The position of `goal` in the queue, or -1. The search gives up the moment any segment is queued at `max_depth`.
int search_for(int goal, SegmentQueue& queue, int max_depth, int doorway_mask) {
    for (int position = 0; position < queue.size(); ++position) {
        if (queue[position].segnum == goal)
            return position;

        const segment& seg = Segments[queue[position].segnum];
        const int child_depth = queue[position].depth + 1;
#pragma GCC unroll 6
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            const int child = seg.children[sidenum];
            if (!queue.is_new(child) || !(side_passability(seg, sidenum) & doorway_mask))
                continue;
            if (child_depth == max_depth)
                return -1;
            queue.push(child, position);
            if (child == goal && child_depth + 1 != max_depth) // nothing ahead of it in the queue can end the search
                return queue.size() - 1;
        }
    }
    return -1;
}

// From p1 back to p0 over the centres of the segments in between.
fix path_length(const SegmentQueue& queue, int goal_position, const vms_vector& p0, const vms_vector& p1) {
    fix length = 0;
    vms_vector from = p1;
    for (int position = queue[goal_position].parent; position != 0; position = queue[position].parent) {
        const vms_vector center = compute_segment_center(Segments[queue[position].segnum]);
        length += vm_vec_dist_quick(from, center);
        from = center;
    }
    return length + vm_vec_dist_quick(from, p0);
}

} // namespace

int trace_segs(const vms_vector& point, int segnum) {
    if (is_point_in_segment(point, segnum))
        return segnum;
    segment_set tried;
    return is_valid_segment(segnum) ? trace_from(point, segnum, tried) : -1;
}

int find_point_seg(const vms_vector& point, int segnum) {
    if (const int found = trace_segs(point, segnum); found != -1)
        return found;
    for (int candidate = 0; candidate <= Highest_segment_index; ++candidate) {
        if (is_point_in_segment(point, candidate))
            return candidate;
    }
    return -1;
}

fix find_connected_distance(const vms_vector& p0, int seg0, const vms_vector& p1, int seg1, int max_depth,
                            int doorway_mask) {
    Connected_segment_distance = NO_CONNECTION;
    if (!is_valid_segment(seg0) || !is_valid_segment(seg1))
        return -1;

    // Neighbours count as connected whatever stands between them.
    if (seg0 == seg1 || find_connect_side(Segments[seg0], Segments[seg1]) != -1) {
        Connected_segment_distance = seg0 == seg1 ? 0 : 1;
        return vm_vec_dist_quick(p0, p1);
    }

    SegmentQueue queue(seg0);
    const int goal = search_for(seg1, queue, std::min(max_depth, MAX_CONNECTION_DEPTH), doorway_mask);
    if (goal == -1)
        return -1;
    Connected_segment_distance = queue[goal].depth + 1;
    return path_length(queue, goal, p0, p1);
}

int set_segment_depths(int start_seg, std::span<uint8_t> depths) {
    if (!is_valid_segment(start_seg) || depths[start_seg] == 0)
        return 1;

    SegmentQueue queue(start_seg);
    int depth = 0;
    for (int position = 0; position < queue.size(); ++position) {
        const SegmentQueue::Entry entry = queue[position];
        depth = std::min(entry.depth + 1, MAX_SEGMENT_DEPTH);
        depths[entry.segnum] = static_cast<uint8_t>(depth);
        for (const int child : Segments[entry.segnum].children) {
            if (queue.is_new(child) && depths[child] != 0)
                queue.push(child, position);
        }
    }
    return depth + 1;
}
