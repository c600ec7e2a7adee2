/*
 * Checks the geometry of the mine: side normals and types, point location, distances through
 * connected segments, segment depths, face corners and the byte image of a segment. Simple cases
 * use a straight corridor whose coordinates can be worked out by hand, and twisted lattices supply
 * irregular ones. Segments and vertices are global, so tests build their mine first and some then
 * alter it on purpose. The connected-distance search is also compared with a plain search written
 * out here.
 */
#include "support/lattice.h"

#include "core/byte_stream.h"
#include "main/world/face_tests.h"
#include "main/world/geometry.h"
#include "main/world/segment_search.h"
#include "main/world/wall.h"
#include "support/corridor.h"
#include "support/process.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

TEST(Geometry, FlatSidesFaceInwardsAndForgiveAQuarterOfAHundredth) {
    build_corridor();
    const vms_vector inward[]{at(1, 0, 0), at(0, -1, 0), at(-1, 0, 0), at(0, 1, 0), at(0, 0, -1), at(0, 0, 1)};
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        const side& sd = Segments[0].sides[sidenum];
        EXPECT_EQ(sd.type, SIDE_QUAD);
        EXPECT_EQ(sd.normals, (std::array{inward[sidenum], inward[sidenum]}));

        const vms_vector on_side = compute_center_point_on_side(Segments[0], sidenum);
        EXPECT_EQ(on_side, inward[sidenum] * -10_fx);
        // A point up to 250 raw units outside the plane still counts as inside; at 251 the bit of
        // that side is set.
        EXPECT_EQ(get_seg_masks(on_side - inward[sidenum] * 250, 0, 0).centermask, 0);
        EXPECT_EQ(get_seg_masks(on_side - inward[sidenum] * 251, 0, 0).centermask, 1 << sidenum);

        // The centre is 1 unit inside and the radius is 2, so the sphere pokes through while its
        // centre does not. Sides own two face bits each, and a flat side uses the first, bit 2 *
        // sidenum.
        const seg_masks poking = get_seg_masks(on_side + inward[sidenum], 0, 2_fx);
        EXPECT_EQ(poking.facemask, 1 << 2 * sidenum);
        EXPECT_EQ(poking.sidemask, 1 << sidenum);
        EXPECT_EQ(poking.centermask, 0);
    }
    EXPECT_EQ(compute_segment_center(Segments[2]), at(0, 0, 40));
    EXPECT_EQ(extract_orient_from_segment(Segments[2]), vmd_identity_matrix);
}

TEST(Geometry, SidesShareTheEdgesThatTheirCornersSay) {
    for (int a = 0; a < SIDES_PER_SEGMENT; ++a) {
        for (int b = 0; b < SIDES_PER_SEGMENT; ++b) {
            std::vector<int> common;
            for (int slot = 0; slot < VERTICES_PER_SEGMENT; ++slot) {
                if (std::ranges::count(Side_to_verts[a], slot) && std::ranges::count(Side_to_verts[b], slot))
                    common.push_back(slot);
            }
            // Adjacent sides share two corners, listed by ascending slot as the table must have
            // them. Opposite sides share none and a side shares four with itself; both are marked
            // by -1.
            if (common.size() != 2)
                common = {-1, -1};
            EXPECT_EQ(common, (std::vector<int>{Two_sides_to_edge[a][b][0], Two_sides_to_edge[a][b][1]}));
        }
    }
}

TEST(Geometry, ASideIsSplitOnlyBeyondTheToleranceAndThenBulgesOutwards) {
    // The middle of the side lies on both diagonals, so it shows which one was chosen. Pushed out
    // by 1, the split along corners 1 and 3 puts the middle at (10 + 11) / 2 = 10.5, beyond 10.25.
    // Pushed in by 1, the split along 0 and 2 keeps it at 10, where the other diagonal would dip
    // to 9.5 and lose the point at 9.99.
    for (const auto& [push, type] :
         {std::pair{250, SIDE_QUAD}, {1_fx, SIDE_TRIANGLES_13}, {-1_fx, SIDE_TRIANGLES_02}}) {
        build_corridor(1);
        Vertices[7].z += push; // corner 3 of the front side
        validate_segment_all();
        EXPECT_EQ(Segments[0].sides[SIDE_FRONT].type, type) << push;
        EXPECT_EQ(is_point_in_segment(at(0, 0, 10.25), 0), push == 1_fx);
        EXPECT_TRUE(is_point_in_segment(at(0, 0, 9.99), 0));
    }
}

