// Moving a robot along its path, and what it does at the end.
#include "main/ai/ai_path.h"

#include "core/bounds.h"
#include "core/random.h"
#include "main/ai/ai_movement.h"
#include "main/ai/path_pool.h"
#include "main/ai/robot_info.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/render/render.h"
#include "main/world/geometry.h"
#include "main/world/ray_cast.h"

#include <algorithm>
#include <span>

namespace {

constexpr fix UNWATCHED_DISTANCE = 200.0_fx; // beyond this a robot jumps from point to point instead of flying
constexpr fix ARRIVAL_DISTANCE = 2.0_fx;
constexpr fix DEAD_ASTERN = -0.9375_fx; // a cosine

// In segments.
constexpr int ESCAPE_LENGTH = 7;
constexpr int RESTART_LENGTH = 3; // for a robot whose path has no direction

bool lies_in_pool(const ai_static& ai) {
    return has_path(ai) && ai.path_start + ai.path_length <= path_points_in_use();
}

std::span<const point_seg> points_of(const ai_static& ai) {
    return std::span(Point_segs).subspan(ai.path_start, ai.path_length);
}

// After a reversal the index lies just off the path.
int clamped_index(const ai_static& ai) { return std::clamp<int>(ai.path_index, 0, ai.path_length - 1); }

vms_vector current_goal(const ai_static& ai) { return points_of(ai)[clamped_index(ai)].point; }

bool is_running_away(const object& robot) { return ai_local_of(robot).mode == AI_MODE_RUN_FROM_OBJECT; }

void run_on(object& robot, int length, int avoid_segment) {
    create_n_segment_path(robot, length, avoid_segment);
    ai_local_of(robot).mode = AI_MODE_RUN_FROM_OBJECT;
}

void find_escape(object& robot) { run_on(robot, ESCAPE_LENGTH, ConsoleObject->segnum); }

// False when the robot has nowhere to go this frame.
bool ensure_path(object& robot) {
    ai_static& ai = robot.ai;
    if (!has_path(ai)) {
        if (is_running_away(robot))
            run_on(robot, SHORT_WALK_LENGTH, -1);
        else
            create_path(robot);
    }
    if (has_path(ai) && !lies_in_pool(ai))
        ai_reset_all_paths();
    if (lies_in_pool(ai) && ai.path_length > 1)
        return true;

    if (is_running_away(robot))
        find_escape(robot);
    else
        ai_local_of(robot).mode = AI_MODE_STILL;
    return false;
}

bool is_unwatched(const object& robot) {
    const object& watcher = Player_is_dead ? *Viewer : *ConsoleObject;
    return !is_multiplayer() && vm_vec_dist_quick(robot.pos, watcher.pos) > UNWATCHED_DISTANCE;
}

void move_object_to_goal(object& robot, const vms_vector& goal) {
    ai_static& ai = robot.ai;
    ai.path_index += ai.path_direction;
    if (ai.path_index <= 0 || ai.path_index >= ai.path_length) {
        if (ai.behavior == AI_BEHAVIOR_STATION) {
            create_path_to_station(robot, PATH_HOME_LENGTH);
            return;
        }
        ai.path_direction = static_cast<int8_t>(-ai.path_direction);
        ai.path_index = static_cast<int16_t>(clamped_index(ai));
    }

    robot.pos = goal;
    if (const int segnum = find_object_seg(robot); segnum != -1)
        obj_relink(object_number(robot), segnum);
    else
        robot.pos = compute_segment_center(Segments[robot.segnum]);
}

// The chance of a jump is the share of the way that flying would have covered.
void jump_along_path(object& robot) {
    const vms_vector goal = current_goal(robot.ai);
    const fix distance = vm_vec_dist_quick(goal, robot.pos);
    const fix stride = fixmul(FrameTime, Robot_info[robot.id].max_speed[Difficulty_level]) / 2;
    if (distance < ARRIVAL_DISTANCE || distance <= stride || fixdiv(stride, distance) > kv_rand() / 2)
        move_object_to_goal(robot, goal);

    if (int8_t& mode = ai_local_of(robot).mode; mode == AI_MODE_HIDE)
        mode = AI_MODE_STILL;
}

bool path_leads_past_player(const ai_static& ai) {
    const auto ahead = points_of(ai).subspan(clamped_index(ai));
    return std::ranges::find(ahead, ConsoleObject->segnum, &point_seg::segnum) != ahead.end();
}

// False when the robot feels safe enough to stop, or has lost its path.
bool keep_running(object& robot, Visibility visibility) {
    ai_local& local = ai_local_of(robot);
    if (visibility == PLAYER_HIDDEN && local.awareness == AWARENESS_NONE) {
        robot.physics.velocity *= std::max(FIX_ONE - FrameTime / 2, FIX_HALF);
        return false;
    }

    if (path_leads_past_player(robot.ai))
        find_escape(robot);
    if (visibility != PLAYER_HIDDEN)
        set_awareness(local, AWARENESS_ROBOT_FIRED, FIX_ONE);
    if (has_path(robot.ai) && robot.ai.path_index >= robot.ai.path_length)
        find_escape(robot);
    return has_path(robot.ai);
}

// A patrol goes round if it can fly straight to the other end of its path, and otherwise back.
void loop_or_reverse(object& robot) {
    ai_static& ai = robot.ai;
    const int other_end = ai.path_index < 0 ? ai.path_length - 1 : 0;
    const fvi_info hit = find_vector_intersection({.p0 = robot.pos,
                                                   .p1 = points_of(ai)[other_end].point,
                                                   .startseg = robot.segnum,
                                                   .rad = robot.size,
                                                   .thisobjnum = object_number(robot)});
    if (hit.hit_type == HIT_TYPE_WALL)
        ai.path_direction = static_cast<int8_t>(-ai.path_direction);
    else
        ai.path_index = static_cast<int16_t>(other_end);
}

// False when the robot is not to fly on this frame.
bool reach_end_of_path(object& robot) {
    int8_t& mode = ai_local_of(robot).mode;
    if (mode == AI_MODE_HIDE) {
        mode = AI_MODE_STILL;
        return false;
    }
    if (robot.ai.behavior == AI_BEHAVIOR_STATION) {
        create_path_to_station(robot, PATH_HOME_LENGTH);
        if (!path_ends_in_hide_segment(robot))
            mode = AI_MODE_STILL;
        return false;
    }

    if (mode == AI_MODE_FOLLOW_PATH && robot.ai.behavior != AI_BEHAVIOR_FOLLOW_PATH)
        create_path_to_player(robot, PURSUIT_PATH_LENGTH);
    else if (mode == AI_MODE_RUN_FROM_OBJECT)
        find_escape(robot);
    else
        loop_or_reverse(robot);
    return has_path(robot.ai);
}

// Moves the goal on past the points that the robot has as good as reached. False when it is not to fly on.
bool pass_reached_points(object& robot, vms_vector& goal) {
    ai_static& ai = robot.ai;
    const fix reach = ARRIVAL_DISTANCE + 2 * fixmul(FrameTime, vm_vec_mag_quick(robot.physics.velocity));
    while (vm_vec_dist_quick(goal, robot.pos) < reach) {
        if (ai.path_direction == 0) {
            create_path_to_player(robot, RESTART_LENGTH);
            return has_path(ai);
        }
        ai.path_index += ai.path_direction;
        if (!in_range(ai.path_index, ai.path_length))
            return reach_end_of_path(robot);
        goal = current_goal(ai);
    }
    return true;
}

// The robot flies faster the more nearly it faces the goal, and so slows down for corners.
void ai_path_set_orient_and_vel(object& robot, const vms_vector& goal) {
    const robot_info& type = Robot_info[robot.id];
    const bool running = is_running_away(robot);
    const fix max_speed = type.max_speed[Difficulty_level];
    const fix speed = running ? max_speed * 3 / 2 : max_speed;

    const vms_vector to_goal = vm_vec_normalized(goal - robot.pos);
    const fix facing = vm_vec_dotprod(to_goal, vm_vec_normalized(robot.orient.forward));
    const bool facing_away = facing < DEAD_ASTERN;
    const vms_vector direction =
        facing_away ? to_goal
                    : vm_vec_normalized(vm_vec_normalized(robot.physics.velocity) + vm_vec_divide(to_goal, 2));
    robot.physics.velocity = direction * fixmul(speed, facing < 0 ? -(facing / 4) : facing);

    ai_turn_towards_vector(to_goal, robot, running ? type.turn_time.back() / 2 : type.turn_time[Difficulty_level]);
}

} // namespace

