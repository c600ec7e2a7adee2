/*
 * Finds a way through the segments by breadth-first search and writes it as points at the free end
 * of the path pool. The search queue keeps the parent and depth of its entries, so
 * create_path_points can walk back from the end that was picked and put each centre straight into
 * its place. The points are written but not claimed: the caller has to move Point_segs_free_ptr
 * past them before another path is made.
 */
#include "main/ai/path_search.h"

#include "core/random.h"
#include "main/ai/ai_state.h"
#include "main/ai/path_pool.h"
#include "main/ai/robot_info.h"
#include "main/world/geometry.h"
#include "main/world/segment_queue.h"
#include "main/world/wall.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace {

using SideOrder = std::array<int, SIDES_PER_SEGMENT>;
constexpr SideOrder PLAIN_ORDER{0, 1, 2, 3, 4, 5};

constexpr int SAFE_PATH_SPARE_POINTS = 3; // that the pool must have left after a safe path
constexpr int GATE_OVERSHOOT_DIVISOR = 16;

bool is_fugitive(const object& obj) { return obj.type == OBJECT_TYPE_ROBOT && obj.ai.behavior == AI_BEHAVIOR_RUN_FROM; }

SideOrder create_random_xlate() {
    SideOrder order = PLAIN_ORDER;
    for (int& side : order)
        std::swap(side, order[kv_rand_below(SIDES_PER_SEGMENT)]);
    return order;
}

[[gnu::always_inline]] inline bool can_pass(const object& traveller, int segnum, int sidenum) {
    return is_flyable(Segments[segnum], sidenum) || ai_door_is_openable(traveller, segnum, sidenum);
}

// Returns the position in the queue at which the path ends. Once any entry lies at the depth limit the wanted end is
// given up, and the path leads to the last such entry.
int search(const object& traveller, const PathRequest& request, SegmentQueue& queue) {
    // A destination that is also to be avoided has to stay open, or the search could never arrive.
    if (is_valid_segment(request.avoid_segment) && request.avoid_segment != request.end_segment)
        queue.exclude(request.avoid_segment);
    const SideOrder order = request.random_sides ? create_random_xlate() : PLAIN_ORDER;

    bool at_limit = false;
    for (int position = 0; position < queue.size(); ++position) {
        const SegmentQueue::Entry& here = queue[position]; // entries stay put as the queue grows
        if (!at_limit && here.segnum == request.end_segment)
            return position;
        // With a limit of 3, the first entry at depth 3 sets at_limit, the remaining entries at
        // depth 2 are still expanded, and the loop stops at the first one of depth 3.
        if (at_limit && here.depth == request.max_depth)
            break;

#pragma GCC unroll 6
        for (const int sidenum : order) {
            const int child = Segments[here.segnum].children[sidenum];
            if (!queue.is_new(child) || !can_pass(traveller, here.segnum, sidenum))
                continue;
            queue.push(child, position);
            at_limit |= here.depth + 1 == request.max_depth;
        }
    }
    // Also reached when the queue runs out. The path then leads to the last segment found, so a
    // caller cannot take the wanted end for granted.
    return queue.size() - 1;
}

// Fills every other point, between the segment centres, with one a little beyond the middle of the side crossed.
void insert_center_points(std::span<point_seg> path) {
    // Relies on an odd number of points: a safe path of depth 2 has 5, with centres at 0, 2 and 4
    // and side points at 1 and 3.
    for (size_t i = 1; i < path.size(); i += 2) {
        const point_seg& from = path[i - 1];
        const int into = path[i + 1].segnum;
        const int sidenum = std::max(find_connect_side(Segments[into], Segments[from.segnum]), 0);
        const vms_vector gate = compute_center_point_on_side(Segments[from.segnum], sidenum);
        path[i] = {into, gate + vm_vec_divide(gate - from.point, GATE_OVERSHOOT_DIVISOR)};
    }
}

} // namespace

bool ai_door_is_openable(const object& traveller, int segnum, int sidenum) {
    const wall* door = wall_on_side(segnum, sidenum);
    if (!door)
        return false;
    if (&traveller == ConsoleObject)
        return door->type == WALL_TYPE_DOOR;
    const bool opens_doors =
        is_fugitive(traveller) || (traveller.type == OBJECT_TYPE_ROBOT && traveller.id == ROBOT_DOOR_SEEKER);
    return opens_doors && is_free_door(*door);
}

int create_path_points(const object& traveller, PathRequest request) {
    // Overrides what the caller asked for, but only in this function's own copy of the request.
    if (is_fugitive(traveller)) {
        request.random_sides = true;
        request.avoid_segment = ConsoleObject->segnum;
    }
    if (request.max_depth == -1)
        request.max_depth = DEFAULT_PATH_DEPTH;

    SegmentQueue queue(request.start_segment);
    const int end = search(traveller, request, queue);

    const int stride = request.safe ? 2 : 1;
    const int count = queue[end].depth * stride + 1;
    const int spare = request.safe ? SAFE_PATH_SPARE_POINTS : 0;
    // Has to come before anything is written. A safe path of depth 10 needs 21 points and 3 spare;
    // without that room all robots lose their paths and the caller gets -1.
    if (path_points_in_use() + count + spare > MAX_POINT_SEGS) {
        ai_reset_all_paths();
        return -1;
    }

    const std::span path(Point_segs_free_ptr, count);
    for (int i = end; i != -1; i = queue[i].parent)
        path[queue[i].depth * stride] = {queue[i].segnum, compute_segment_center(Segments[queue[i].segnum])};
    if (request.safe)
        insert_center_points(path);
    return count;
}
