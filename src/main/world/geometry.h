// The shape of a segment: its faces and their planes, its centres, and where a point or sphere lies against it.
#pragma once

#include "main/world/segment.h"

#include <array>
#include <cstdint>

// A point is behind a plane only when it is further behind than this (raw fix units).
constexpr fix SIDE_PLANE_TOLERANCE = 250;

// The faces of a side: one quad in entries 0-3, or two triangles in entries 0-2 and 3-5.
struct face_lists {
    int num_faces;
    std::array<int, 6> list;
};

struct seg_masks {
    uint16_t facemask;  // bits 2s and 2s + 1: the sphere reaches behind that face of side s
    uint8_t sidemask;   // bit s: the sphere reaches behind side s
    uint8_t centermask; // bit s: the centre lies behind side s
};

struct side_distances {
    uint8_t mask;                             // bit s: the point lies behind side s
    std::array<fix, SIDES_PER_SEGMENT> dists; // how far, as a negative number
};

// Works out the side types and normals of the whole mine. Every other query relies on them.
void validate_segment_all();
void validate_segment(segment& seg);

vms_vector compute_center_point_on_side(const segment& seg, int sidenum);
vms_vector compute_segment_center(const segment& seg);
// From the centre of one side to the centre of another.
vms_vector extract_vector_from_segment(const segment& seg, int start_side, int end_side);
// Faces the front side, with the top side above.
vms_matrix extract_orient_from_segment(const segment& seg);
// Somewhere between the centre and half-way to a corner.
vms_vector pick_random_point_in_seg(int segnum);

// The side of `seg` that leads to `neighbour`, -1 for none. Mind the order of the arguments.
int find_connect_side(const segment& neighbour, const segment& seg);

// Who asked, for the message about a damaged side. Clang 14 has no std::source_location.
struct CallSite {
    const char* file;
    int line;

    static constexpr CallSite here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return {file, line};
    }
};

int get_num_faces(const side& sd);
// The vertex numbers at the side's corners.
std::array<int16_t, CORNERS_PER_SIDE> get_side_verts(int segnum, int sidenum);
// The side's faces as corner numbers, 0-3.
face_lists create_all_vertnum_lists(int segnum, int sidenum);
// The side's faces as vertex numbers.
face_lists create_abs_vertex_lists(int segnum, int sidenum, CallSite caller = CallSite::here());

seg_masks get_seg_masks(const vms_vector& point, int segnum, fix radius, CallSite caller = CallSite::here());
// The same without the sidemask, which is left clear.
seg_masks get_face_masks(const vms_vector& point, int segnum, fix radius, CallSite caller = CallSite::here());
// Bit `sidenum` of the sidemask above, alone.
bool sphere_reaches_behind_side(const vms_vector& point, int segnum, int sidenum, fix radius,
                                CallSite caller = CallSite::here());
side_distances get_side_dists(const vms_vector& point, int segnum);
// False for a segment that does not exist. The last two points found inside each segment are remembered, and found
// again by a comparison.
bool is_point_in_segment(const vms_vector& point, int segnum);
// For a point that lies in front of every side of the segment by the rule of is_point_in_segment, found otherwise.
void remember_point_in_segment(const vms_vector& point, int segnum);
