/*
 * Steers an object through the mine one segment at a time. do_endlevel_flythrough moves it along a
 * fixed step each frame and plans anew when it enters another segment: choose_exit_side picks the
 * way on, and head_for_side sets the step and the turn rates that lead there. All state between
 * frames lives in the Flythrough, which points to the object and does not own it. chase_angles
 * stands apart and turns a set of angles towards a goal at a fixed rate.
 */
#include "main/cockpit/flythrough.h"

#include "main/game/game_clock.h"
#include "main/world/geometry.h"
#include "main/world/object.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr fix DEFAULT_SPEED = 16_fx;
constexpr fix SQUARE_ON_TOLERANCE = 255;
constexpr fix MAX_TURN_RATE = QUARTER_TURN;
constexpr fix MAX_DRIFT_PER_SEGMENT = FIX_ONE;
constexpr fix CHASE_TURN_RATE = 0x1000;

// The order must match the bits of AngleReached, since chase_angles shifts its bit once for each
// axis.
constexpr fixang vms_angvec::*ANGLE_AXES[] = {&vms_angvec::pitch, &vms_angvec::bank, &vms_angvec::heading};

// The short way round.
fixang delta_ang(fixang from, fixang to) { return static_cast<fixang>(to - from); }

int total_turn(const vms_angvec& from, const vms_angvec& to) {
    int sum = 0;
    for (const auto axis : ANGLE_AXES)
        sum += std::abs(delta_ang(from.*axis, to.*axis));
    return sum;
}

void move(Flythrough& flight) {
    // Step and turn rates are per second. The orientation is rebuilt from the stored angles, so
    // rounding errors do not pile up in the matrix.
    flight.obj->pos += flight.step * FrameTime;
    for (const auto axis : ANGLE_AXES)
        flight.angles.*axis += fixmul(flight.turn_rates.*axis, FrameTime);
    flight.obj->orient = vm_angles_2_matrix(flight.angles);
}

// The side whose normal, which points inwards, is most nearly `up`: the floor.
int find_floor_side(const segment& seg, const vms_vector& up) {
    const auto floor =
        std::ranges::max_element(seg.sides, {}, [&](const side& s) { return vm_vec_dotprod(s.normals[0], up); });
    return int(floor - seg.sides.begin());
}

// Between the two sides that are neither on the way through nor floor or ceiling.
fix tunnel_width(const segment& seg, int exit_side, int floor_side) {
    int first = -1;
    int last = -1;
    // Ruling out the axis of the way through and that of the floor leaves one pair of opposite
    // sides, the walls.
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
        const auto on_axis_of = [&](int other) { return sidenum == other || sidenum == Side_opposite[other]; };
        if (on_axis_of(exit_side) || on_axis_of(floor_side))
            continue;
        if (first < 0)
            first = sidenum;
        last = sidenum;
    }
    return vm_vec_dist(compute_center_point_on_side(seg, first), compute_center_point_on_side(seg, last));
}

void set_turn_rates(Flythrough& flight, const vms_angvec& goal, fix time) {
    // With no time left there is nothing to divide by, so the goal is taken at once.
    if (time == 0) {
        flight.angles = goal;
        flight.turn_rates = {};
        return;
    }
    for (const auto axis : ANGLE_AXES) {
        // The rate that completes the turn just as the object arrives: an eighth of a turn in half
        // a second needs a quarter turn a second, which is also the limit. A sharper turn is cut
        // short, and the next segment plans on from the angles reached.
        const fix rate = fixdiv(delta_ang(flight.angles.*axis, goal.*axis), time);
        flight.turn_rates.*axis = static_cast<fixang>(std::clamp(rate, -MAX_TURN_RATE, MAX_TURN_RATE));
    }
}

void head_for_side(Flythrough& flight, const segment& seg, int exit_side) {
    const object& obj = *flight.obj;
    const int floor_side = find_floor_side(seg, obj.orient.up);

    vms_vector target = compute_center_point_on_side(seg, exit_side);
    if (flight.offset_fraction != 0) {
        // The offset grows by at most one unit a segment. In a tunnel 20 wide with a fraction of a
        // quarter it goes 1, 2, 3, 4, 5 and stays at 5, so the object slides over gently.
        flight.offset_distance = std::min(fixmul(tunnel_width(seg, exit_side, floor_side), flight.offset_fraction),
                                          flight.offset_distance + MAX_DRIFT_PER_SEGMENT);
        target += obj.orient.right * flight.offset_distance;
    }
    // Leaves the unit direction in step and returns the distance, which gives the flight time
    // below.
    const fix distance = vm_vec_normalized_dir_quick(flight.step, target, obj.pos);
    flight.step *= flight.speed;

    // The object faces from this segment's centre to the next one's. Where the side leads out of
    // the mine, the last heading is kept.
    if (const int next = seg.children[exit_side]; next >= 0)
        flight.heading = compute_segment_center(Segments[next]) - compute_segment_center(seg);
    vms_matrix goal = obj.orient;
    // The floor's normal serves as up, so the object rolls level with the floor.
    vm_vector_2_matrix(goal, flight.heading, &seg.sides[floor_side].normals[0]);
    if (flight.first_time)
        flight.angles = vm_extract_angles_matrix(obj.orient);
    set_turn_rates(flight, vm_extract_angles_matrix(goal), fixdiv(distance, flight.speed));
}

