#include "main/world/segment_search.h"

#include "main/world/geometry.h"
#include "main/world/segment_queue.h"
#include "main/world/wall.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <optional>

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

// Where each segment stands in the walk; only believed where the walk's queue agrees, so it never needs clearing.
std::array<int16_t, MAX_SEGMENTS> walk_positions;

// A breadth-first walk from one segment through the sides that one of the mask's bits lets pass, taken only as far as
// the searches so far have needed. Its entries, and so the paths that it gives, are those of a walk taken whole.
class SegmentWalk {
public:
    SegmentWalk(int start, int doorway_mask) : queue_(start), start_(start), doorway_mask_(doorway_mask) {
        first_at_depth_.fill(-1);
    }

    bool starts(int start, int doorway_mask) const { return start == start_ && doorway_mask == doorway_mask_; }
    const SegmentQueue& queue() const { return queue_; }

    // The position of `goal` where a search of the walk finds it, or -1. Such a search gives up the moment it would
    // queue a segment at `max_depth` (none for 0 or less), but stops as soon as it queues the goal, unless that is
    // one short of the limit: then it must first reach the goal in the queue, or find nothing more to queue before.
    int search_for(int goal, int max_depth) {
        if (goal == start_)
            return 0;
        const int limit = max_depth > 0 ? max_depth : INT_MAX;
        while (position_of(goal) < 0) {
            if (expanded_ == queue_.size() || queue_[expanded_].depth >= limit - 1)
                return -1;
            expand_next();
        }
        const int goal_position = position_of(goal), goal_depth = queue_[goal_position].depth;
        if (goal_depth < limit - 1)
            return goal_position;
        if (goal_depth >= limit)
            return -1;
        while (first_at_depth_[limit] < 0 && expanded_ < goal_position)
            expand_next();
        const int first_too_deep = first_at_depth_[limit];
        return first_too_deep >= 0 && queue_[first_too_deep].parent < goal_position ? -1 : goal_position;
    }

private:
    static constexpr int DEPTHS_KEPT = MAX_CONNECTION_DEPTH + 1;

    int position_of(int segnum) const {
        const int position = walk_positions[segnum];
        return position < queue_.size() && queue_[position].segnum == segnum ? position : -1;
    }

    void expand_next() {
        const int position = expanded_++;
        const segment& seg = Segments[queue_[position].segnum];
#pragma GCC unroll 6
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            const int child = seg.children[sidenum];
            if (!queue_.is_new(child) || !(side_passability(seg, sidenum) & doorway_mask_))
                continue;
            walk_positions[child] = static_cast<int16_t>(queue_.size());
            queue_.push(child, position);
            if (const int depth = queue_[position].depth + 1; depth < DEPTHS_KEPT && first_at_depth_[depth] < 0)
                first_at_depth_[depth] = walk_positions[child];
        }
    }

    SegmentQueue queue_;
    int start_, doorway_mask_;
    int expanded_ = 0; // the entries before this have had their neighbours queued
    std::array<int16_t, DEPTHS_KEPT> first_at_depth_;
};

// The walk that searches share while a SharedSegmentSearches lasts.
std::optional<SegmentWalk> shared_walk;
int sharing = 0;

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

fix walk_to(SegmentWalk& walk, const vms_vector& p0, int seg1, const vms_vector& p1, int max_depth) {
    const int goal = walk.search_for(seg1, std::min(max_depth, MAX_CONNECTION_DEPTH));
    if (goal == -1)
        return -1;
    Connected_segment_distance = walk.queue()[goal].depth + 1;
    return path_length(walk.queue(), goal, p0, p1);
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

    if (sharing == 0) {
        SegmentWalk walk(seg0, doorway_mask);
        return walk_to(walk, p0, seg1, p1, max_depth);
    }
    if (!shared_walk || !shared_walk->starts(seg0, doorway_mask))
        shared_walk.emplace(seg0, doorway_mask);
    return walk_to(*shared_walk, p0, seg1, p1, max_depth);
}

SharedSegmentSearches::SharedSegmentSearches() { ++sharing; }

SharedSegmentSearches::~SharedSegmentSearches() {
    if (--sharing == 0)
        shared_walk.reset();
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
