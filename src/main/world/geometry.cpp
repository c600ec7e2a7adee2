/*
 * Places points and spheres against the sides of a segment, and derives its centres, directions
 * and face lists from its corners. The queries for masks, distances and containment share one
 * path: measure gives a point's signed distances from the planes of a side, is_behind applies the
 * tolerance, and is_behind_side joins the two answers into one for the side. Spheres take the same
 * path with the radius subtracted first. Points found inside a segment are kept in a small table,
 * which a change of Mine_generation voids.
 */
#include "main/world/geometry.h"

#include "core/error.h"
#include "core/random.h"

namespace {

constexpr fix QUARTER = FIX_ONE / 4;
constexpr fix EIGHTH = FIX_ONE / 8;

bool is_split(const side& sd) { return sd.type == SIDE_TRIANGLES_02 || sd.type == SIDE_TRIANGLES_13; }

[[noreturn, gnu::cold]] void fail_on_side_type(int segnum, int sidenum, const CallSite& caller) {
    Error("Illegal side type(3), type = %i, segment # = %i, side # = %i caller:%s:%i\n Please report this bug.\n",
          Segments[segnum].sides[sidenum].type, segnum, sidenum, caller.file, static_cast<int>(caller.line));
}

vms_vector sum_of_corners(const segment& seg, int sidenum) {
    vms_vector sum{};
    for (const int slot : Side_to_verts[sidenum])
        sum += Vertices[seg.verts[slot]];
    return sum;
}

// A point's signed distances from the planes of a side's two faces. A flat side gives its one distance twice.
struct face_distances {
    fix first, second;
};

// Both planes are taken to pass through plane_vertex, so one offset serves both normals. The
// doubled distance of a flat side makes is_behind_side answer alike whether it asks for either
// face or for both.
[[gnu::always_inline]] inline face_distances measure(const vms_vector& point, int segnum, int sidenum,
                                                     const CallSite& caller) {
    const side& sd = Segments[segnum].sides[sidenum];
    const vms_vector offset = point - Vertices[sd.plane_vertex];
    const fix first = vm_vec_dotprod(offset, sd.normals[0]);
    if (sd.type == SIDE_QUAD)
        return {first, first};
    if (!is_split(sd))
        fail_on_side_type(segnum, sidenum, caller);
    return {first, vm_vec_dotprod(offset, sd.normals[1])};
}

// The limit itself still counts as in front: -250 is not behind, -251 is. A centre 1000 in front
// with a radius of 1300 gives -300, so that sphere reaches behind.
bool is_behind(fix distance) { return distance < -SIDE_PLANE_TOLERANCE; }

// To be inside a folded side a point must be in front of both planes; for any other split side,
// one of them is enough.
bool is_behind_side(const side& sd, bool behind_first, bool behind_second) {
    return sd.folded ? behind_first || behind_second : behind_first && behind_second;
}

// The last two points found inside each segment, the older first. Objects start their casts where the last one left
// them, and are placed there after their moves; a robot that looks from where it stands starts its physics cast there
// after. Only a new mine moves the planes that decide it.
struct InsidePoint {
    int mine = 0;
    vms_vector point{};

    bool is(const vms_vector& other) const { return mine == Mine_generation && point == other; }
};
std::array<std::array<InsidePoint, 2>, MAX_SEGMENTS> inside_points;

bool is_known_inside(const vms_vector& point, int segnum) {
    const auto& [older, newer] = inside_points[segnum];
    return newer.is(point) || older.is(point);
}

// Callers ask is_known_inside first, or a repeated point would fill both entries and push the
// other out. A hit does not reorder them: after A, B and A again, learning C still drops A.
void learn_inside(const vms_vector& point, int segnum) {
    auto& [older, newer] = inside_points[segnum];
    older = newer;
    newer = {Mine_generation, point};
}

} // namespace

vms_vector compute_center_point_on_side(const segment& seg, int sidenum) {
    return sum_of_corners(seg, sidenum) * QUARTER;
}

vms_vector compute_segment_center(const segment& seg) {
    vms_vector sum{};
    for (const int vertex : seg.verts)
        sum += Vertices[vertex];
    return sum * EIGHTH;
}

// The sums are subtracted before the one scaling, so the result is rounded once: sums of 80 and 40
// along an axis give 10.
vms_vector extract_vector_from_segment(const segment& seg, int start_side, int end_side) {
    return (sum_of_corners(seg, end_side) - sum_of_corners(seg, start_side)) * QUARTER;
}

vms_matrix extract_orient_from_segment(const segment& seg) {
    const vms_vector forward = extract_vector_from_segment(seg, SIDE_BACK, SIDE_FRONT);
    const vms_vector up = extract_vector_from_segment(seg, SIDE_BOTTOM, SIDE_TOP);
    vms_matrix orient = vmd_identity_matrix;
    vm_vector_2_matrix(orient, forward, &up, nullptr);
    return orient;
}

vms_vector pick_random_point_in_seg(int segnum) {
    const segment& seg = Segments[segnum];
    const vms_vector center = compute_segment_center(seg);
    const int slot = kv_rand_below(VERTICES_PER_SEGMENT);
    return center + (Vertices[seg.verts[slot]] - center) * kv_rand();
}

int find_connect_side(const segment& neighbour, const segment& seg) {
    const int wanted = segment_number(neighbour);
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        if (seg.children[sidenum] == wanted)
            return sidenum;
    }
    return -1;
}

int get_num_faces(const side& sd) {
    if (sd.type == SIDE_QUAD)
        return 1;
    if (!is_split(sd))
        Error("Illegal type = %i\n", sd.type);
    return 2;
}