int choose_exit_side(const Flythrough& flight, const segment& seg, const segment& previous) {
    // There is no step yet on the first call, so the object's own last movement gives the
    // direction.
    if (flight.first_time)
        return find_exit_side(seg, flight.obj->pos - flight.obj->last_pos);
    const int entry_side = find_connect_side(previous, seg);
    // Straight across is preferred. When a long frame has skipped a segment there is no connecting
    // side, and the present step decides instead.
    if (entry_side >= 0 && seg.children[Side_opposite[entry_side]] != SEGMENT_NONE)
        return Side_opposite[entry_side];
    return find_exit_side(seg, flight.step);
}

} // namespace

Flythrough start_endlevel_flythrough(object& obj, fix speed) {
    // The replacement for 0 also gives head_for_side a speed it can divide by.
    return {.obj = &obj, .speed = speed != 0 ? speed : DEFAULT_SPEED};
}

void do_endlevel_flythrough(Flythrough& flight) {
    object& obj = *flight.obj;
    const int previous = obj.segnum;
    // The first call just plans, as there is no step to move by yet.
    if (!flight.first_time)
        move(flight);
    flight.left_mine = !update_object_seg(obj);
    if (!flight.first_time && obj.segnum == previous)
        return;

    const segment& seg = Segments[obj.segnum];
    // With no open side the object keeps its present step and turn rates.
    if (const int exit_side = choose_exit_side(flight, seg, Segments[previous]); exit_side >= 0)
        head_for_side(flight, seg, exit_side);
    flight.first_time = false;
}

int find_exit_side(const segment& seg, const vms_vector& direction) {
    const vms_vector preferred = vm_vec_normalized_quick(direction);
    const vms_vector center = compute_segment_center(seg);
    int best_side = -1;
    // Below any possible result, so even a side that lies straight behind wins if it is the one
    // open side.
    fix best_dot = -2_fx;
    for (int sidenum = SIDES_PER_SEGMENT - 1; sidenum >= 0; --sidenum) {
        if (seg.children[sidenum] == SEGMENT_NONE)
            continue;
        fix dot =
            vm_vec_dotprod(vm_vec_normalized_quick(compute_center_point_on_side(seg, sidenum) - center), preferred);
        // Sides square to the direction count as equal, so that rounding does not choose between
        // them. The loop runs downwards and replaces on a greater value alone, so the highest
        // number wins a tie.
        if (std::abs(dot) <= SQUARE_ON_TOLERANCE)
            dot = 0;
        if (dot > best_dot) {
            best_dot = dot;
            best_side = sidenum;
        }
    }
    return best_side;
}

int chase_angles(vms_angvec& current, const vms_angvec& desired) {
    // The same orientation, reached over the top.
    const vms_angvec flipped{static_cast<fixang>(HALF_TURN - current.pitch),
                             static_cast<fixang>(current.bank + HALF_TURN),
                             static_cast<fixang>(current.heading + HALF_TURN)};
    // From pitch 80, bank 0, heading 0 to 80, 180, 180 degrees the direct turns add up to 360. The
    // flipped form is 100, 180, 180, which leaves 20.
    if (total_turn(flipped, desired) < total_turn(current, desired))
        current = flipped;

    const fix turn = fixmul(FrameTime, CHASE_TURN_RATE);
    int reached = 0;
    for (int bit = PITCH_REACHED; const auto axis : ANGLE_AXES) {
        // The difference wraps round, so going from 0x7000 to -0x7000 leaves 0x2000 and not
        // -0xE000.
        const fix remaining = delta_ang(current.*axis, desired.*axis);
        current.*axis += std::clamp(remaining, -turn, turn);
        // Tested against what remained before this step, so an axis that needs exactly one full
        // step is reported in the next call.
        if (std::abs(remaining) < turn)
            reached |= bit;
        bit <<= 1;
    }
    return reached;
}
