#include "main/world/ray_cast.h"

#include "main/ai/robot_info.h"
#include "main/game/cheats.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/render/render.h"
#include "main/weapons/projectile.h"
#include "main/world/collide.h"
#include "main/world/face_tests.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/segment_search.h"
#include "main/world/texel.h"
#include "main/world/wall.h"

#include <algorithm>
#include <bit>

bool disable_new_fvi_stuff;

namespace {

// A short list of segments that drops what does not fit. Only the entries in use are ever touched.
template <int Capacity> class SegmentList {
public:
    SegmentList() {} // user-provided, so that not even `{}` clears the array

    const int16_t* begin() const { return entries_.data(); }
    const int16_t* end() const { return entries_.data() + size_; }
    bool full() const { return size_ == Capacity; }
    bool contains(int segnum) const { return std::find(begin(), end(), segnum) != end(); }

    void clear() { size_ = 0; }
    void add(int segnum) {
        if (!full())
            entries_[size_++] = static_cast<int16_t>(segnum);
    }
    void append(const SegmentList& other) {
        for (const int segnum : other)
            add(segnum);
    }

private:
    std::array<int16_t, Capacity> entries_;
    int size_ = 0;
};

using VisitedSegments = SegmentList<MAX_FVI_SEGS>;
using SegmentPath = SegmentList<MAX_FVI_SEGS - 1>;

// Where the end of a cast lies against a segment. The sight casts of a frame all end at the player, and share the
// segments near it; nothing in a frame moves a wall, unless a new mine is loaded.
struct EndMasks {
    int frame = 0, mine = 0;
    vms_vector end{};
    fix radius = 0;
    bool reused = false;
    seg_masks masks{};

    bool is(const vms_vector& point, fix radius_) const {
        return frame == FrameCount && mine == Mine_generation && end == point && radius == radius_;
    }
};

// Each segment keeps two ends, the older first. Physics casts each end somewhere of their own, and pass through the
// same segments as the robots' sight casts; a new end pushes out the older one, unless that was used again.
std::array<std::array<EndMasks, 2>, MAX_SEGMENTS> end_masks;

seg_masks masks_of_end(const vms_vector& end, int segnum, fix radius) {
    auto& [older, newer] = end_masks[segnum];
    if (older.is(end, radius)) {
        older.reused = true;
        return older.masks;
    }
    if (newer.is(end, radius)) {
        newer.reused = true;
        return newer.masks;
    }
    if (older.frame != FrameCount || !older.reused)
        older = newer;
    newer = {FrameCount, Mine_generation, end, radius, false, get_face_masks(end, segnum, radius)};
    return newer.masks;
}

// The faces of the mine, each built when a cast first tests it: a sight cast tests some eight faces, and the robots'
// casts come back to the same ones frame after frame. Only a new mine changes them.
struct KnownFace {
    int mine = 0;
    std::optional<side_face> face;
};
std::array<std::array<KnownFace, 2 * SIDES_PER_SEGMENT>, MAX_SEGMENTS> known_faces;

[[gnu::noinline]] void learn_face(KnownFace& known, int segnum, int sidenum, int facenum) {
    known.face.emplace(segnum, sidenum, facenum);
    known.mine = Mine_generation;
}

const side_face& face_of(int segnum, int sidenum, int facenum) {
    KnownFace& known = known_faces[segnum][2 * sidenum + facenum];
    if (known.mine != Mine_generation) [[unlikely]]
        learn_face(known, segnum, sidenum, facenum);
    return *known.face;
}

struct face_number {
    int sidenum, facenum;
};

face_number lowest_face(unsigned facemask) {
    const int bit = std::countr_zero(facemask);
    return {bit / 2, bit % 2};
}

bool has_claws(const object& obj) { return obj.type == OBJECT_TYPE_ROBOT && attacks_by_contact(Robot_info[obj.id]); }

// Ships are half as big to each other, and in a co-operative game to each other's shots.
bool gives_ships_room(const object& obj) {
    return obj.type == OBJECT_TYPE_PLAYER ||
           (is_cooperative() && obj.type == OBJECT_TYPE_WEAPON && obj.laser.parent_type == OBJECT_TYPE_PLAYER);
}

// The radius that `obj` has when it meets `other`. Clawed robots shrink, to get close enough to strike.
[[gnu::always_inline]] inline fix contact_radius(const object& obj, fix radius, const object* other) {
    if (has_claws(obj))
        return radius * 3 / 4;
    if (obj.type == OBJECT_TYPE_PLAYER && other && gives_ships_room(*other))
        return radius / 2;
    return radius;
}

// What a cast has met, or where it ends if it has met nothing.
struct Hit {
    HitType type = HIT_TYPE_NONE;
    fix distance = INT32_MAX;
    bool along_move = false; // the distance is how far along the move an object was entered, not from the start
    vms_vector point{};
    int segnum = -1;          // a guess at the segment that holds `point`
    bool holds_point = false; // where the guess was tested, and is no guess
    int objnum = -1;
    int wall_segnum = -1;
    int wall_sidenum = -1;
    vms_vector wall_normal{};
};

// One cast: a depth-first walk through every side that the moving sphere touches, keeping the nearest hit.
class Cast {
public:
    explicit Cast(const fvi_query& query)
        : query_(query), move_(query.length >= 0 ? line_move(query.p0, query.p1, query.length, query.direction)
                                                 : line_move(query.p0, query.p1)),
          caster_(is_valid_object(query.thisobjnum) ? &Objects[query.thisobjnum] : nullptr) {
        segs_visited_.add(query.startseg);
    }

