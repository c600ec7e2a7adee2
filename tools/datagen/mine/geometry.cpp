/*
 * Derives centres, normals and distances from the vertex numbers that segments hold, so results
 * follow when vertices move. Most of it builds on side_vertices, which puts a side's corners in
 * the order that normal_of needs to point inwards.
 */
#include "datagen/mine/geometry.h"

#include <algorithm>
#include <limits>

namespace datagen {

Vec3 center_of(const Quad& quad) { return (quad[0] + quad[1] + quad[2] + quad[3]) / 4; }

// The cross product of the diagonals also serves a warped quad, whose corners share no plane.
// Collapsed diagonals give the zero vector.
Vec3 normal_of(const Quad& quad) { return normalized(cross(quad[2] - quad[0], quad[3] - quad[1])); }

double clearance_of(const Quad& quad) {
    const Vec3 center = center_of(quad);
    double nearest = std::numeric_limits<double>::max();
    // Measures from the centre to the line through each edge: 10 for a square of 20, and 0 if two
    // neighbouring corners coincide.
    for (int i = 0; i < 4; ++i)
        nearest = std::min(nearest, length(cross(center - quad[i], normalized(quad[(i + 1) % 4] - quad[i]))));
    return nearest;
}

std::array<int, 4> side_vertices(const Level& level, SideRef at) {
    const auto& verts = level.segments.at(at.segment).verts;
    const auto& slots = SIDE_SLOTS.at(at.side);
    return {verts[slots[0]], verts[slots[1]], verts[slots[2]], verts[slots[3]]};
}

Quad side_quad(const Level& level, SideRef at) {
    const auto v = side_vertices(level, at);
    return {level.vertices[v[0]], level.vertices[v[1]], level.vertices[v[2]], level.vertices[v[3]]};
}

Vec3 segment_center(const Level& level, int segment) {
    Vec3 sum;
    for (int vertex : level.segments.at(segment).verts)
        sum += level.vertices[vertex];
    return sum / 8;
}

SideRef facing_side(const Level& level, SideRef at) {
    const int neighbour = level.side(at).child;
    // Should two segments share two openings, the lowest matching side is returned.
    for (int side = 0; neighbour >= 0 && side < SIDE_COUNT; ++side)
        if (level.side({neighbour, side}).child == at.segment)
            return {neighbour, side};
    fail("no segment lies behind this side");
}

SidePlane side_plane(const Level& level, SideRef at) {
    const Quad quad = side_quad(level, at);
    return {center_of(quad), normal_of(quad)};
}

double depth_inside(const Level& level, int segment, Vec3 point) {
    double depth = std::numeric_limits<double>::max();
    for (int side = 0; side < SIDE_COUNT; ++side)
        depth = std::min(depth, side_plane(level, {segment, side}).height_of(point));
    return depth;
}

Vec3 turned(Vec3 v, Vec3 axis, double angle) {
    // The part along the axis stays and the rest turns: a quarter turn about +y takes +z to +x.
    const Vec3 along = axis * dot(v, axis);
    return along + (v - along) * std::cos(angle) + cross(axis, v) * std::sin(angle);
}

} // namespace datagen
