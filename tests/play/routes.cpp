/*
 * Finds the shortest flights from the ship's segment with Dijkstra's algorithm over the mine's
 * segments. A survey fills a distance and a way in for the segments it reaches, and the other
 * queries read those tables, so a survey must come first.
 */
#include "play/routes.h"

#include "main/game/player.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/trigger.h"
#include "main/world/wall.h"

#include <algorithm>
#include <queue>
#include <utility>

namespace {

// The reactor, whole or wrecked, all but fills its segment.
constexpr fix REACTOR_DETOUR = 100_fx;

// Exits are refused before the test for being shut, so even an open one is no way through. A shut
// blastable wall counts as passable; a shut door must be unlocked and, if it needs a key, share a
// key bit with the player's flags.
bool can_pass(Opening way) {
    const wall* w = wall_on_side(way.segnum, way.sidenum);
    if (!w)
        return true;
    if (is_exit(*w, false) || is_exit(*w, true))
        return false;
    if (!way.is_shut() || w->type == WALL_TYPE_BLASTABLE)
        return true;
    const bool has_key = w->keys == KEY_NOT_NEEDED || (local_player().flags & w->keys);
    return w->type == WALL_TYPE_DOOR && !(w->flags & WALL_FLAG_DOOR_LOCKED) && has_key;
}

} // namespace

vms_vector Opening::center() const { return compute_center_point_on_side(Segments[segnum], sidenum); }
int Opening::beyond() const { return Segments[segnum].children[sidenum]; }
bool Opening::is_shut() const { return !(side_passability(Segments[segnum], sidenum) & DOORWAY_FLY); }

bool is_exit(const wall& w, bool secret) {
    return w.trigger >= 0 && (Triggers[w.trigger].flags & (secret ? TRIGGER_SECRET_EXIT : TRIGGER_EXIT));
}

void Routes::survey() {
    // Stores the new generation and compares the old one in one step, so centers are computed
    // again only for another mine.
    if (std::exchange(mine_, Mine_generation) != Mine_generation) {
        centers_.clear();
        for (int segnum = 0; segnum < Num_segments; ++segnum)
            centers_.push_back(compute_segment_center(Segments[segnum]));
    }
    origin_ = ConsoleObject->segnum;
    distances_.assign(Num_segments, UNREACHABLE);
    ways_in_.assign(Num_segments, {});

    using Reached = std::pair<fix, int>;
    std::priority_queue<Reached, std::vector<Reached>, std::greater<>> frontier;
    frontier.emplace(distances_[origin_] = 0, origin_);
    while (!frontier.empty()) {
        const auto [so_far, segnum] = frontier.top();
        frontier.pop();
        // A segment may be queued twice, say at 50 and later at 40; the entry of 50 comes out
        // second and is dropped.
        if (so_far > distances_[segnum])
            continue;
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            const Opening way{segnum, sidenum};
            const int next = way.beyond();
            // The test for a negative neighbour must come first, as next is used as an index right
            // after it.
            if (next < 0 || distances_[next] <= so_far || !can_pass(way))
                continue;
            // The surcharge makes a route through the reactor's segment lose to one up to 100
            // units longer, yet keeps that segment reachable.
            const fix distance = so_far + vm_vec_dist_quick(centers_[segnum], centers_[next]) +
                                 (Segments[next].special == SEGMENT_SPECIAL_REACTOR ? REACTOR_DETOUR : 0);
            if (distance < distances_[next]) {
                frontier.emplace(distances_[next] = distance, next);
                ways_in_[next] = way;
            }
        }
    }
}

// Follows the ways in back to the origin, whose own entry stays at -1. The result is empty both
// for the origin and for an unreachable segment; distance_to tells them apart.
std::vector<Opening> Routes::to(int segnum) const {
    std::vector<Opening> route;
    for (Opening way = ways_in_[segnum]; way.segnum != -1; way = ways_in_[way.segnum])
        route.push_back(way);
    std::ranges::reverse(route);
    return route;
}

// Compares only the mine and the ship's segment; a changed lock does not show here.
bool Routes::start_at_ship() const { return mine_ == Mine_generation && origin_ == ConsoleObject->segnum; }