TEST(Geometry, NeighboursAgreeOnTheirTwistedSidesAndLeaveNoGaps) {
    build_lattice(4, 0, 1);
    for (const segment& seg : std::span(Segments).first(Num_segments)) {
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            if (seg.children[sidenum] < 0)
                continue;
            const segment& other = Segments[seg.children[sidenum]];
            const auto& mine = seg.sides[sidenum].normals;
            const auto& theirs = other.sides[find_connect_side(seg, other)].normals;
            // The two segments may list the triangles of their common side in different order, so
            // the opposite normals are compared as a set.
            EXPECT_TRUE(std::ranges::is_permutation(mine, std::array{-theirs[0], -theirs[1]}));
        }
    }

    std::minstd_rand random(2);
    const auto coordinate = [&] { return static_cast<fix>(random() % 70_fx) - 5_fx; };
    for (int i = 0; i < 5000; ++i) {
        const vms_vector point{coordinate(), coordinate(), coordinate()};
        // The random starting segment makes the walk cross the mine in many directions. A gap
        // between neighbouring sides would leave a point that belongs to no segment.
        const int found = trace_segs(point, static_cast<int>(random() % Num_segments));
        ASSERT_TRUE(is_point_in_segment(point, found)) << i;
    }
    EXPECT_EQ(find_point_seg(at(500, 0, 0), 21), -1);
}

TEST(Geometry, APointIsFoundEvenWhenTheWalkGoesInCircles) {
    build_corridor();
    // Going forward from segment 1 now leads back to segment 0, so the walk towards z = 60 can
    // never arrive. trace_segs must give up with -1, while find_point_seg goes on to find segment
    // 3 without the walk.
    Segments[1].children[SIDE_FRONT] = 0;
    EXPECT_EQ(trace_segs(at(0, 0, 60), 0), -1);
    EXPECT_EQ(find_point_seg(at(0, 0, 60), 0), 3);
    // A starting segment of -1 or one out of range is accepted as no hint at all.
    EXPECT_EQ(find_point_seg(at(0, 0, 10), -1), 0);
    EXPECT_EQ(find_point_seg(at(0, 0, 40), 5000), 2);
}

TEST(Geometry, ConnectedDistanceRunsOverTheCentresOfOpenSegments) {
    build_corridor(6);
    add_wall(3, SIDE_FRONT, WALL_TYPE_DOOR);
    struct Case {
        int from, to, max_depth;
        fix distance;
        int segments;
    };
    // From 0 to 3 the path runs from z = -2 over the centres at 20 and 40 to 62, so 22 + 20 + 22 =
    // 64 over 4 segments. Segment 3 lies at depth 3, hence a limit of 4 reaches it and 3 does not.
    // The door stops the way to 5, but 3 and 4 are neighbours and connect in spite of it.
    for (const Case c : {Case{1, 1, 5, 4_fx, 0},
                         {3, 4, 5, 24_fx, 1},
                         {0, 3, -1, 64_fx, 4},
                         {0, 3, 4, 64_fx, 4},
                         {0, 3, 0, 64_fx, 4},
                         {0, 3, 3, -1, NO_CONNECTION},
                         {0, 5, -1, -1, NO_CONNECTION}}) {
        const vms_vector p0 = at(0, 0, 20 * c.from - 2), p1 = at(0, 0, 20 * c.to + 2);
        EXPECT_EQ(find_connected_distance(p0, c.from, p1, c.to, c.max_depth, DOORWAY_FLY), c.distance) << c.to;
        EXPECT_EQ(Connected_segment_distance, c.segments);
    }
}