bool path_ends_in_hide_segment(const object& robot) {
    return lies_in_pool(robot.ai) && points_of(robot.ai).back().segnum == robot.ai.hide_segment;
}

void ai_follow_path(object& robot, Visibility visibility) {
    ai_static& ai = robot.ai;
    if (!ensure_path(robot))
        return;
    if (ai.behavior == AI_BEHAVIOR_HIDE && ai.path_kind == PATH_TO_GOAL)
        return;
    if (is_unwatched(robot)) {
        jump_along_path(robot);
        return;
    }
    if (is_running_away(robot) && !keep_running(robot, visibility))
        return;

    ai.path_index = static_cast<int16_t>(clamped_index(ai));
    vms_vector goal = current_goal(ai);
    if (pass_reached_points(robot, goal))
        ai_path_set_orient_and_vel(robot, goal);
}

void attempt_to_resume_path(object& robot) {
    ai_static& ai = robot.ai;
    if (ai.behavior == AI_BEHAVIOR_STATION && kv_rand() > KV_RAND_HALF / 2) {
        // It settles for where it is.
        ai.hide_segment = robot.segnum;
        ai_local_of(robot).mode = AI_MODE_STILL;
    }

    const int previous = ai.path_index - ai.path_direction;
    if (in_range(previous, ai.path_length)) {
        ai.path_index = static_cast<int16_t>(previous);
    } else {
        move_towards_segment_center(robot);
        create_path_to_station(robot, PATH_HOME_LENGTH);
    }
}
