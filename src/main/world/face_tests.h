// The shape tests behind a cast: a moving sphere against one face of a side, and against another sphere.
#pragma once

#include "main/world/segment.h"

#include <array>
#include <optional>

// One flat piece of a side: the whole quad, or one of its two triangles.
struct side_face {
    side_face(int segnum, int sidenum, int facenum);

    const vms_vector& corner(int i) const { return *corners[i]; }
    const vms_vector& next_corner(int i) const { return *corners[i + 1 == corner_count ? 0 : i + 1]; }

    vms_vector normal;
    const vms_vector* plane_point;
    int corner_count;
    std::array<const vms_vector*, CORNERS_PER_SIDE> corners;

    // The coordinate plane where the face looks largest, its axes so ordered that every face winds the same way.
    struct projection {
        fix vms_vector::*i;
        fix vms_vector::*j;
        fix vms_vector::*dropped;
    };
    projection view;
    // From each corner to the next, in that plane.
    struct edge {
        fix along_i, along_j;
    };
    std::array<edge, CORNERS_PER_SIDE> edges;
};

// A straight move. Its length and direction cost a square root and three divisions, and most casts never need them.
class line_move {
public:
    line_move(const vms_vector& from, const vms_vector& to) : p0(from), p1(to) {}
    // For a move already measured, as vm_vec_normalized_dir(direction, to, from) does it.
    line_move(const vms_vector& from, const vms_vector& to, fix length, const vms_vector& direction)
        : p0(from), p1(to), length_(length), direction_(direction) {}

    fix length() const { return measure(), length_; }
    const vms_vector& direction() const { return measure(), direction_; }

    const vms_vector p0, p1;

private:
    void measure() const;

    mutable fix length_ = -1;
    mutable vms_vector direction_{};
};

// Whether a sphere centred on `point` covers the face or touches an edge of it. Touching a corner does not count.
bool check_sphere_to_face(const vms_vector& point, const side_face& face, fix radius);

// Both give the place of the sphere's centre at the moment it touches the face.
std::optional<vms_vector> check_line_to_face(const line_move& move, const side_face& face, fix radius);
// For a sphere that already reaches through the face's plane, and so can only run into its rim.
std::optional<vms_vector> special_check_line_to_face(const line_move& move, const side_face& face, fix radius);

struct sphere_hit {
    fix distance; // along the move; 0 for a miss
    vms_vector point;
};
// Where the move enters a sphere. A move that starts inside hits at once, unless it leads away from the centre.
sphere_hit check_vector_to_sphere_1(const line_move& move, const vms_vector& center, fix radius);