    Hit run(SegmentPath& path) {
        Hit hit = fvi_sub(query_.startseg, SEGMENT_EXIT, query_.rad, path);
        hit.segnum = locate(hit);
        hit.holds_point = hit.segnum != -1;
        if (hit.segnum == -1)
            retry_as_point(hit);
        return hit;
    }

private:
    // What is known while one segment is being searched.
    struct Search {
        // Not an aggregate, so that the list of segments is not cleared entry by entry.
        Search(int segnum, fix radius, SegmentPath& path) : segnum(segnum), radius(radius), path(path) {}

        int segnum;
        fix radius;
        SegmentPath& path;
        Hit nearest;          // by its members' own initialisers: value-initialising it would clear it first
        int end_segnum = -1;  // holds the end of the move
        SegmentPath end_path; // leads there
    };

    // Searches one segment, and through its sides the segments beyond.
    Hit fvi_sub(int segnum, int entered_from, fix radius, SegmentPath& path) {
        if (collecting_)
            path.add(segnum);
        Search search{segnum, radius, path};
        if (query_.flags & FVI_QUERY_CHECK_OBJECTS)
            test_objects(search);
        if (caster_ && !types_collide(caster_->type, OBJECT_TYPE_WALL))
            search.radius = 0;
        test_sides(search, entered_from);

        Hit& hit = search.nearest;
        if (hit.type == HIT_TYPE_NONE) {
            // The end segment is one that the end of the move lies in front of every side of: the test for a point
            // in a segment.
            hit.point = move_.p1;
            hit.segnum = search.end_segnum;
            hit.holds_point = hit.segnum != -1;
            if (collecting_)
                path.append(search.end_path);
        } else if (hit.segnum == -1) {
            hit.segnum = last_wall_segnum_ != -1 ? last_wall_segnum_ : search.end_segnum;
            hit.holds_point = false;
        }
        return hit;
    }

    bool can_hit(int objnum) const {
        const object& obj = Objects[objnum];
        if (objnum == query_.thisobjnum || should_be_dead(obj))
            return false;
        if (caster_) {
            if (!types_collide(caster_->type, obj.type))
                return false;
            const bool both_robots = caster_->type == OBJECT_TYPE_ROBOT && obj.type == OBJECT_TYPE_ROBOT;
            if (both_robots && !(has_claws(*caster_) && has_claws(obj)))
                return false;
            if (laser_are_related(objnum, query_.thisobjnum))
                return false;
        }
        return std::ranges::find(query_.ignore_obj_list, objnum) == query_.ignore_obj_list.end();
    }

    sphere_hit check_vector_to_object(const object& obj, fix radius) const {
        const fix own_radius = caster_ ? contact_radius(*caster_, radius, &obj) : radius;
        return check_vector_to_sphere_1(move_, obj.pos, own_radius + contact_radius(obj, obj.size, caster_));
    }

