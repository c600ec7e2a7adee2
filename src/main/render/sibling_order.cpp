#include "main/render/sibling_order.h"

#include "main/render/render.h"
#include "main/render/visibility.h"
#include "main/world/geometry.h"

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
    int mine = 0;
    std::array<std::array<int8_t, SIDES_PER_SEGMENT>, SIDES_PER_SEGMENT> sides;
};
std::array<JoiningSides, MAX_SEGMENTS> joining_sides;

JoiningSides& joining_sides_of(int segnum) {
    JoiningSides& known = joining_sides[segnum];
    if (known.mine != Mine_generation) {
        known.mine = Mine_generation;
        for (auto& row : known.sides)
            row.fill(UNKNOWN_SIDE);
    }
    return known;
}

// Two neighbours meet along an edge of the segment. From there a side of each runs outwards, facing the other
// neighbour: this is that side of the neighbour through `sidenum`, or -1.
[[gnu::noinline]] int8_t find_joining_side(const segment& seg, int sidenum, int other_sidenum, const segment& child) {
    const auto& edge = Two_sides_to_edge[sidenum][other_sidenum];
    const int back_side = find_connect_side(seg, child);
    return int8_t(find_seg_side(child, seg.verts[edge[0]], seg.verts[edge[1]], back_side));
}

int joining_side(JoiningSides& known, const segment& seg, int sidenum, int other_sidenum, const segment& child) {
    int8_t& joining = known.sides[sidenum][other_sidenum];
    if (joining == UNKNOWN_SIDE) [[unlikely]]
        joining = find_joining_side(seg, sidenum, other_sidenum, child);
    return joining;
}

// Whether the eye is behind each side, as found for the eye of one generation: the generation doubled, plus one where
// it is behind. Half the questions are repeated, as a side is asked about from each segment beside its own.
std::array<std::array<uint32_t, SIDES_PER_SEGMENT>, MAX_SEGMENTS> eye_behind_side;
uint32_t eye_generation = 0; // which the zeros of the table never match
vms_vector generation_eye;
int generation_mine = -1;

void follow_the_eye() {
    if (Viewer_eye != generation_eye || Mine_generation != generation_mine) {
        // The table starts again where doubling the generation would wrap around.
        if (++eye_generation == 1u << 31) {
            eye_behind_side = {};
            eye_generation = 1;
        }
        generation_eye = Viewer_eye;
        generation_mine = Mine_generation;
    }
}

[[gnu::noinline]] uint32_t find_eye_behind(int segnum, int sidenum) {
    const segment& seg = Segments[segnum];
    const vms_vector to_eye = Viewer_eye - reference_corner(seg, sidenum);
    const auto& normals = seg.sides[sidenum].normals;
    const bool behind = vm_vec_dotprod(to_eye, normals[0]) < 0 || vm_vec_dotprod(to_eye, normals[1]) < 0;
    return eye_generation << 1 | uint32_t(behind);
}

bool is_eye_behind(int segnum, int sidenum) {
    uint32_t& known = eye_behind_side[segnum][sidenum];
    if (known >> 1 != eye_generation)
        known = find_eye_behind(segnum, sidenum);
    return known & 1;
}

// 1 if the neighbour through side a is the farther, -1 if it is the nearer, 0 if neither can cover the other.
int compare_children(JoiningSides& known, const segment& seg, int a, int b) {
    if (Side_opposite[a] == b)
        return 0;
    const int child_a = seg.children[a], child_b = seg.children[b];
    const int joining_a = joining_side(known, seg, a, b, Segments[child_a]);
    const int joining_b = joining_side(known, seg, b, a, Segments[child_b]);
    if (joining_a < 0 || joining_b < 0)
        return 0;
    return int(is_eye_behind(child_a, joining_a)) - int(is_eye_behind(child_b, joining_b));
}

} // namespace

// The order is only partial, which rules out the library's sorts.
void sort_seg_children(const segment& seg, std::span<int> sides) {
    if (sides.size() < 2)
        return;
    follow_the_eye();
    JoiningSides& known = joining_sides_of(segment_number(seg));
    std::array<uint8_t, SIDES_PER_SEGMENT> nearer_sides{}; // for each side, a bit for each that it must follow
    for (size_t j = 0; j < sides.size(); ++j) {
        for (size_t k = j + 1; k < sides.size(); ++k) {
            const int order = compare_children(known, seg, sides[j], sides[k]);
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
