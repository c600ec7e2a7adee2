// The turning half of the physics: rotational velocity, banking into turns, levelling, and steering by force.
#include "main/world/physics.h"

#include "main/game/game_clock.h"
#include "main/world/drag.h"
#include "main/world/movement.h"
#include "main/world/object.h"
#include "main/world/segment.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

constexpr fix FULL_TURN = FIX_ONE;
constexpr fix ROLL_RATE = FULL_TURN / 8;   // a second, for banking and levelling alike
constexpr fix BANK_PER_TURN_RATE = 0x2762; // about 0.15
constexpr fix LEVEL_ENOUGH = FULL_TURN / 64;
constexpr fix STEEPEST_LEVELLING = FIX_ONE / 2; // sine of the climb or dive beyond which there is no "level"

constexpr fix SLOW_TURN = 0x1000;      // anything slower is sped up, so that a turn does not tail off for ever
constexpr fix SMALL_REVERSAL = 0x2000; // anything smaller is damped

constexpr fix FAINT_PUSH = 0x100;
constexpr fix FAINT_PUSH_TURN_TIME = 4 * FIX_ONE;
constexpr fix FASTEST_ROBOT_TURN_TIME = FIX_ONE / 4;
constexpr fix FASTEST_TURN_TIME = FIX_ONE / 2;
constexpr int FRAMES_STUNNED = 2;

void rotate(object& obj, const vms_angvec& angles) {
    if (angles != vms_angvec{}) // a product with the identity gives the same matrix back
        obj.orient = vm_matrix_x_matrix(obj.orient, vm_angles_2_matrix(angles));
}

// The same as rotating by the bank alone, but without the products by the matrix's zeros and ones: the right and up
// rows turn into each other, and the forward row stays.
void roll(object& obj, int angle) {
    if (angle == 0)
        return;
    const SinCos bank = fix_sincos(static_cast<fixang>(angle));
    const fix sin = bank.sin, cos = bank.cos; // not structured bindings, which some compilers cannot capture
    vms_matrix& m = obj.orient;
    const auto turn = [=](fix right, fix up) {
        return std::pair{fixquadadjust(quad{cos} * right + quad{sin} * up),
                         fixquadadjust(quad{-sin} * right + quad{cos} * up)};
    };
    std::tie(m.right.x, m.up.x) = turn(m.right.x, m.up.x);
    std::tie(m.right.y, m.up.y) = turn(m.right.y, m.up.y);
    std::tie(m.right.z, m.up.z) = turn(m.right.z, m.up.z);
}

// `rate` is in turns a second about the pitch (x), heading (y) and bank (z) axes.
void rotate_for_one_frame(object& obj, const vms_vector& rate) {
    const vms_vector turn = rate * FrameTime;
    rotate(obj, {.pitch = static_cast<fixang>(turn.x),
                 .bank = static_cast<fixang>(turn.z),
                 .heading = static_cast<fixang>(turn.y)});
}

int limit_to_roll_rate(int angle) {
    const int most = fixmul(ROLL_RATE, FrameTime);
    return std::clamp(angle, -most, most);
}

// The normal of the side that is most nearly under the object.
vms_vector nearest_floor_normal(const object& obj) {
    const auto& sides = Segments[obj.segnum].sides;
    const side* floor = &sides[0];
    fix best = -FIX_ONE;
    for (const side& sd : sides) {
        if (const fix alignment = vm_vec_dotprod(sd.normals[0], obj.orient.up); alignment > best) {
            best = alignment;
            floor = &sd;
        }
    }
    const auto& [first, second] = floor->normals;
    return floor->type == SIDE_QUAD ? first : vm_vec_normalized(vm_vec_avg(first, second));
}

fix turn_rate(fixang from, fixang to, fix turn_time) {
    fix angle = to - from;
    if (angle > FULL_TURN / 2)
        angle -= FULL_TURN;
    else if (angle < -FULL_TURN / 2)
        angle += FULL_TURN;
    const fix rate = fixdiv(angle, turn_time);
    return rate > -SLOW_TURN && rate < SLOW_TURN ? rate * 4 : rate;
}

