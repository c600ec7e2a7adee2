#include "main/world/face_tests.h"

#include "core/divider.h"
#include "main/world/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

using axis = fix vms_vector::*;

using projection = side_face::projection;

projection project_along(const vms_vector& normal) {
    const fix x = std::abs(normal.x), y = std::abs(normal.y), z = std::abs(normal.z);
    const auto facing = [](fix component, axis i, axis j, axis dropped) {
        return component > 0 ? projection{i, j, dropped} : projection{j, i, dropped};
    };
    if (z >= std::max(x, y))
        return facing(normal.z, &vms_vector::y, &vms_vector::x, &vms_vector::z);
    if (y >= x)
        return facing(normal.y, &vms_vector::x, &vms_vector::z, &vms_vector::y);
    return facing(normal.x, &vms_vector::z, &vms_vector::y, &vms_vector::x);
}

// The first edge that the point lies outside of, seen along the normal; -1 when it lies within the face.
[[gnu::always_inline]] inline int check_point_to_face(const vms_vector& point, const side_face& face) {
    const axis i = face.view.i, j = face.view.j;
    for (int k = 0; k < face.corner_count; ++k) {
        const vms_vector& from = face.corner(k);
        const quad left = quad{point.*i - from.*i} * face.edges[k].along_j;
        const quad right = quad{point.*j - from.*j} * face.edges[k].along_i;
        // The products count as fixmul rounds them, but with the high bits that a side of over 181 units needs.
        if (left < right && left / FIX_ONE < right / FIX_ONE)
            return k;
    }
    return -1;
}

// Whether the point is surely further than `radius` from the line along an edge. It looks along the normal, which makes
// no distance longer, and so spares most of the faces that a cast misses two square roots.
[[gnu::always_inline]] inline bool is_far_from_line(const vms_vector& point, const side_face& face, int edge,
                                                    fix radius) {
    constexpr fix MARGIN = FIX_ONE; // far more than the rounding of the exact test
    const axis i = face.view.i, j = face.view.j;
    const vms_vector& from = face.corner(edge);
    const fix along_i = face.edges[edge].along_i, along_j = face.edges[edge].along_j;
    const quad area = quad{point.*i - from.*i} * along_j - quad{point.*j - from.*j} * along_i;
    return std::abs(area) > (quad{fix_magnitude(along_i)} + fix_magnitude(along_j)) * (radius + MARGIN);
}

// Whether the edge from `from` to `to` passes within `radius` of the point, which lies outside the face across it.
bool touches_edge(const vms_vector& point, const vms_vector& from, const vms_vector& to, fix radius) {
    const line_move edge(from, to);
    const fix along = vm_vec_dotprod(edge.direction(), point - edge.p0);
    if (along < 0 || along > edge.length())
        return false;
    return vm_vec_dist(point, edge.p0 + edge.direction() * along) <= radius;
}

fix calc_det_value(const vms_vector& a, const vms_vector& b, const vms_vector& c) {
    const auto product = [](fix p, fix q, fix r) { return fixmul(p, fixmul(q, r)); };
    return product(a.x, b.y, c.z) - product(a.x, b.z, c.y) - product(a.y, b.x, c.z) + product(a.y, b.z, c.x) +
           product(a.z, b.x, c.y) - product(a.z, b.y, c.x);
}

quad largest_component(const vms_vector& v) {
    return std::max({fix_magnitude(v.x), fix_magnitude(v.y), fix_magnitude(v.z)});
}

struct closest_approach {
    fix along_edge, along_move;
};

// How far along each of two lines they come closest; nothing for parallel lines.
std::optional<closest_approach> check_line_to_line(const line_move& edge, const line_move& move) {
    const vms_vector across = vm_vec_crossprod(edge.direction(), move.direction());
    const fix square = vm_vec_dotprod(across, across);
    if (square == 0)
        return std::nullopt;
    const vms_vector offset = move.p0 - edge.p0;
    return closest_approach{fixdiv(calc_det_value(offset, move.direction(), across), square),
                            fixdiv(calc_det_value(offset, edge.direction(), across), square)};
}

} // namespace

side_face::side_face(int segnum, int sidenum, int facenum) {
    // The corners of each face, by side type and face, as create_all_vertnum_lists gives them.
    static constexpr std::array<std::array<std::array<uint8_t, CORNERS_PER_SIDE>, 2>, 3> Face_corners{{
        {{{0, 1, 2, 3}, {0, 1, 2, 3}}},
        {{{0, 1, 2, 0}, {2, 3, 0, 0}}},
        {{{3, 0, 1, 0}, {1, 2, 3, 0}}},
    }};
    const segment& seg = Segments[segnum];
    const side& sd = seg.sides[sidenum];
    if (sd.type < SIDE_QUAD || sd.type > SIDE_TRIANGLES_13)
        create_abs_vertex_lists(segnum, sidenum); // which reports the damage
    normal = sd.normals[facenum];
    plane_point = &Vertices[sd.plane_vertex];
    corner_count = sd.type == SIDE_QUAD ? 4 : 3;
    const auto& slots = Side_to_verts[sidenum];
    const auto& face = Face_corners[sd.type - SIDE_QUAD][facenum];
    for (int k = 0; k < corner_count; ++k)
        corners[k] = &Vertices[seg.verts[slots[face[k]]]];
    view = project_along(normal);
    for (int k = 0; k < corner_count; ++k) {
        const vms_vector &from = corner(k), &to = next_corner(k);
        edges[k] = {to.*view.i - from.*view.i, to.*view.j - from.*view.j};
    }
}

