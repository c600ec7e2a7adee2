#include "main/ai/path_search.h"

#include "core/random.h"
#include "main/ai/ai_movement.h"
#include "main/ai/ai_state.h"
#include "main/ai/path_pool.h"
#include "main/ai/robot_info.h"
#include "main/world/geometry.h"
#include "main/world/wall.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <span>
#include <utility>

namespace {

using SideOrder = std::array<int, SIDES_PER_SEGMENT>;
constexpr SideOrder PLAIN_ORDER{0, 1, 2, 3, 4, 5};

struct Node {
    int16_t segnum;
    int16_t parent; // the node that it was reached from
    int16_t depth;
};

// In the order they were reached, the start first.
using Nodes = std::array<Node, MAX_SEGMENTS>;

bool is_fugitive(const object& obj) { return obj.type == OBJECT_TYPE_ROBOT && obj.ai.behavior == AI_BEHAVIOR_RUN_FROM; }

SideOrder create_random_xlate() {
    SideOrder order = PLAIN_ORDER;
    for (int& side : order)
        std::swap(side, order[kv_rand_below(SIDES_PER_SEGMENT)]);
    return order;
}

bool can_pass(const object& traveller, int segnum, int sidenum) {
    const segment& seg = Segments[segnum];
    return (side_passability(seg, sidenum) & DOORWAY_FLY) || ai_door_is_openable(traveller, segnum, sidenum);
}

// Returns the node at which the path ends. Once any node lies at the depth limit the wanted end is given up, and
// the path leads to the last such node.
int search(const object& traveller, const PathRequest& request, Nodes& nodes) {
    std::bitset<MAX_SEGMENTS> visited;
    visited[request.start_segment] = true;
    if (is_valid_segment(request.avoid_segment) && request.avoid_segment != request.end_segment)
        visited[request.avoid_segment] = true;
    const SideOrder order = request.random_sides ? create_random_xlate() : PLAIN_ORDER;

    int count = 0;
    nodes[count++] = {static_cast<int16_t>(request.start_segment), -1, 0};
    bool at_limit = false;

    for (int16_t current = 0; current < count; ++current) {
        const Node node = nodes[current];
        if (!at_limit && node.segnum == request.end_segment)
            return current;
        if (at_limit && node.depth == request.max_depth)
            break;

        for (const int sidenum : order) {
            const int16_t child = Segments[node.segnum].children[sidenum];
            if (child < 0 || visited[child] || !can_pass(traveller, node.segnum, sidenum))
                continue;
            visited[child] = true;
            nodes[count++] = {child, current, static_cast<int16_t>(node.depth + 1)};
            at_limit |= node.depth + 1 == request.max_depth;
        }
    }
    return count - 1;
}

// Fills every other point, between the segment centres, with one a little beyond the middle of the side crossed.
void insert_center_points(std::span<point_seg> path) {
    for (size_t i = 1; i < path.size(); i += 2) {
        const point_seg& from = path[i - 1];
        const int into = path[i + 1].segnum;
        const int sidenum = std::max(find_connect_side(Segments[into], Segments[from.segnum]), 0);
        const vms_vector gate = compute_center_point_on_side(Segments[from.segnum], sidenum);
        path[i] = {into, gate + vm_vec_divide(gate - from.point, 16)};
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
    if (is_fugitive(traveller)) {
        request.random_sides = true;
        request.avoid_segment = ConsoleObject->segnum;
    }
    if (request.max_depth == -1)
        request.max_depth = DEFAULT_PATH_DEPTH;

    Nodes nodes;
    const int end = search(traveller, request, nodes);

    const int stride = request.safe ? 2 : 1;
    const int count = nodes[end].depth * stride + 1;
    const int spare = request.safe ? 3 : 0;
    if (path_points_in_use() + count + spare > MAX_POINT_SEGS) {
        ai_reset_all_paths();
        return -1;
    }

    const std::span path(Point_segs_free_ptr, count);
    for (int i = end; i != -1; i = nodes[i].parent)
        path[nodes[i].depth * stride] = {nodes[i].segnum, compute_segment_center(Segments[nodes[i].segnum])};
    if (request.safe)
        insert_center_points(path);
    return count;
}
