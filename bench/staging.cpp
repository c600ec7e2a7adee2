/*
 * Stages scenes by writing straight into the level's global arrays. One breadth-first search,
 * segments_around, serves both a Tour, which follows parent links back from the farthest segment
 * to get its route, and a Brawl, which looks for the largest stretch without walls. Each advance()
 * places the ship itself and then turns it a little, instead of leaving its course to physics.
 * multiply_mine appends shifted vertices and segments first, and adds robots only once those are
 * complete.
 */
#include "staging.h"

#include "datagen/starter/catalog.h"
#include "main/ai/ai.h"
#include "main/game/game_clock.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/segment_search.h"
#include "main/world/wall.h"

#include <algorithm>

namespace {

constexpr fix TOUR_SPEED = 45_fx;
constexpr fix TURN_RATE = 0.15_fx; // of the way to the wanted heading, each frame
constexpr int ROOM_REACH = 3;      // in segments
constexpr vms_vector COPY_OFFSET{0, 1000_fx, 0};

struct Reached {
    int segnum, parent, depth; // the parent is an index into the same list
};

bool is_open(const wall* w) { return !w; }
bool can_be_opened(const wall* w) { return !w || (w->type != WALL_TYPE_CLOSED && !(w->flags & WALL_FLAG_DOOR_LOCKED)); }

// Nearest first.
std::vector<Reached> segments_around(int start, int max_depth, bool (*may_pass)(const wall*)) {
    std::vector<Reached> found{{start, -1, 0}};
    std::vector<bool> seen(Num_segments);
    seen[start] = true;
    // The list is also the queue: entries are appended while i walks it. Depth never falls along
    // it, so the first entry at max_depth ends the search; segments at that depth are listed but
    // not looked beyond.
    for (int i = 0; i < std::ssize(found) && found[i].depth < max_depth; ++i) {
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            const int child = Segments[found[i].segnum].children[sidenum];
            if (child >= 0 && !seen[child] && may_pass(wall_on_side(found[i].segnum, sidenum))) {
                seen[child] = true;
                found.push_back({child, i, found[i].depth + 1});
            }
        }
    }
    return found;
}

std::vector<Reached> roomiest_place() {
    std::vector<Reached> best;
    for (int segnum = 0; segnum < Num_segments; ++segnum)
        if (auto room = segments_around(segnum, ROOM_REACH, is_open); room.size() > best.size())
            best = std::move(room);
    return best;
}

void put_ship(const vms_vector& position, int near_segment) {
    object& ship = *ConsoleObject;
    ship.pos = position;
    ship.physics.velocity = ship.physics.rotvel = vmd_zero_vector;
    obj_relink(object_number(ship), find_point_seg(position, near_segment));
}

void turn_ship_towards(const vms_vector& point) {
    vms_matrix& orient = ConsoleObject->orient;
    // up is copied because orient is overwritten by the call that still needs the old value.
    const vms_vector wanted = vm_vec_normalized(point - ConsoleObject->pos), up = orient.up;
    vm_vector_2_matrix(orient, orient.forward + (wanted - orient.forward) * TURN_RATE, &up);
}

object& add_robot(int type, int segnum, const vms_vector& position, int behavior) {
    const int objnum = create_robot(type, segnum, position);
    init_ai_object(objnum, behavior, segnum);
    return Objects.at(objnum);
}

void copy_segment(int segnum, int segment_offset, int vertex_offset) {
    segment& copy = Segments.at(segnum + segment_offset) = Segments[segnum];
    copy.objects = -1;
    copy.special = SEGMENT_SPECIAL_NONE;
    for (int16_t& vertex : copy.verts)
        vertex += vertex_offset;
    // A negative child is no segment and must stay as it is: with 100 segments, child 7 becomes
    // 207 in the second copy, and -1 remains -1.
    for (int16_t& child : copy.children)
        child += child >= 0 ? segment_offset : 0;
    // Walls are not copied. A kept number would tie the copy's side to the original's wall;
    // without it a doorway is an open passage.
    for (side& sd : copy.sides)
        sd.wall_num = -1;
}

} // namespace

