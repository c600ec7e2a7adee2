/*
 * Decides whether newly added segments may stay in a level, without changing it. new_segments_fit
 * first puts each new segment through is_well_formed, then compares it with the segments before
 * it, cheapest test first. The overlap test treats a segment's sides as the walls of a convex
 * cell, so it relies on the shape test having passed.
 */
#include "datagen/mine/soundness.h"

#include "datagen/mine/geometry.h"

#include <algorithm>

namespace datagen {
namespace {

constexpr double MIN_EDGE = 7;
constexpr double MIN_CORNER_VOLUME = 0.3; // of the three unit edges at a corner; a cube has 1
constexpr double MAX_WARP = 2.4;
constexpr double MIN_ROCK = 2; // between segments that are not neighbours

// For each vertex slot, the slots at the other ends of its edges, in an order that spans a positive volume.
constexpr std::array<std::array<int, 3>, 8> EDGE_ENDS{
    {{3, 1, 4}, {0, 2, 5}, {1, 3, 6}, {2, 0, 7}, {5, 7, 0}, {6, 4, 1}, {7, 5, 2}, {4, 6, 3}}};

struct Ball {
    Vec3 center;
    double radius = 0;
};

Ball bounding_ball(const Level& level, int segment) {
    Ball ball{segment_center(level, segment)};
    for (int vertex : level.segments[segment].verts)
        ball.radius = std::max(ball.radius, distance(ball.center, level.vertices[vertex]));
    return ball;
}

// A negative height is behind the side, outside the segment. The warp joins the margin because a
// bent side's corners reach past its mean plane. Two segments parted only by some other plane,
// such as one between two crossing edges, get false here, so the test errs towards rejection.
bool lies_behind_a_side(const Level& level, int segment, int other) {
    for (int side = 0; side < SIDE_COUNT; ++side) {
        const SidePlane plane = side_plane(level, {segment, side});
        const double margin = MIN_ROCK + warp_of(level, {segment, side});
        if (std::ranges::all_of(level.segments[other].verts,
                                [&](int vertex) { return plane.height_of(level.vertices[vertex]) < -margin; }))
            return true;
    }
    return false;
}

bool share_a_vertex(const Segment& a, const Segment& b) {
    return std::ranges::find_first_of(a.verts, b.verts) != a.verts.end();
}

} // namespace

double warp_of(const Level& level, SideRef at) {
    return std::abs(side_plane(level, at).height_of(side_quad(level, at)[0]));
}

bool is_well_formed(const Level& level, int segment) {
    const auto& verts = level.segments[segment].verts;
    for (int slot = 0; slot < 8; ++slot) {
        std::array<Vec3, 3> edges;
        for (int i = 0; i < 3; ++i) {
            // The length check comes first, so no edge of zero length is normalized. With unit
            // edges the volume depends on the angles alone: two edges 15 degrees apart and a third
            // square to both give 0.26 and fail, while 30 degrees gives 0.5. An inside-out corner
            // gives a negative volume and fails too.
            const Vec3 edge = level.vertices[verts[EDGE_ENDS[slot][i]]] - level.vertices[verts[slot]];
            if (length(edge) < MIN_EDGE)
                return false;
            edges[i] = normalized(edge);
        }
        if (dot(cross(edges[0], edges[1]), edges[2]) < MIN_CORNER_VOLUME)
            return false;
    }
    for (int side = 0; side < SIDE_COUNT; ++side)
        if (warp_of(level, {segment, side}) > MAX_WARP)
            return false;
    return true;
}

bool new_segments_fit(const Level& level, int first) {
    const int count = static_cast<int>(level.segments.size());
    for (int segment = first; segment < count; ++segment)
        if (!is_well_formed(level, segment))
            return false;

    std::vector<Ball> balls;
    for (int segment = 0; segment < count; ++segment)
        balls.push_back(bounding_ball(level, segment));
    // Each pair with a new segment in it is tested once; pairs of older segments are not tested
    // again.
    for (int a = first; a < count; ++a) {
        for (int b = 0; b < a; ++b) {
            const bool apart =
                distance(balls[a].center, balls[b].center) > balls[a].radius + balls[b].radius + MIN_ROCK;
            if (!apart && !share_a_vertex(level.segments[a], level.segments[b]) && !lies_behind_a_side(level, a, b) &&
                !lies_behind_a_side(level, b, a))
                return false;
        }
    }
    return true;
}

} // namespace datagen
