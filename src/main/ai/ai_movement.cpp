/*
 * Steers robots by adding small pushes to their velocity and turning their orientation, in steps
 * scaled by FrameTime; the position is set directly only when a robot is centred in its segment or
 * freed from a tight spot. ai_move_relative_to_player makes the main choice: a live shot flagged
 * against the robot comes first, then sparring for contact attackers and distance bands for the
 * rest. The movers it picks end by braking a robot that exceeds its limit. Directions passed in
 * should be unit vectors, since they are scaled into accelerations and compared with cosines.
 */
#include "main/ai/ai_movement.h"

#include "core/random.h"
#include "main/ai/ai_state.h"
#include "main/ai/robot_info.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/render/render.h"
#include "main/world/damage.h"
#include "main/world/geometry.h"
#include "main/world/physics.h"
#include "main/world/ray_cast.h"
#include "main/world/segment_search.h"
#include "main/world/wall.h"

#include <algorithm>
#include <cstdlib>

bool ai_evaded;

namespace {

constexpr fix MAX_WOBBLE = FIX_ONE / 8; // turns a second
constexpr fix DODGE_RANGE = 80.0_fx;
constexpr fix ON_COLLISION_COURSE = 0.875_fx; // a cosine
constexpr fix SPARRING_RANGE = 30.0_fx;
constexpr fix SKID_ANGLE = 0.75_fx; // the cosine between nose and velocity below which a robot brakes
constexpr int CIRCLING = -1;        // as an evade strength

// In units a second, each second.
constexpr int APPROACH_ACCELERATION = 64;
constexpr int SIDESTEP_ACCELERATION = 32;
constexpr int RETREAT_ACCELERATION = 16;

fix max_speed(const object& robot) { return Robot_info[robot.id].max_speed[Difficulty_level]; }

// A brake rather than a clamp, so that a robot which has been hit hard is seen to be thrown.
void limit_speed(object& robot, fix limit) {
    // The brake acts once per call, so excess speed fades over several frames and may end below
    // the limit: with a limit of 40, a speed of 100 goes to 75, 56, 42 and then 32.
    vms_vector& velocity = robot.physics.velocity;
    if (vm_vec_mag_quick(velocity) > limit)
        velocity *= 0.75_fx;
}

// The field of view is stored as a cosine, so a larger value means a narrower cone.
bool is_in_view_cone(const object& robot, const vms_vector& direction) {
    return vm_vec_dotprod(direction, robot.orient.forward) > Robot_info[robot.id].field_of_view[Difficulty_level];
}

// 0 to 3. It holds for more frames the shorter they are, which comes to some seconds at any frame rate.
int circling_direction(const object& robot) {
    int doublings = 0;
    while (doublings < 3 && (FrameTime << doublings) < FIX_ONE / 4)
        ++doublings;
    // At 60 frames a second there are 3 doublings, so the direction holds for 128 frames, about 2
    // seconds; at 10 there are 2, giving 64 frames or 6.4 seconds. The object number shifts the
    // phase so that robots don't all change direction together.
    const int phase = (doublings + 1) * object_number(robot) * 13 + FrameCount;
    return (phase >> (doublings + 4)) & 3;
}

// The player's shot that the renderer has warned this robot of, while it is still flying.
const object* threatening_weapon(const ai_static& ai) {
    if (!is_valid_object(ai.danger_object))
        return nullptr;
    const object& weapon = Objects[ai.danger_object];
    // An object slot can be reused once the shot is gone, so the signature must match as well as
    // the type.
    return weapon.type == OBJECT_TYPE_WEAPON && weapon.signature == ai.danger_signature ? &weapon : nullptr;
}

void maybe_dodge(object& robot, const object& weapon, const vms_vector& to_player) {
    const vms_vector to_weapon = vm_vec_normalized(weapon.pos - robot.pos);
    if (!is_in_view_cone(robot, to_weapon) || vm_vec_dist_quick(weapon.pos, robot.pos) >= DODGE_RANGE)
        return;

    // A shot drawn as a model is judged by where its nose points, others by their direction of
    // flight. The cosine of 0.875 accepts headings within about 29 degrees of the line to the
    // robot.
    const bool has_nose = weapon.render_type == RENDER_TYPE_POLYGON_MODEL;
    const vms_vector heading = has_nose ? weapon.orient.forward : vm_vec_normalized(weapon.physics.velocity);
    if (vm_vec_dotprod(heading, -to_weapon) > ON_COLLISION_COURSE) {
        ai_evaded = true;
        move_around_player(robot, to_player, Robot_info[robot.id].evade_speed[Difficulty_level]);
    }
}

// A contact attacker keeps out of the way between strikes.
void spar(object& robot, fix distance, const vms_vector& to_player) {
    // Recovering means that more than a quarter of the firing wait is left. Such a robot still
    // closes in from beyond SPARRING_RANGE; nearer than that, or when the player is dead, it
    // circles or backs off at random.
    const bool recovering = ai_local_of(robot).next_fire > Robot_info[robot.id].firing_wait[Difficulty_level] / 4;
    if (!Player_is_dead && !(recovering && distance < SPARRING_RANGE))
        move_towards_player(robot, to_player);
    else if (kv_rand() < KV_RAND_HALF / 2)
        move_around_player(robot, to_player, CIRCLING);
    else
        move_away_from_player(robot, to_player, true);
}

vms_vector one_size_towards(const object& robot, const vms_vector& from, const vms_vector& goal) {
    return from + vm_vec_normalized(goal - from) * robot.size;
}

} // namespace