    void test_objects(Search& search) const {
        for (int objnum = Segments[search.segnum].objects; objnum != -1; objnum = Objects[objnum].next) {
            if (!can_hit(objnum))
                continue;
            const auto [distance, point] = check_vector_to_object(Objects[objnum], search.radius);
            if (distance != 0 && distance < search.nearest.distance)
                search.nearest = {.type = HIT_TYPE_OBJECT,
                                  .distance = distance,
                                  .along_move = true,
                                  .point = point,
                                  .objnum = objnum};
        }
    }

    void test_sides(Search& search, int entered_from) {
        const seg_masks at_end = masks_of_end(move_.p1, search.segnum, search.radius);
        if (at_end.centermask == 0)
            search.end_segnum = search.segnum;

        const segment& seg = Segments[search.segnum];
        for (unsigned faces = at_end.facemask; faces != 0; faces &= faces - 1) {
            const auto [sidenum, facenum] = lowest_face(faces);
            const int child = seg.children[sidenum];
            if (child == entered_from)
                continue;
            // Where the cast would pass into a segment already searched, it does nothing, wherever it touches.
            const Passage passage = passage_through(search.segnum, sidenum);
            if (passage == Passage::OPEN && segs_visited_.contains(child))
                continue;

            const side_face& face = face_of(search.segnum, sidenum, facenum);
            const auto point = touch(face, search.radius);
            if (!point)
                continue;

            if (!passes_through(passage, search.segnum, sidenum, facenum, *point)) {
                record_wall(search, sidenum, face, *point);
            } else if (passage == Passage::OPEN || !segs_visited_.contains(child)) { // open ones were tested above
                segs_visited_.add(child);
                if (segs_visited_.full())
                    return;
                search_neighbour(search, child);
            }
        }
    }

    std::optional<vms_vector> touch(const side_face& face, fix radius) const {
        const bool test_rim =
            !disable_new_fvi_stuff &&
            vm_dist_to_plane(move_.p0, face.normal, *face.plane_point) - radius < -SIDE_PLANE_TOLERANCE;
        return test_rim ? special_check_line_to_face(move_, face, radius) : check_line_to_face(move_, face, radius);
    }

    enum class Passage { OPEN, CLOSED, WHERE_TEXELS_ARE_CLEAR };

    Passage passage_through(int segnum, int sidenum) const {
        const segment& seg = Segments[segnum];
        const int doorway = side_passability(seg, sidenum);
        if (doorway & DOORWAY_FLY)
            return Passage::OPEN;
        if (physics_cheat_on() && query_.thisobjnum == local_player().object_num && seg.children[sidenum] >= 0)
            return Passage::OPEN;
        if (doorway != DOORWAY_SEE_THROUGH)
            return Passage::CLOSED;
        if (query_.flags & FVI_QUERY_PASS_TRANSPARENT_WALLS)
            return Passage::OPEN;
        return query_.flags & FVI_QUERY_PASS_TRANSPARENT_TEXELS ? Passage::WHERE_TEXELS_ARE_CLEAR : Passage::CLOSED;
    }

    static bool passes_through(Passage passage, int segnum, int sidenum, int facenum, const vms_vector& point) {
        return passage == Passage::OPEN ||
               (passage == Passage::WHERE_TEXELS_ARE_CLEAR && check_trans_wall(point, segnum, sidenum, facenum));
    }

    void record_wall(Search& search, int sidenum, const side_face& face, const vms_vector& point) {
        const fix distance = vm_vec_dist(point, move_.p0);
        if (distance >= search.nearest.distance)
            return;

        const bool inside = is_point_in_segment(point, search.segnum);
        if (!inside)
            last_wall_segnum_ = search.segnum;
        search.nearest = {.type = HIT_TYPE_WALL,
                          .distance = distance,
                          .point = point,
                          .segnum = inside ? search.segnum : search.nearest.segnum,
                          .holds_point = inside,
                          .wall_segnum = search.segnum,
                          .wall_sidenum = sidenum,
                          .wall_normal = face.normal};
    }