// The plain search, afresh for each question: breadth first, giving up the moment it would queue a segment at the
// depth limit, and done the moment it queues the goal, unless that is one short of the limit.
struct Connection {
    fix distance;
    int segments;
    bool operator==(const Connection&) const = default;
};

Connection plain_connection(const vms_vector& p0, int seg0, const vms_vector& p1, int seg1, int max_depth) {
    struct Entry {
        int segnum, depth, parent;
    };
    if (seg0 == seg1 || find_connect_side(Segments[seg0], Segments[seg1]) != -1)
        return {vm_vec_dist_quick(p0, p1), seg0 == seg1 ? 0 : 1};
    max_depth = std::min(max_depth, 62);
    std::vector<Entry> queue{{seg0, 0, -1}};
    std::vector<bool> seen(MAX_SEGMENTS);
    seen[seg0] = true;
    int goal = -1;
    for (size_t position = 0; goal < 0 && position < queue.size(); ++position) {
        if (queue[position].segnum == seg1) {
            goal = int(position);
            break;
        }
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            const int child = Segments[queue[position].segnum].children[sidenum];
            if (child < 0 || seen[child] ||
                !(side_passability(Segments[queue[position].segnum], sidenum) & DOORWAY_FLY))
                continue;
            const int depth = queue[position].depth + 1;
            if (depth == max_depth)
                return {-1, NO_CONNECTION};
            seen[child] = true;
            queue.push_back({child, depth, int(position)});
            // A goal two or more short of the limit can be taken at once, since no entry ahead of
            // it could still reach the limit. One short of it, the goal has to wait its turn: an
            // entry ahead of it may queue a segment at the limit and end the search without a
            // connection.
            if (child == seg1 && depth + 1 != max_depth) {
                goal = int(queue.size() - 1);
                break;
            }
        }
    }
    if (goal < 0)
        return {-1, NO_CONNECTION};
    fix length = 0;
    vms_vector from = p1;
    // Walks back from the goal's parent and stops before entry 0, the start, so the centres of
    // both end segments are left out in favour of p1 and p0.
    for (int position = queue[goal].parent; position != 0; position = queue[position].parent) {
        const vms_vector center = compute_segment_center(Segments[queue[position].segnum]);
        length += vm_vec_dist_quick(from, center);
        from = center;
    }
    return {length + vm_vec_dist_quick(from, p0), queue[goal].depth + 1};
}

TEST(Geometry, SharedSearchesFindWhatEachWouldAlone) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        build_lattice(6, 35, seed);
        std::minstd_rand random(seed);
        const auto any_segment = [&] { return int(random() % Num_segments); };
        for (int door = 0; door < 20; ++door)
            if (const int segnum = any_segment(), sidenum = int(random() % SIDES_PER_SEGMENT);
                Segments[segnum].children[sidenum] >= 0 && Segments[segnum].sides[sidenum].wall_num < 0)
                add_wall(segnum, sidenum, WALL_TYPE_DOOR);
        const std::array starts{any_segment(), any_segment()};
        // Round 0 searches without sharing, round 1 shares the searches from one start, and round
        // 2 switches between two starts, so results kept for one must not be given out for the
        // other. The shared object ends with its round.
        for (int round = 0; round < 3; ++round) {
            std::optional<SharedSegmentSearches> shared;
            if (round > 0)
                shared.emplace();
            for (int i = 0; i < 300; ++i) {
                const int from = starts[round == 2 ? random() % 2 : 0], to = any_segment();
                const int max_depth = int(random() % 12) - 1;
                const vms_vector p0 = compute_segment_center(Segments[from]), p1 = Vertices[Segments[to].verts[0]];
                const fix distance = find_connected_distance(p0, from, p1, to, max_depth, DOORWAY_FLY);
                ASSERT_EQ((Connection{distance, Connected_segment_distance}),
                          plain_connection(p0, from, p1, to, max_depth))
                    << seed << ' ' << round << ' ' << from << ' ' << to << ' ' << max_depth;
            }
        }
    }
}

