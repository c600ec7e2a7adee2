// The distance through the mine against a plain breadth-first search that runs to the end: which segment pairs are
// connected within a depth, over how many segments, and how long the path over their centres is.
#include "support/corridor.h"
#include "support/lattice.h"

#include "main/world/geometry.h"
#include "main/world/segment_search.h"
#include "main/world/wall.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The answer of the reference search: the path length and the number of segments on it, both ends
// included, except that a start and goal in the same segment count as 0 and neighbours as 1.
struct Connection {
    fix distance;
    int segments;
};

Connection connect_by_rule(const vms_vector& p0, int seg0, const vms_vector& p1, int seg1, int max_depth, int mask) {
    // Depths above 62 are capped. Values of 0 and below mean no limit, because queued entries
    // start at depth 1 and can never equal them.
    max_depth = std::min(max_depth, 62);
    if (seg0 == seg1)
        return {vm_vec_dist_quick(p0, p1), 0};
    // Neighbours are answered before the search starts, so neither the depth limit nor a closed
    // wall between them plays a part.
    if (find_connect_side(Segments[seg0], Segments[seg1]) != -1)
        return {vm_vec_dist_quick(p0, p1), 1};

    struct Entry {
        int parent, to, depth; // the parent is the entry that ends where this one starts
    };
    std::vector<Entry> queue{{-1, seg0, 0}};
    std::vector<bool> visited(MAX_SEGMENTS);
    visited[seg0] = true;
    size_t found = 0;
    for (size_t head = 0;; ++head) {
        if (head == queue.size())
            return {-1, NO_CONNECTION};
        if (queue[head].to == seg1) {
            found = head;
            break;
        }
        const segment& seg = Segments[queue[head].to];
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            const int child = seg.children[sidenum];
            if (!(side_passability(seg, sidenum) & mask) || child < 0 || visited[child])
                continue;
            visited[child] = true;
            queue.push_back({int(head), child, queue[head].depth + 1});
            // The limit is tested when a segment is queued, not when it is taken out. Reaching it
            // ends the whole search, even if the goal is the segment just queued or is already
            // waiting in the queue.
            if (queue.back().depth == max_depth)
                return {-1, NO_CONNECTION};
        }
    }

    std::vector<vms_vector> centres;
    // Following the parents lists the path backwards: centres[0] belongs to the goal and the last
    // entry to the start.
    for (int at = int(found); at >= 0; at = queue[size_t(at)].parent)
        centres.push_back(compute_segment_center(Segments[queue[size_t(at)].to]));
    const size_t n = centres.size();
    // The end points replace the centres of their own segments, so the path runs from p1 to
    // centres[1] and from centres[n - 2] to p0. Neighbours have already returned, so n is at least
    // 3. With n = 3 both legs meet at the same centre and the loop adds nothing; with n = 4 it
    // adds the one step between centres[1] and centres[2].
    fix distance = vm_vec_dist_quick(p1, centres[1]) + vm_vec_dist_quick(p0, centres[n - 2]);
    for (size_t i = 1; i + 2 < n; ++i)
        distance += vm_vec_dist_quick(centres[i], centres[i + 1]);
    return {distance, int(n)};
}

TEST(ConnectionRule, DistancesThroughTheMineFollowThePlainSearch) {
    build_corridor();
    std::mt19937 random(81);
    int connected = 0, apart = 0;
    for (const unsigned seed : {1u, 2u, 3u}) {
        build_lattice(4, 35, seed);
        for (int i = 0; i < 3000; ++i) {
            const int seg0 = int(random() % 64), seg1 = int(random() % 64);
            const int depths[] = {-1, 0, 1, 2, 3, 4, 5, 6, 8, 62, 100};
            const int max_depth = depths[random() % 11], mask = i % 3 ? DOORWAY_FLY : DOORWAY_RENDER_PAST;
            // Points off the centres, shifted differently at each end, make a mix-up of the two
            // ends or a path measured from centre to centre show in the distance.
            const vms_vector p0 = compute_segment_center(Segments[seg0]) + at(1, -2, 3);
            const vms_vector p1 = compute_segment_center(Segments[seg1]) + at(-3, 1, 2);
            const Connection expected = connect_by_rule(p0, seg0, p1, seg1, max_depth, mask);
            ASSERT_EQ(find_connected_distance(p0, seg0, p1, seg1, max_depth, mask), expected.distance)
                << seg0 << " to " << seg1 << " within " << max_depth;
            ASSERT_EQ(Connected_segment_distance, expected.segments)
                << seg0 << " to " << seg1 << " within " << max_depth;
            ++(expected.distance < 0 ? apart : connected);
        }
    }
    // These counts guard against a test that passes by comparing failures with failures, or
    // nothing but easy successes.
    EXPECT_GT(connected, 1000);
    EXPECT_GT(apart, 1000);
}

} // namespace