vms_vector make_random_vector() {
    // An odd x keeps it from being zero. Braces evaluate left to right, which keeps the draws in order.
    return vm_vec_normalized_quick({kv_rand_signed() | 1, kv_rand_signed(), kv_rand_signed()});
}

void ai_turn_towards_vector(const vms_vector& goal, object& robot, fix turn_time) {
    if (robot.type == OBJECT_TYPE_ROBOT && robot.id == ROBOT_PHYSICS_TURNER) {
        physics_turn_towards_vector(goal, robot, turn_time);
        return;
    }

    vms_vector forward = goal;
    // Once nearly aligned, the nose snaps to the goal. Otherwise the goal is blended in by
    // FrameTime / turn_time: a frame of 1/30 s with a turn time of 1/2 s gives it a weight of
    // 1/15.
    if (vm_vec_dotprod(goal, robot.orient.forward) < FIX_ONE - FrameTime / 2) {
        vms_vector blend = robot.orient.forward + goal * fixdiv(FrameTime, turn_time);
        // Opposite vectors of similar weight leave almost nothing to normalize, so the goal itself
        // is used then.
        const bool cancelled_out = vm_vec_normalize_quick(blend) < FIX_ONE / 256;
        if (!cancelled_out)
            forward = blend;
    }
    // Copied first, because the matrix that holds it is about to be overwritten. Passing the old
    // right vector keeps the roll close to what it was.
    const vms_vector right = robot.orient.right;
    vm_vector_2_matrix(robot.orient, forward, nullptr, &right);
}

void ai_turn_randomly(const vms_vector& goal, object& robot, fix turn_time, int previous_visibility) {
    constexpr int LUCKY_DRAW = 0x7400;
    // A player who was hidden costs no draw here; otherwise only a high draw turns the robot
    // towards the goal, and the rest of the time it wobbles.
    if (previous_visibility != PLAYER_HIDDEN && kv_rand() > LUCKY_DRAW) {
        ai_turn_towards_vector(goal, robot, turn_time);
        return;
    }

    // The axes feed one another, which looks like searching and costs no random numbers.
    vms_vector& spin = robot.physics.rotvel;
    spin.y += FIX_ONE / 64;
    spin.x += spin.y / 6;
    spin.y += spin.z / 4;
    spin.z += spin.x / 10;
    // A rate beyond the limit is cut to a quarter rather than clamped, so the wobble builds up
    // again instead of sticking at its maximum.
    for (fix* rate : {&spin.x, &spin.y, &spin.z}) {
        if (std::abs(*rate) > MAX_WOBBLE)
            *rate /= 4;
    }
}

void move_towards_vector(object& robot, const vms_vector& direction) {
    vms_vector& velocity = robot.physics.velocity;
    // Below a cosine of 0.75, about 41 degrees off the nose, the old velocity is halved so that
    // sideways drift dies out quickly. The push is halved too, and does not grow with the
    // difficulty.
    const bool skidding = vm_vec_dotprod(vm_vec_normalized(velocity), robot.orient.forward) < SKID_ANGLE;
    if (skidding)
        velocity = vm_vec_divide(velocity, 2) + direction * (FrameTime * APPROACH_ACCELERATION / 2);
    else
        velocity += direction * (FrameTime * APPROACH_ACCELERATION) * (i2f(Difficulty_level + 5) / 4);

    // Contact attackers may go twice as fast, as they have to reach the player to strike.
    limit_speed(robot, max_speed(robot) * (attacks_by_contact(Robot_info[robot.id]) ? 2 : 1));
}

void move_towards_player(object& robot, const vms_vector& to_player) { move_towards_vector(robot, to_player); }

void move_around_player(object& robot, const vms_vector& to_player, int evade_strength) {
    if (evade_strength == 0)
        return;

    const auto [x, y, z] = to_player;
    // Each entry swaps two components, negates one and keeps the third. With the player at (0, 0,
    // 1) the first two push along x, while the last two leave the vector as it is and push
    // straight ahead.
    const vms_vector quarter_turns[] = {{z, y, -x}, {-z, y, x}, {-y, x, z}, {y, -x, z}};
    vms_vector push = quarter_turns[circling_direction(robot)] * (FrameTime * SIDESTEP_ACCELERATION);

    if (evade_strength > 0 && is_in_view_cone(robot, to_player)) {
        // A healthy robot dodges harder: strength 2 with half its shields left multiplies the push
        // by 2.5. The clamp keeps shields outside the normal range from reversing or inflating it.
        // Circling skips this scaling.
        const fix health = std::clamp(fixdiv(robot.shields, Robot_info[robot.id].strength), 0, FIX_ONE);
        push *= i2f(evade_strength) + health;
    }
    robot.physics.velocity += push;
    limit_speed(robot, max_speed(robot));
}