Tour::Tour() : position_(ConsoleObject->pos) {
    const auto reached = segments_around(ConsoleObject->segnum, MAX_SEGMENTS, can_be_opened);
    for (int i = int(reached.size()) - 1; i >= 0; i = reached[i].parent)
        route_.insert(route_.begin(), reached[i].segnum);
}

void Tour::advance() {
    // Aiming needs the next segment's exit too, so a leg is flown only if route_[leg_ + 2] exists:
    // a route of 5 segments has legs 0 to 2.
    if (has_ended())
        return;
    const auto exit_side = [&](size_t leg) {
        return find_connect_side(Segments[route_[leg + 1]], Segments[route_[leg]]);
    };
    const auto exit_point = [&](size_t leg) {
        return compute_center_point_on_side(Segments[route_[leg]], exit_side(leg));
    };

    const fix stride = fixmul(TOUR_SPEED, FrameTime);
    vms_vector heading = vmd_zero_vector;
    const fix distance = vm_vec_normalized_dir(heading, exit_point(leg_), position_);
    // At 30 frames a second the stride is 1.5 units. With 1 unit left the ship moves 1 and the leg
    // ends; the other half unit is dropped.
    position_ += heading * std::min(stride, distance);
    put_ship(position_, route_[leg_]);
    turn_ship_towards(vm_vec_avg(exit_point(leg_), exit_point(leg_ + 1)));

    if (distance > stride)
        return;
    ++leg_;
    // Acts on the far side of the segment after this one, so that a door there has a whole leg to
    // open.
    if (!has_ended())
        wall_toggle(route_[leg_ + 1], exit_side(leg_ + 1));
}

Brawl::Brawl(int robots) {
    const std::vector<Reached> room = roomiest_place();
    for (int i = 0; i < robots; ++i)
        fighters_.push_back({datagen::starter::ROBOTS_BY_THREAT.at(i), room.at(i).segnum});
    ship_segment_ = room.back().segnum;
}

void Brawl::advance() {
    put_ship(compute_segment_center(Segments[ship_segment_]), ship_segment_); // or the hits drive it out of the room
    for (Fighter& fighter : fighters_) {
        // Object slots are reused, so the number alone could lead to a newer object; the signature
        // tells them apart. With objnum at -1, the first advance() creates every fighter.
        if (fighter.objnum >= 0 && Objects[fighter.objnum].type == OBJECT_TYPE_ROBOT &&
            Objects[fighter.objnum].signature == fighter.signature)
            continue;
        const vms_vector home = compute_segment_center(Segments[fighter.home_segment]);
        const object& robot = add_robot(fighter.type, fighter.home_segment, home, AI_BEHAVIOR_NORMAL);
        set_awareness(ai_local_of(robot), AWARENESS_PLAYER_HIT);
        fighter.objnum = object_number(robot);
        fighter.signature = robot.signature;
    }
    const auto distance = [](const Fighter& f) { return vm_vec_dist(Objects[f.objnum].pos, ConsoleObject->pos); };
    // Relies on the loop above having given each fighter an object, and on there being at least
    // one fighter, as min needs a non-empty range.
    turn_ship_towards(Objects[std::ranges::min(fighters_, {}, distance).objnum].pos);
}

void multiply_mine(int factor) {
    const int segments = Num_segments, vertices = Num_vertices;
    // A snapshot, because add_robot changes Objects during the loop that reads the originals, and
    // new robots must not be copied again.
    const std::vector originals(Objects.begin(), Objects.begin() + Highest_object_index + 1);
    Highest_segment_index = (Num_segments *= factor) - 1;
    Highest_vertex_index = (Num_vertices *= factor) - 1;

    for (int copy = 1; copy < factor; ++copy) {
        const vms_vector offset = COPY_OFFSET * i2f(copy);
        for (int vertex = 0; vertex < vertices; ++vertex)
            Vertices.at(vertex + copy * vertices) = Vertices[vertex] + offset;
        for (int segnum = 0; segnum < segments; ++segnum)
            copy_segment(segnum, copy * segments, copy * vertices);
    }
    validate_segment_all();

    for (int copy = 1; copy < factor; ++copy)
        for (const object& obj : originals)
            if (obj.type == OBJECT_TYPE_ROBOT)
                add_robot(obj.id, obj.segnum + copy * segments, obj.pos + COPY_OFFSET * i2f(copy), obj.ai.behavior);
}
