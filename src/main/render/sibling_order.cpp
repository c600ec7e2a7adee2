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

// For each segment and each pair of its sides, the joining side below, found when first asked for. It follows from
// how the segments' corners and neighbours are numbered, which nothing changes but the loading of a mine.
constexpr int8_t UNKNOWN_SIDE = -2;
struct JoiningSides {
    int mine = -1;
    std::array<std::array<int8_t, SIDES_PER_SEGMENT>, SIDES_PER_SEGMENT> sides;
};
std::array<JoiningSides, MAX_SEGMENTS> joining_sides;

// Two neighbours meet along an edge of the segment. From there a side of each runs outwards, facing the other
// neighbour: this is that side of the neighbour through `sidenum`, or -1.
int joining_side(const segment& seg, int sidenum, int other_sidenum, const segment& child) {
    JoiningSides& known = joining_sides[segment_number(seg)];
    if (known.mine != Mine_generation) {
        known.mine = Mine_generation;
        for (auto& row : known.sides)
            row.fill(UNKNOWN_SIDE);
    }
    int8_t& joining = known.sides[sidenum][other_sidenum];
    if (joining == UNKNOWN_SIDE) {
        const auto& edge = Two_sides_to_edge[sidenum][other_sidenum];
        const int back_side = find_connect_side(seg, child);
        joining = int8_t(find_seg_side(child, seg.verts[edge[0]], seg.verts[edge[1]], back_side));
    }
    return joining;
}

// Whether the eye is behind the joining side of the neighbour through `sidenum`, which is `child`.
std::optional<bool> is_eye_behind_joining_side(const segment& seg, int sidenum, int other_sidenum,
                                               const segment& child) {
    const int joining = joining_side(seg, sidenum, other_sidenum, child);
    if (joining < 0)
        return std::nullopt;
    const vms_vector to_eye = Viewer_eye - reference_corner(child, joining);
    const auto& normals = child.sides[joining].normals;
    return vm_vec_dotprod(to_eye, normals[0]) < 0 || vm_vec_dotprod(to_eye, normals[1]) < 0;
}

// 1 if the neighbour through side a is the farther, -1 if it is the nearer, 0 if neither can cover the other.
int compare_children(const segment& seg, int a, int b, const segment& through_a, const segment& through_b) {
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
    std::array<uint8_t, SIDES_PER_SEGMENT> nearer_sides{}; // for each side, a bit for each that it must follow
    for (size_t j = 0; j < sides.size(); ++j) {
        for (size_t k = j + 1; k < sides.size(); ++k) {
            const int order = compare_children(seg, sides[j], sides[k], Segments[seg.children[sides[j]]],
                                               Segments[seg.children[sides[k]]]);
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