void move_away_from_player(object& robot, const vms_vector& to_player, bool jitter) {
    robot.physics.velocity -= to_player * (FrameTime * RETREAT_ACCELERATION);
    if (jitter) {
        const int objnum = object_number(robot);
        const vms_matrix& axes = robot.orient;
        const vms_vector sideways[] = {axes.up, -axes.up, axes.right, -axes.right};
        // Robot 5 has way 1 at frame 16, as 31 >> 5 is 0, and way 0 at frame 17, as 32 >> 5 is 1
        // and 5 ^ 1 ends in two zero bits.
        const int way = (objnum ^ ((objnum * 3 + FrameCount) >> 5)) & 3; // changes every 32 frames
        robot.physics.velocity += sideways[way] * (FrameTime * SIDESTEP_ACCELERATION);
    }
    limit_speed(robot, max_speed(robot));
}

void ai_move_relative_to_player(object& robot, fix distance, const vms_vector& to_player, fix circle_distance,
                                bool evade_only) {
    if (const object* weapon = threatening_weapon(robot.ai)) {
        maybe_dodge(robot, *weapon, to_player);
        // While the flagged shot lives it takes the whole turn, even if the robot did not need to
        // dodge.
        return;
    }

    const robot_info& type = Robot_info[robot.id];
    if (evade_only && !type.contact_attack)
        return;
    robot.ai.danger_object = -1;

    // With a circle distance of 30, a robot that shoots backs off below 30, circles from 30 up to
    // 60 and closes in from there.
    if (attacks_by_contact(type))
        spar(robot, distance, to_player);
    else if (distance < circle_distance)
        move_away_from_player(robot, to_player, false);
    else if (distance < 2 * circle_distance)
        move_around_player(robot, to_player, CIRCLING);
    else
        move_towards_player(robot, to_player);
}

void move_towards_segment_center(object& robot) {
    const vms_vector center = compute_segment_center(Segments[robot.segnum]);
    // Within one robot size the robot is put on the centre at once, since a full step would
    // overshoot it.
    if (vm_vec_dist_quick(center, robot.pos) < robot.size) {
        robot.pos = center;
        if (object_intersects_wall(robot))
            move_object_to_legal_spot(robot);
        return;
    }

    robot.pos = one_size_towards(robot, robot.pos, center);
    // A step that leaves the segment is replaced by the centre, from where a neighbour with enough
    // room is sought.
    if (find_point_seg(robot.pos, robot.segnum) == -1) {
        robot.pos = center;
        move_object_to_legal_spot(robot);
    }
}

// Tries one step of the robot's own size towards each neighbour it can fly into and takes the
// first spot that is clear of walls and lies in a known segment.
void move_object_to_legal_spot(object& robot) {
    const segment& seg = Segments[robot.segnum];
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        if (!is_flyable(seg, sidenum))
            continue;
        const vms_vector spot =
            one_size_towards(robot, robot.pos, compute_segment_center(Segments[seg.children[sidenum]]));
        if (sphere_intersects_wall(spot, robot.segnum, robot.size))
            continue;
        if (const int segnum = find_point_seg(spot, robot.segnum); segnum != -1) {
            robot.pos = spot;
            // The position and the segment's object list have to change together, or searches by
            // segment would miss the robot.
            obj_relink(object_number(robot), segnum);
            return;
        }
    }
    apply_damage_to_robot(robot, 2 * robot.shields, object_number(robot));
}

int openable_doors_in_segment(const object& robot) {
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        const wall* door = wall_on_side(robot.segnum, sidenum);
        if (door && is_free_door(*door) && door->state == DOOR_STATE_CLOSED)
            return sidenum;
    }
    return -1;
}

void set_rotvel_and_saturate(fix& rotvel, fix delta) { physics_set_rotvel_and_saturate(rotvel, delta); }

bool special_object_in_seg(int segnum) {
    for (int objnum = Segments[segnum].objects; objnum != -1; objnum = Objects[objnum].next) {
        if (Objects[objnum].type == OBJECT_TYPE_PLAYER || Objects[objnum].type == OBJECT_TYPE_REACTOR)
            return true;
    }
    return false;
}

int get_random_child(int segnum) {
    const segment& seg = Segments[segnum];
    const auto leads_on = [&](int sidenum) { return is_flyable(seg, sidenum); };
    // Without this test the draw below would never end in a segment with no way out. The list must
    // name every side that the draw can give.
    if (std::ranges::none_of(std::array{0, 1, 2, 3, 4, 5}, leads_on))
        return -1;

    int sidenum;
    do
        sidenum = kv_rand_below(SIDES_PER_SEGMENT);
    while (!leads_on(sidenum));
    return seg.children[sidenum];
}
