// Decides, once a mine is loaded, how each side is split into faces and what their planes are.
//
// The two segments that share a side must arrive at the same planes to the last bit, or a point could lie in neither.
// So every plane is computed from its vertices in the order of their numbers, and turned round afterwards if need be.
#include "main/world/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

using corner_vertices = std::array<int16_t, CORNERS_PER_SIDE>;

constexpr int16_t NO_FOURTH_VERTEX = INT16_MAX; // sorts last

struct sorted_vertices {
    corner_vertices numbers;
    bool flipped; // the first three wind the other way round than the corners did
};

sorted_vertices get_verts_for_normal(corner_vertices numbers) {
    std::array<int, CORNERS_PER_SIDE> corner{0, 1, 2, 3};
    for (int i = 1; i < CORNERS_PER_SIDE; ++i) {
        for (int j = 0; j < i; ++j) {
            if (numbers[j] > numbers[i]) {
                std::swap(numbers[j], numbers[i]);
                std::swap(corner[j], corner[i]);
            }
        }
    }
    const auto steps_back = [&](int i) { return (corner[i] + 3) % CORNERS_PER_SIDE == corner[i + 1]; };
    return {numbers, steps_back(0) || steps_back(1)};
}

vms_vector triangle_normal(int a, int b, int c) { return vm_vec_normal(Vertices[a], Vertices[b], Vertices[c]); }

vms_vector shared_triangle_normal(int16_t a, int16_t b, int16_t c) {
    const auto [v, flipped] = get_verts_for_normal({a, b, c, NO_FOURTH_VERTEX});
    const vms_vector normal = triangle_normal(v[0], v[1], v[2]);
    return flipped ? -normal : normal;
}

int sign(fix distance) {
    if (distance > SIDE_PLANE_TOLERANCE)
        return 1;
    return distance < -(SIDE_PLANE_TOLERANCE + 1) ? -1 : 0;
}

void add_side_as_quad(side& sd, const vms_vector& normal, const corner_vertices& c) {
    sd.type = SIDE_QUAD;
    sd.normals = {normal, normal};
    sd.plane_vertex = std::ranges::min(c);
    sd.folded = false;
}

// A side against rock folds so that it bulges outwards.
void split_outer_side(side& sd, const corner_vertices& c) {
    const vms_vector first = triangle_normal(c[0], c[1], c[2]);
    if (vm_vec_dotprod(first, Vertices[c[3]] - Vertices[c[1]]) < 0) {
        sd.type = SIDE_TRIANGLES_13;
        sd.normals = {triangle_normal(c[0], c[1], c[3]), triangle_normal(c[1], c[2], c[3])};
    } else {
        sd.type = SIDE_TRIANGLES_02;
        sd.normals = {first, triangle_normal(c[0], c[2], c[3])};
    }
}

// A side between two segments folds along the diagonal through its lowest-numbered vertex.
void split_shared_side(side& sd, const corner_vertices& c) {
    const int16_t lowest = std::ranges::min(c);
    if (c[0] == lowest || c[2] == lowest) {
        sd.type = SIDE_TRIANGLES_02;
        sd.normals = {shared_triangle_normal(c[0], c[1], c[2]), shared_triangle_normal(c[0], c[2], c[3])};
    } else {
        sd.type = SIDE_TRIANGLES_13;
        sd.normals = {shared_triangle_normal(c[0], c[1], c[3]), shared_triangle_normal(c[1], c[2], c[3])};
    }
}

// False when the triangles do not agree on which way the side is bent.
bool add_side_as_2_triangles(segment& seg, int sidenum, const corner_vertices& corners) {
    side& sd = seg.sides[sidenum];
    if (seg.children[sidenum] < 0)
        split_outer_side(sd, corners);
    else
        split_shared_side(sd, corners);

    const auto list = create_abs_vertex_lists(segment_number(seg), sidenum).list;
    sd.plane_vertex = static_cast<int16_t>(std::min(list[0], list[2]));

    // Each triangle has one tip off the diagonal. Measure it against the plane of the other.
    const int tip0 = list[1];
    const int tip1 = list[4];
    const fix tip0_height = vm_dist_to_plane(Vertices[tip0], sd.normals[1], Vertices[sd.plane_vertex]);
    const fix tip1_height = vm_dist_to_plane(Vertices[tip1], sd.normals[0], Vertices[sd.plane_vertex]);
    sd.folded = (tip1 < tip0 ? tip1_height : tip0_height) > SIDE_PLANE_TOLERANCE;
    return sign(tip0_height) != 0 && sign(tip0_height) == sign(tip1_height);
}

void create_walls_on_side(segment& seg, int sidenum) {
    const corner_vertices corners = get_side_verts(segment_number(seg), sidenum);
    const auto [v, flipped] = get_verts_for_normal(corners);
    const vms_vector normal = triangle_normal(v[0], v[1], v[2]);
    const bool flat = std::abs(vm_dist_to_plane(Vertices[v[3]], normal, Vertices[v[0]])) <= SIDE_PLANE_TOLERANCE;

    if (flat || !add_side_as_2_triangles(seg, sidenum, corners))
        add_side_as_quad(seg.sides[sidenum], flipped ? -normal : normal, corners);
}

} // namespace

void validate_segment(segment& seg) {
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum)
        create_walls_on_side(seg, sidenum);
}

void validate_segment_all() {
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum)
        validate_segment(Segments[segnum]);
    ++Mine_generation;
}