TEST(Geometry, DepthsStopAtUnvisitedSegmentsAndNeverWrapToZero) {
    build_corridor(300);
    std::vector<uint8_t> depths(MAX_SEGMENTS, 9);
    // Depths count from 1 at the start, so segment 100 gets 101. They stop at 255, because a byte
    // would wrap to 0, the mark of a segment not to be entered. The result is one more than the
    // deepest value set, 255 + 1 = 256.
    EXPECT_EQ(set_segment_depths(0, depths), 256);
    EXPECT_EQ(depths[100], 101);
    EXPECT_EQ(depths[255], 255);
    EXPECT_EQ(depths[299], 255);

    // Segment 4 is now closed. Starting in it sets nothing and returns 1. Starting in 1 sets 2, 1,
    // 2, 3 for segments 0 to 3 and returns 4, while segment 5 behind the gap keeps its old 6.
    depths[4] = 0;
    EXPECT_EQ(set_segment_depths(4, depths), 1);
    EXPECT_EQ(set_segment_depths(1, depths), 4);
    EXPECT_EQ(std::vector(depths.begin(), depths.begin() + 6), (std::vector<uint8_t>{2, 1, 2, 3, 0, 6}));
}

TEST(Geometry, ASideWithoutATypeIsFatal) {
    build_corridor();
    Segments[2].sides[3].type = 0;
    const std::string message = fatal_error_of([] { get_seg_masks(at(0, 0, 40), 2, 0); });
    EXPECT_TRUE(contains(message, "Illegal side type(3), type = 0, segment # = 2, side # = 3 caller:")) << message;
    // The message names the source file of the caller, so an illegal type can be traced to the
    // call that met it.
    EXPECT_TRUE(contains(message, "geometry_test.cpp"));
}

TEST(Geometry, AFaceHasTheCornersOfItsVertexList) {
    build_corridor();
    for (const uint8_t type : {SIDE_QUAD, SIDE_TRIANGLES_02, SIDE_TRIANGLES_13}) {
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            Segments[1].sides[sidenum].type = type;
            const face_lists lists = create_abs_vertex_lists(1, sidenum);
            for (int facenum = 0; facenum < lists.num_faces; ++facenum) {
                const side_face face(1, sidenum, facenum);
                ASSERT_EQ(face.corner_count, lists.num_faces == 1 ? 4 : 3);
                // Comparing addresses and not values shows that a face refers to the mine's own
                // vertices. The second triangle starts at entry 3 of the list.
                for (int k = 0; k < face.corner_count; ++k)
                    EXPECT_EQ(&face.corner(k), &Vertices[lists.list[facenum * 3 + k]]) << int{type} << sidenum;
            }
        }
    }
    Segments[1].sides[2].type = 4;
    EXPECT_TRUE(contains(fatal_error_of([] { side_face(1, 2, 0); }), "Illegal side type(3), type = 4"));
}

TEST(Geometry, TheImageOfASegmentHasTheLayoutThatPeersSum) {
    build_corridor();
    Segments[1].sides[1].tmap_num2 = 0xC123;
    Segments[1].static_light = 0x01020304;
    ByteWriter writer;
    writer(Segments[1]);
    const auto image = writer.bytes();
    ASSERT_EQ(image.size(), 520u);
    // Sides take 80 bytes each, and the overlay's low byte comes first, so 0xC123 in side 1 has
    // its 0xC1 at offset 87. The six sides fill 480 bytes, after which the children follow as
    // two-byte numbers; the front one is segment 2.
    EXPECT_EQ(image[80 + 7], 0xC1);
    EXPECT_EQ(image[480 + 2 * SIDE_FRONT], 2);
    EXPECT_EQ(image[511], 0xFF);
    EXPECT_EQ(image[514], 4);
}

} // namespace