vms_angvec angles_of(const vms_vector& direction) {
    vms_angvec angles{};
    vm_extract_angles_vector(angles, direction);
    return angles;
}

} // namespace

void check_and_fix_matrix(vms_matrix& m) {
    const vms_matrix drifted = m;
    vm_vector_2_matrix(m, drifted.forward, &drifted.up, nullptr);
}

void spin_object(object& obj) {
    rotate_for_one_frame(obj, obj.spin_rate);
    check_and_fix_matrix(obj.orient);
}

void do_physics_sim_rot(object& obj) {
    physics_info& physics = obj.physics;
    if (physics.rotvel == vmd_zero_vector && physics.rotthrust == vmd_zero_vector)
        return;
    apply_thrust_and_drag(physics.rotvel, physics.rotthrust, physics.drag * 5 / 2, physics);

    // The bank of a turn is only for show: the turn itself is made about the unbanked axes.
    roll(obj, -physics.turnroll);
    rotate_for_one_frame(obj, physics.rotvel);
    if (physics.flags & PHYSICS_FLAG_TURNROLL)
        set_object_turnroll(obj);
    roll(obj, physics.turnroll);
    check_and_fix_matrix(obj.orient);
}

void set_object_turnroll(object& obj) {
    physics_info& physics = obj.physics;
    const auto missing = static_cast<fixang>(-fixmul(physics.rotvel.y, BANK_PER_TURN_RATE) - physics.turnroll);
    physics.turnroll = static_cast<fixang>(physics.turnroll + limit_to_roll_rate(missing));
}

void do_physics_align_object(object& obj) {
    const vms_vector up = nearest_floor_normal(obj);
    if (std::abs(vm_vec_dotprod(up, obj.orient.forward)) >= STEEPEST_LEVELLING)
        return;

    vms_matrix level = obj.orient;
    vm_vector_2_matrix(level, obj.orient.forward, &up, nullptr);
    const auto tilt =
        static_cast<fixang>(vm_vec_delta_ang(obj.orient.up, level.up, &obj.orient.forward) + obj.physics.turnroll);
    if (std::abs(tilt) > LEVEL_ENOUGH)
        roll(obj, limit_to_roll_rate(tilt));
}

void phys_apply_rot(object& obj, const vms_vector& force) {
    if (obj.movement_type != MOVEMENT_TYPE_PHYSICS)
        return;

    const fix push = vm_vec_mag(force) / 8;
    fix turn_time = FAINT_PUSH_TURN_TIME;
    if (push >= FAINT_PUSH && push >= obj.physics.mass >> 14) {
        const bool robot = obj.type == OBJECT_TYPE_ROBOT;
        turn_time = std::max(fixdiv(obj.physics.mass, push), robot ? FASTEST_ROBOT_TURN_TIME : FASTEST_TURN_TIME);
        if (robot)
            obj.ai.skip_frames = FRAMES_STUNNED;
    }
    physics_turn_towards_vector(force, obj, turn_time);
}

void physics_turn_towards_vector(const vms_vector& goal, object& obj, fix rate) {
    if (goal == vmd_zero_vector)
        return;
    if (obj.control_type == CONTROL_TYPE_MORPH)
        rate *= 2;

    const vms_angvec from = angles_of(obj.orient.forward);
    const vms_angvec to = angles_of(goal);
    vms_vector& rotvel = obj.physics.rotvel;
    physics_set_rotvel_and_saturate(rotvel.x, turn_rate(from.pitch, to.pitch, rate));
    physics_set_rotvel_and_saturate(rotvel.y, turn_rate(from.heading, to.heading, rate));
    rotvel.z = 0;
}

void physics_set_rotvel_and_saturate(fix& rotvel, fix value) {
    const bool reverses = (value < 0 && rotvel > 0) || (value > 0 && rotvel < 0);
    rotvel = reverses && value > -SMALL_REVERSAL && value < SMALL_REVERSAL ? value / 4 : value;
}