    void search_neighbour(Search& search, int child) {
        SegmentPath path;
        Hit hit = fvi_sub(child, search.segnum, search.radius, path);
        if (hit.type == HIT_TYPE_NONE) {
            // A branch that ends in no segment keeps no path, and must not wipe out the path of one that did:
            // triggers fire along it.
            if (hit.segnum != -1) {
                search.end_segnum = hit.segnum;
                if (collecting_) {
                    search.end_path.clear();
                    search.end_path.append(path);
                }
            }
            return;
        }

        // Measured once, where the object was found; the segments further out get the same figure.
        if (hit.along_move) {
            hit.distance = vm_vec_dist(hit.point, move_.p0);
            hit.along_move = false;
        }
        if (hit.distance >= search.nearest.distance)
            return;
        if (hit.segnum == -1) {
            hit.segnum = search.nearest.segnum;
            hit.holds_point = false;
        }
        search.nearest = hit;
        if (collecting_)
            search.path.append(path);
    }

    // The segment that really holds the point of a hit, -1 for none.
    int locate(const Hit& hit) const {
        if (hit.holds_point || is_point_in_segment(hit.point, hit.segnum))
            return hit.segnum;
        return find_point_seg(hit.point, query_.startseg);
    }

    // A sphere that slips past a corner can end up in rock. Its centre alone cannot.
    void retry_as_point(Hit& hit) {
        SegmentPath unused;
        const Hit retry = fvi_sub(query_.startseg, SEGMENT_EXIT, 0, unused);
        if (retry.segnum == -1)
            return;
        if (retry.type == hit.type) {
            hit = retry;
        } else {
            hit.point = retry.point;
            hit.segnum = retry.segnum;
            hit.holds_point = retry.holds_point;
        }
    }

    const fvi_query& query_;
    const line_move move_;
    const object* const caster_;
    const bool collecting_ = query_.flags & FVI_QUERY_COLLECT_SEGMENTS; // otherwise no path is kept
    VisitedSegments segs_visited_;
    int last_wall_segnum_ = -1; // of the latest wall that was hit from outside its own segment
};

// Lists the path as far as the segment where the cast ended.
void report_path(const SegmentPath& path, fvi_info& result) {
    result.n_segs = 0;
    for (const int16_t segnum : path) {
        result.seglist[result.n_segs++] = segnum;
        if (segnum == result.hit_seg)
            return;
    }
    if (result.hit_seg != -1 && !path.full())
        result.seglist[result.n_segs++] = static_cast<int16_t>(result.hit_seg);
}

bool sphere_reaches_rock(const vms_vector& center, int segnum, fix radius, VisitedSegments& visited) {
    if (visited.full())
        return false;
    visited.add(segnum);

    for (unsigned faces = get_face_masks(center, segnum, radius).facemask; faces != 0; faces &= faces - 1) {
        const auto [sidenum, facenum] = lowest_face(faces);
        const int child = Segments[segnum].children[sidenum];
        if (visited.contains(child) || !check_sphere_to_face(center, face_of(segnum, sidenum, facenum), radius))
            continue;
        if (child < 0 || sphere_reaches_rock(center, child, radius, visited))
            return true;
    }
    return false;
}

} // namespace

fvi_info find_vector_intersection(const fvi_query& query) {
    SegmentPath path;
    const bool starts_inside = query.start_known || is_point_in_segment(query.p0, query.startseg);
    const Hit hit = starts_inside ? Cast(query).run(path)
                                  : Hit{.type = HIT_TYPE_BAD_START,
                                        .point = query.p0,
                                        .segnum = query.startseg,
                                        .objnum = 0,
                                        .wall_sidenum = 0};
    if (hit.holds_point)
        remember_point_in_segment(hit.point, hit.segnum);

    fvi_info result; // the segment list stays unset beyond n_segs
    result.hit_type = hit.type;
    result.hit_pnt = hit.point;
    result.hit_seg = hit.segnum;
    result.hit_seg_holds_pnt = hit.holds_point;
    result.hit_side = hit.wall_sidenum;
    result.hit_side_seg = hit.wall_segnum;
    result.hit_object = hit.objnum;
    result.hit_wallnorm = hit.wall_normal;
    result.n_segs = 0;
    if ((query.flags & FVI_QUERY_COLLECT_SEGMENTS) && hit.type != HIT_TYPE_BAD_START)
        report_path(path, result);
    return result;
}

bool sphere_intersects_wall(const vms_vector& center, int segnum, fix radius) {
    VisitedSegments visited;
    return is_valid_segment(segnum) && sphere_reaches_rock(center, segnum, radius, visited);
}

bool object_intersects_wall(const object& obj) { return sphere_intersects_wall(obj.pos, obj.segnum, obj.size); }
