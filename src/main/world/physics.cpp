// The flight of one object through one frame, and the pushes that other code gives it.
#include "main/world/physics.h"

#include "main/ai/ai_state.h"
#include "main/game/cheats.h"
#include "main/game/game_clock.h"
#include "main/weapons/weapon_info.h"
#include "main/world/collide.h"
#include "main/world/drag.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/ray_cast.h"
#include "main/world/segment_search.h"
#include "main/world/stuck_objects.h"
#include "main/world/wall.h"

#include <algorithm>
#include <utility>

namespace {
player_ship only_player_ship;
}

player_ship* const Player_ship = &only_player_ship;
bool extfaster;
std::array<int, MAX_PHYS_SEGS> phys_seglist;
int n_phys_segs;

namespace {

// How many casts one frame may take: each wall or object that deflects the move costs one more.
constexpr int MAX_TRIES = 3;
constexpr int MAX_PLAYER_TRIES = 8;

bool is_player(const object& obj) { return obj.type == OBJECT_TYPE_PLAYER; }
bool is_weapon(const object& obj) { return obj.type == OBJECT_TYPE_WEAPON; }

void place(object& obj, const vms_vector& pos, int segnum) {
    obj.pos = pos;
    if (segnum != obj.segnum)
        obj_relink(object_number(obj), segnum);
}

void extend_phys_seglist(const fvi_info& hit) {
    if (n_phys_segs > 0 && hit.n_segs > 0 && phys_seglist[n_phys_segs - 1] == hit.seglist[0])
        --n_phys_segs;
    for (int i = 0; i < hit.n_segs && n_phys_segs < MAX_PHYS_SEGS - 1; ++i)
        phys_seglist[n_phys_segs++] = hit.seglist[i];
}

// Spends a frame's time in straight legs, each ending at the next thing in the way.
class Flight {
public:
    explicit Flight(object& obj) : obj_(obj) {}

    void fly() {
        while (fly_leg()) {
        }
    }

    int tries = 0;
    bool stuck = false;
    bool bounced = false;
    bool left_segment = false; // ended up outside the segment that it is linked into

private:
    // False when the frame's movement is over.
    bool fly_leg() {
        const vms_vector planned = obj_.physics.velocity * time_left_;
        if (planned == vmd_zero_vector || ++tries > (is_player(obj_) ? MAX_PLAYER_TRIES : MAX_TRIES))
            return false;

        const fvi_info hit = cast(planned);
        if (hit.hit_seg == -1) {
            if (is_weapon(obj_))
                obj_.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
            return false;
        }

        const vms_vector from = obj_.pos;
        const int from_segnum = obj_.segnum;
        place(obj_, hit.hit_pnt, hit.hit_seg);
        left_segment = !hit.hit_seg_holds_pnt && !is_point_in_segment(obj_.pos, obj_.segnum);
        if (left_segment || hit.hit_type == HIT_TYPE_NONE)
            return false;

        vms_vector heading = obj_.pos - from;
        const fix moved = vm_vec_normalize(heading);
        if (hit.hit_type == HIT_TYPE_OBJECT) {
            spend_time(planned, moved);
            return hit_object(hit.hit_object);
        }

        // A sphere that already reaches into a wall meets it behind its start. It must not be thrown back there.
        if (vm_vec_dotprod(heading, planned) < 0) {
            place(obj_, from, from_segnum);
            return hit_wall(hit, 0);
        }
        const fix elapsed = spend_time(planned, moved);
        const fix approach = vm_vec_dotprod(obj_.pos - from, hit.hit_wallnorm);
        return hit_wall(hit, elapsed > 0 ? -fixdiv(approach, elapsed) : 0);
    }

    fvi_info cast(const vms_vector& planned) {
        const int flags = FVI_QUERY_CHECK_OBJECTS | (is_weapon(obj_) ? FVI_QUERY_PASS_TRANSPARENT_TEXELS : 0) |
                          (is_player(obj_) ? FVI_QUERY_COLLECT_SEGMENTS : 0);
        const fvi_info hit = find_vector_intersection({.p0 = obj_.pos,
                                                       .p1 = obj_.pos + planned,
                                                       .startseg = obj_.segnum,
                                                       .rad = obj_.size,
                                                       .thisobjnum = object_number(obj_),
                                                       .ignore_obj_list = {passed_.data(), passed_count_},
                                                       .flags = flags});

        // A field of bombs must not use up the tries and stop a ship dead.
        if (hit.hit_type == HIT_TYPE_OBJECT && is_weapon(Objects[hit.hit_object]) &&
            Objects[hit.hit_object].id == WEAPON_PROXIMITY_BOMB)
            --tries;
        if (is_player(obj_))
            extend_phys_seglist(hit);
        return hit;
    }

    // Takes the time that `moved` of the planned leg took off the clock, and returns it.
    fix spend_time(const vms_vector& planned, fix moved) {
        const fix length = vm_vec_mag(planned);
        const fix remaining = fixmuldiv(time_left_, length - moved, length);
        if (remaining < 0 || remaining > time_left_)
            return 0;
        return std::exchange(time_left_, remaining) - remaining;
    }