void line_move::measure() const {
    if (length_ >= 0)
        return;
    length_ = vm_vec_normalized_dir(direction_, p1, p0);
}

bool check_sphere_to_face(const vms_vector& point, const side_face& face, fix radius) {
    const int outside = check_point_to_face(point, face);
    if (outside == -1)
        return true;
    if (is_far_from_line(point, face, outside, radius))
        return false;
    return touches_edge(point, face.corner(outside), face.next_corner(outside), radius);
}

// The sphere's centre where it comes within `radius` of the face's plane, which may be behind the start of the move but
// not beyond its end, and then whether it touches the face: check_sphere_to_face at the point of the sphere nearest the
// plane. Most faces are missed by the two coordinates seen along the normal, so the third is found only for the rest.
std::optional<vms_vector> check_line_to_face(const line_move& move, const side_face& face, fix radius) {
    const vms_vector step = move.p1 - move.p0;
    const fix height = vm_dist_to_plane(move.p0, face.normal, *face.plane_point) - radius;
    const fix approach = -vm_vec_dotprod(face.normal, step); // how much nearer the plane the move ends

    const bool beyond_end = approach > 0 ? height > approach : height < approach;
    const bool would_overflow = (std::abs(int64_t{height}) >> 15) >= std::abs(int64_t{approach});
    if (beyond_end || would_overflow)
        return std::nullopt;

    // Each coordinate as vm_vec_scale2(step, height, approach) gives it, and the touching point as the centre less
    // the normal times the radius.
    const Divider divider(approach);
    vms_vector center{}, point{};
    const auto find = [&](axis a) {
        center.*a = move.p0.*a + divider.divide(quad{step.*a} * height);
        point.*a = center.*a - fixmul(face.normal.*a, radius);
    };
    const projection view = face.view;
    find(view.i);
    find(view.j);
    const int outside = check_point_to_face(point, face);
    if (outside != -1 && is_far_from_line(point, face, outside, radius))
        return std::nullopt;

    find(view.dropped);
    if (outside == -1 || touches_edge(point, face.corner(outside), face.next_corner(outside), radius))
        return center;
    return std::nullopt;
}

std::optional<vms_vector> special_check_line_to_face(const line_move& move, const side_face& face, fix radius) {
    const int outside = check_point_to_face(move.p0, face);
    if (outside == -1)
        return check_line_to_face(move, face, radius);

    const line_move edge(face.corner(outside), face.next_corner(outside));
    const auto approach = check_line_to_line(edge, move);
    if (!approach || approach->along_move < 0 || approach->along_move > move.length() + radius)
        return std::nullopt;

    const fix along_edge = std::clamp(approach->along_edge, 0, edge.length());
    const fix along_move = std::min(approach->along_move, move.length());
    const fix gap = vm_vec_dist(edge.p0 + edge.direction() * along_edge, move.p0 + move.direction() * along_move);

    // A ship may graze an edge by a quarter of its radius, so that it does not snag on every doorway.
    if (gap >= radius * 15 / 20)
        return std::nullopt;
    return move.p0 + move.direction() * (along_move - radius);
}

sphere_hit check_vector_to_sphere_1(const line_move& move, const vms_vector& center, fix radius) {
    const sphere_hit miss{0, move.p0};
    const vms_vector to_center = center - move.p0;

    // Most spheres are out of reach by any measure, and need not cost a square root.
    const vms_vector step = move.p1 - move.p0;
    const quad reach = quad{fix_magnitude(step.x)} + fix_magnitude(step.y) + fix_magnitude(step.z) + 2 * quad{radius};
    if (largest_component(to_center) > reach)
        return miss;

    if (move.length() == 0) {
        const fix distance = vm_vec_mag(to_center);
        return distance < radius ? sphere_hit{distance, move.p0} : miss;
    }

    const fix along = vm_vec_dotprod(move.direction(), to_center);
    if (along < 0 || along > move.length() + radius)
        return miss;

    const vms_vector aside = move.direction() * along - to_center;
    if (largest_component(aside) >= radius)
        return miss;
    const fix gap = vm_vec_mag(aside);
    if (gap >= radius)
        return miss;

    const fix entry = along - fix_sqrt(fixmul(radius, radius) - fixmul(gap, gap));
    if (entry < 0 || entry > move.length())
        return {1, move.p0};
    return {entry, move.p0 + move.direction() * entry};
}