std::array<int16_t, CORNERS_PER_SIDE> get_side_verts(int segnum, int sidenum) {
    const auto& verts = Segments[segnum].verts;
    const auto& slots = Side_to_verts[sidenum];
    return {verts[slots[0]], verts[slots[1]], verts[slots[2]], verts[slots[3]]};
}

// The two triangles share the diagonal that the type names, 0-2 or 1-3. The constructor of
// side_face keeps the same corners in a table of its own, and the two must agree.
face_lists create_all_vertnum_lists(int segnum, int sidenum) {
    const int type = Segments[segnum].sides[sidenum].type;
    switch (type) {
    case SIDE_QUAD: return {1, {0, 1, 2, 3, 0, 0}};
    case SIDE_TRIANGLES_02: return {2, {0, 1, 2, 2, 3, 0}};
    case SIDE_TRIANGLES_13: return {2, {3, 0, 1, 1, 2, 3}};
    default:
        Error("Illegal side type(2), type = %i, segment # = %i, side # = %i\n Please report this bug.\n", type, segnum,
              sidenum);
    }
}

face_lists create_abs_vertex_lists(int segnum, int sidenum, CallSite caller) {
    const segment& seg = Segments[segnum];
    if (seg.sides[sidenum].type != SIDE_QUAD && !is_split(seg.sides[sidenum]))
        fail_on_side_type(segnum, sidenum, caller);

    face_lists faces = create_all_vertnum_lists(segnum, sidenum);
    // This also translates the unused entries, so their filler must stay a valid corner number; a
    // quad's last two become the vertex at corner 0.
    for (int& entry : faces.list)
        entry = seg.verts[Side_to_verts[sidenum][entry]];
    return faces;
}

namespace {

template <bool WITH_SIDES>
[[gnu::always_inline]] inline seg_masks find_masks(const vms_vector& point, int segnum, fix radius,
                                                   const CallSite& caller) {
    // Face bits fill 0-11, side bits 12-17 and centre bits 18-23. Side 2, for example, owns bits 4
    // and 5, 14, and 20.
    constexpr int SIDE_BITS = 2 * SIDES_PER_SEGMENT, CENTER_BITS = 3 * SIDES_PER_SEGMENT;
    uint32_t bits = 0; // all three masks in one word, which leaves the loop a register more
#pragma GCC unroll 6
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        const side& sd = Segments[segnum].sides[sidenum];
        const auto [first, second] = measure(point, segnum, sidenum, caller);
        const bool through_first = is_behind(first - radius);
        // A flat side has no second face, so its bit must stay clear although its second distance
        // repeats the first. The sidemask below needs the untested answer instead: with a false
        // one, a flat side that is not folded could never count as behind.
        const bool through_second = is_behind(second - radius) && sd.type != SIDE_QUAD;
        bits |= (uint32_t{through_first} | uint32_t{through_second} << 1) << (2 * sidenum);
        if constexpr (WITH_SIDES)
            bits |= uint32_t{is_behind_side(sd, through_first, is_behind(second - radius))} << (SIDE_BITS + sidenum);
        bits |= uint32_t{is_behind_side(sd, is_behind(first), is_behind(second))} << (CENTER_BITS + sidenum);
    }
    return {static_cast<uint16_t>(bits & 0xFFF), static_cast<uint8_t>(bits >> SIDE_BITS & 0x3F),
            static_cast<uint8_t>(bits >> CENTER_BITS)};
}

} // namespace

seg_masks get_seg_masks(const vms_vector& point, int segnum, fix radius, CallSite caller) {
    return find_masks<true>(point, segnum, radius, caller);
}

seg_masks get_face_masks(const vms_vector& point, int segnum, fix radius, CallSite caller) {
    return find_masks<false>(point, segnum, radius, caller);
}

bool sphere_reaches_behind_side(const vms_vector& point, int segnum, int sidenum, fix radius, CallSite caller) {
    const auto [first, second] = measure(point, segnum, sidenum, caller);
    return is_behind_side(Segments[segnum].sides[sidenum], is_behind(first - radius), is_behind(second - radius));
}

side_distances get_side_dists(const vms_vector& point, int segnum) {
    side_distances result{};
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        const auto [first, second] = measure(point, segnum, sidenum, CallSite::here());
        if (is_behind_side(Segments[segnum].sides[sidenum], is_behind(first), is_behind(second)))
            result.mask |= 1 << sidenum;

        // The distance does not depend on the mask. Distances of -1000 and -600 give -800; -1000
        // and 300 give -1000, even on a side that is not folded, whose mask bit stays clear. The
        // sum is taken in 64 bits because two large distances could overflow a fix.
        if (is_behind(first) && is_behind(second))
            result.dists[sidenum] = static_cast<fix>((int64_t{first} + second) / 2);
        else if (is_behind(first) || is_behind(second))
            result.dists[sidenum] = is_behind(first) ? first : second;
    }
    return result;
}

// The number is checked before it indexes the table of known points. Only a point that passes all
// the sides is learned; a miss ends at the first side it is behind and is worked out again next
// time.
bool is_point_in_segment(const vms_vector& point, int segnum) {
    if (!is_valid_segment(segnum))
        return false;
    if (is_known_inside(point, segnum))
        return true;
    static constexpr CallSite caller = CallSite::here();
#pragma GCC unroll 6
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        const auto [first, second] = measure(point, segnum, sidenum, caller);
        if (is_behind_side(Segments[segnum].sides[sidenum], is_behind(first), is_behind(second)))
            return false;
    }
    learn_inside(point, segnum);
    return true;
}

// The segment number must be valid, as it indexes the table unchecked. A wrong point stored here
// would make is_point_in_segment answer true without measuring.
void remember_point_in_segment(const vms_vector& point, int segnum) {
    if (!is_known_inside(point, segnum))
        learn_inside(point, segnum);
}