    bool hit_wall(const fvi_info& hit, fix speed) {
        if (speed > 0)
            collide_object_with_wall(obj_, speed, hit.hit_side_seg, hit.hit_side, hit.hit_pnt);
        else
            scrape_object_on_wall(obj_, hit.hit_side_seg, hit.hit_side, hit.hit_pnt);
        if (should_be_dead(obj_))
            return false;

        physics_info& physics = obj_.physics;
        if (physics.flags & PHYSICS_FLAG_STICK) {
            add_stuck_object(obj_, hit.hit_side_seg, hit.hit_side);
            physics.velocity = {};
            stuck = true;
            return false;
        }

        fix into_wall = vm_vec_dotprod(physics.velocity, hit.hit_wallnorm);
        if (physics.flags & PHYSICS_FLAG_BOUNCE) {
            into_wall *= 2;
            bounced = true;
        }
        physics.velocity -= hit.hit_wallnorm * into_wall;
        return true;
    }

    bool hit_object(int objnum) {
        object& other = Objects[objnum];
        const vms_vector contact = other.pos + vm_vec_scale2(obj_.pos - other.pos, other.size, other.size + obj_.size);
        const vms_vector velocity = obj_.physics.velocity;
        collide_two_objects(obj_, other, contact);

        const bool deflected = !(obj_.physics.flags & PHYSICS_FLAG_PERSISTENT) && obj_.physics.velocity != velocity;
        if (should_be_dead(obj_) || deflected)
            return false;
        passed_[passed_count_++] = static_cast<int16_t>(objnum);
        return true;
    }

    object& obj_;
    fix time_left_ = FrameTime;
    std::array<int16_t, MAX_OBJECTS> passed_; // objects already dealt with; none can be entered twice
    size_t passed_count_ = 0;
};

// The velocity becomes what the frame actually achieved, so that an object pressed against something does not wind up.
void settle_velocity(object& obj, const vms_vector& start) {
    obj.physics.velocity = (obj.pos - start) * fixdiv(FIX_ONE, FrameTime);

    const bool wedged =
        &obj == ConsoleObject && obj.physics.velocity == vmd_zero_vector && obj.physics.thrust != vmd_zero_vector;
    if (wedged)
        obj.pos += vm_vec_normalized(compute_segment_center(Segments[obj.segnum]) - obj.pos) * (obj.size / 5);
}

// A ship that has somehow got through a closed side is put back in front of it.
void undo_passage_through_wall(object& ship, const vms_vector& start, int start_segnum) {
    const segment& seg = Segments[start_segnum];
    const int sidenum = find_connect_side(Segments[ship.segnum], seg);
    if (sidenum == -1 || is_flyable(seg, sidenum))
        return;

    const auto list = create_abs_vertex_lists(start_segnum, sidenum).list;
    const vms_vector& normal = seg.sides[sidenum].normals[0];
    const fix clearance = vm_dist_to_plane(start, normal, Vertices[std::min({list[0], list[1], list[2], list[3]})]);
    ship.pos = start + normal * (ship.size - clearance);
    update_object_seg(ship);
}

void keep_inside_mine(object& obj) {
    // Relinked where it lies: left in the list of a segment that does not hold it, it would start every later cast
    // outside that segment and never move again.
    if (update_object_seg(obj))
        return;

    const int last_segnum = is_player(obj) ? find_point_seg(obj.last_pos, obj.segnum) : -1;
    if (last_segnum != -1) {
        place(obj, obj.last_pos, last_segnum);
    } else {
        obj.pos = compute_segment_center(Segments[obj.segnum]);
        obj.pos.x += object_number(obj); // no two strays on exactly the same spot
    }
    if (is_weapon(obj))
        obj.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
}

} // namespace

void do_physics_sim(object& obj) {
    do_physics_sim_rot(obj);
    physics_info& physics = obj.physics;
    if ((physics.velocity == vmd_zero_vector && physics.thrust == vmd_zero_vector) || obj.segnum == -1)
        return;

    const vms_vector start = obj.pos;
    const int start_segnum = obj.segnum;
    disable_new_fvi_stuff = !is_player(obj);
    n_phys_segs = 0;
    apply_thrust_and_drag(physics.velocity, physics.thrust, physics.drag, physics);

    Flight flight(obj);
    flight.fly();
    if (!flight.left_segment) {
        if (obj.control_type == CONTROL_TYPE_AI)
            ai_local_of(obj).retry_count = static_cast<int8_t>(flight.tries - 1);
        // The net movement of a frame with a bounce in it says nothing about where a shot is heading.
        if (!flight.stuck && !(flight.bounced && is_weapon(obj)))
            settle_velocity(obj, start);
        if (physics.flags & PHYSICS_FLAG_LEVELLING)
            do_physics_align_object(obj);
        if (is_player(obj) && obj.segnum != start_segnum && !physics_cheat_on())
            undo_passage_through_wall(obj, start, start_segnum);
    }
    keep_inside_mine(obj);
}

void phys_apply_force(object& obj, const vms_vector& force) {
    if (obj.movement_type == MOVEMENT_TYPE_PHYSICS)
        obj.physics.velocity += force * fixdiv(FIX_ONE, obj.physics.mass);
}

void set_thrust_from_velocity(object& obj) {
    physics_info& physics = obj.physics;
    physics.thrust = physics.velocity * fixmuldiv(physics.mass, physics.drag, FIX_ONE - physics.drag);
}
