// Measurements of a level's segments and sides.
#pragma once

#include "datagen/format/level.h"

#include <array>

namespace datagen {

// The vertex slots at the corners of each side, clockwise from the top right as seen from inside.
constexpr std::array<std::array<int, 4>, SIDE_COUNT> SIDE_SLOTS{
    {{7, 6, 2, 3}, {0, 4, 7, 3}, {0, 1, 5, 4}, {2, 6, 5, 1}, {4, 5, 6, 7}, {3, 2, 1, 0}}};

constexpr std::array<int, SIDE_COUNT> OPPOSITE_SIDE{RIGHT, BOTTOM, LEFT, TOP, BACK, FRONT};

constexpr Vec3 WORLD_UP{0, 1, 0};

using Quad = std::array<Vec3, 4>;

Vec3 center_of(const Quad& quad);
// Towards a viewer who sees the corners go round clockwise.
Vec3 normal_of(const Quad& quad);
// The radius of the largest ball that passes through the quad's centre.
double clearance_of(const Quad& quad);

std::array<int, 4> side_vertices(const Level& level, SideRef at);
Quad side_quad(const Level& level, SideRef at);
inline Vec3 side_center(const Level& level, SideRef at) { return center_of(side_quad(level, at)); }
inline Vec3 side_normal(const Level& level, SideRef at) { return normal_of(side_quad(level, at)); } // inwards

Vec3 segment_center(const Level& level, int segment);

// The neighbour's side of the same opening.
SideRef facing_side(const Level& level, SideRef at);

// How far a point is from the nearest side of a segment; negative outside it.
double depth_inside(const Level& level, int segment, Vec3 point);

// The mean plane of a side.
struct SidePlane {
    Vec3 point, normal;

    double height_of(Vec3 p) const { return dot(p - point, normal); }
};
SidePlane side_plane(const Level& level, SideRef at);

// Turns a vector about a unit axis; a positive angle (in radians) about +y takes +z towards +x.
Vec3 turned(Vec3 v, Vec3 axis, double angle);

// Calls visit(SideRef) for every side of the segments from `first` on.
template <class Visit> void for_each_side(const Level& level, Visit visit, int first = 0) {
    for (int segment = first; segment < std::ssize(level.segments); ++segment)
        for (int side = 0; side < SIDE_COUNT; ++side)
            visit(SideRef{segment, side});
}

} // namespace datagen
