#include "main/render/sibling_order.h"

#include "main/render/render.h"
#include "main/render/visibility.h"
#include "main/world/geometry.h"

#include <optional>
#include <utility>

namespace {

// For two vertex slots, the two sides that meet along the edge between them; -1 twice where there is no edge.
constexpr auto Edge_to_sides = [] {
    std::array<std::array<std::array<int8_t, 2>, VERTICES_PER_SEGMENT>, VERTICES_PER_SEGMENT> table{};
    for (auto& row : table)
        row.fill({-1, -1});
    for (int8_t a = 0; a < SIDES_PER_SEGMENT; ++a)
        for (int8_t b = a; b < SIDES_PER_SEGMENT; ++b)
            if (const auto& edge = Two_sides_to_edge[a][b]; edge[0] >= 0)
                table[edge[0]][edge[1]] = table[edge[1]][edge[0]] = {a, b};
    return table;
}();

// The side, other than `excluded`, that has the edge between two vertices. A malformed mine may have none: -1.
int find_seg_side(const segment& seg, int vertex0, int vertex1, int excluded) {
    int slot0 = -1, slot1 = -1;
#pragma GCC unroll 8
    for (int slot = VERTICES_PER_SEGMENT - 1; slot >= 0; --slot) {
        slot0 = seg.verts[slot] == vertex0 ? slot : slot0;
        slot1 = seg.verts[slot] == vertex1 ? slot : slot1;
    }
    if (slot0 < 0 || slot1 < 0)
        return -1;
    const auto [first, second] = Edge_to_sides[slot0][slot1];
    return first == excluded ? second : first;
}

// A neighbour, and its side that leads back.
struct Neighbour {
    const segment* child;
    int back_side;
};

Neighbour neighbour_through(const segment& seg, int sidenum) {
    const segment& child = Segments[seg.children[sidenum]];
    return {&child, find_connect_side(seg, child)};
}

// Two neighbours meet along an edge of the segment. From there a side of each runs outwards, facing the other
// neighbour; this tells whether the eye is behind that side of the neighbour through `sidenum`.
std::optional<bool> is_eye_behind_joining_side(const segment& seg, int sidenum, int other_sidenum,
                                               const Neighbour& neighbour) {
    const auto& edge = Two_sides_to_edge[sidenum][other_sidenum];
    const segment& child = *neighbour.child;
    const int joining = find_seg_side(child, seg.verts[edge[0]], seg.verts[edge[1]], neighbour.back_side);
    if (joining < 0)
        return std::nullopt;
    const vms_vector to_eye = Viewer_eye - reference_corner(child, joining);
    const auto& normals = child.sides[joining].normals;
    return vm_vec_dotprod(to_eye, normals[0]) < 0 || vm_vec_dotprod(to_eye, normals[1]) < 0;
}

// 1 if the neighbour through side a is the farther, -1 if it is the nearer, 0 if neither can cover the other.
int compare_children(const segment& seg, int a, int b, const Neighbour& through_a, const Neighbour& through_b) {
    if (Side_opposite[a] == b)
        return 0;
    const auto behind_a = is_eye_behind_joining_side(seg, a, b, through_a);
    const auto behind_b = is_eye_behind_joining_side(seg, b, a, through_b);
    return behind_a && behind_b ? *behind_a - *behind_b : 0;
}

} // namespace

// The order is only partial, which rules out the library's sorts.
void sort_seg_children(const segment& seg, std::span<int> sides) {
    if (sides.size() < 2)
        return;
    std::array<Neighbour, SIDES_PER_SEGMENT> neighbours;
    for (size_t j = 0; j < sides.size(); ++j)
        neighbours[j] = neighbour_through(seg, sides[j]);
    std::array<uint8_t, SIDES_PER_SEGMENT> nearer_sides{}; // for each side, a bit for each that it must follow
    for (size_t j = 0; j < sides.size(); ++j) {
        for (size_t k = j + 1; k < sides.size(); ++k) {
            const int order = compare_children(seg, sides[j], sides[k], neighbours[j], neighbours[k]);
            nearer_sides[sides[j]] |= (order > 0) << sides[k];
            nearer_sides[sides[k]] |= (order < 0) << sides[j];
        }
    }

    bool swapped = true;
    for (size_t pass = 0; swapped && pass < sides.size(); ++pass) {
        swapped = false;
        for (size_t j = 0; j < sides.size(); ++j) {
            for (size_t k = j + 1; k < sides.size(); ++k) {
                if (nearer_sides[sides[j]] & (1 << sides[k])) {
                    std::swap(sides[j], sides[k]);
                    swapped = true;
                }
            }
        }
    }
}
