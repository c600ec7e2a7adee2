// One frame of one robot: its clocks, the things that override its own plans, and then its mode and its state.
#include "main/ai/ai_frame.h"

#include "core/random.h"
#include "main/ai/ai.h"
#include "main/ai/ai_firing.h"
#include "main/ai/ai_movement.h"
#include "main/ai/ai_path.h"
#include "main/ai/awareness.h"
#include "main/ai/boss.h"
#include "main/ai/robot_joints.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/render/render.h"
#include "main/world/segment.h"

namespace {

// This range limits three things: looking from the gun, setting out because of agitation, and
// wandering after the player's death.
constexpr fix ENGAGEMENT_RANGE = 200.0_fx;
constexpr fix ANIMATION_RANGE = 100.0_fx;
constexpr fix AWARENESS_STEP_TIME = 2.0_fx;
// Compared with next_fire, which counts down, so the cloak comes on when half a second is left.
constexpr fix CLOAK_LEAD = 0.5_fx; // how long before its shot a robot that cloaks to fire does so
constexpr int UPROAR = 70;         // as an agitation

// Where the robot's clocks stop, so that they cannot wrap round.
constexpr fix LONGEST_OVERDUE_SHOT = 8.0_fx;
// Well above the longest throttle interval, so stopping the clock here never delays a robot's
// turn.
constexpr fix LONGEST_IDLE_TIME = 256.0_fx;

// Beyond `distance` from the player, an undisturbed robot thinks only once an `interval`.
struct Throttle {
    fix distance, interval;
};
constexpr Throttle REMOTE{250.0_fx, 2.0_fx};
constexpr Throttle DISTANT{150.0_fx, 1.0_fx};
// The limits add up rather than replace one another: at 120 units only the half-second wait
// applies, while at 260 all three do and the 2 seconds decide.
constexpr Throttle MIDDLING{100.0_fx, 0.5_fx};

bool maybe_ai_do_actual_firing_stuff(const object& robot) {
    // Used when this machine has been refused a move, so that a robot already in its fire state
    // does not lose the shot.
    return is_multiplayer() && robot.id != ROBOT_DOOR_SEEKER && robot.ai.current_state == AI_STATE_FIRE &&
           robot.ai.goal_state != AI_STATE_FLINCH;
}

// These fields come from levels, saved games and peers, and index tables.
void repair_fields(ai_static& ai) {
    if (!is_ai_behavior(ai.behavior))
        ai.behavior = AI_BEHAVIOR_NORMAL;
    // One bad state resets both, so that a valid state is not left paired with a goal it never
    // had.
    if (!is_ai_state(ai.current_state) || !is_ai_state(ai.goal_state))
        ai.current_state = ai.goal_state = AI_STATE_REST;
    if (ai.current_gun < 0)
        ai.current_gun = 0;
}

void run_clocks(AiFrame& frame) {
    ai_local& local = frame.local;
    // A flinch must not hold up an overdue shot, so it gives way to firing.
    if (frame.ai.goal_state == AI_STATE_FLINCH && local.next_fire < 0)
        frame.ai.goal_state = AI_STATE_FIRE;

    if (local.next_fire > -LONGEST_OVERDUE_SHOT)
        local.next_fire -= FrameTime;
    if (local.time_since_processed < LONGEST_IDLE_TIME)
        local.time_since_processed += FrameTime;

    // For this type the flag is rewritten every frame, so the robot shows itself again as soon as
    // a shot sets next_fire to half a second or more.
    if (frame.type.cloak_mode == ROBOT_CLOAK_BEFORE_FIRING)
        frame.ai.cloaked = local.next_fire < CLOAK_LEAD;
}

void take_bearings(AiFrame& frame) {
    const object& robot = frame.robot;
    // This global is overwritten for each robot, since each remembers a cloaked player
    // differently. Aiming later in the frame depends on it, so it must be set before any step that
    // may fire.
    Believed_player_pos = is_cloaked(local_player()) ? cloak_memory_of(robot).last_position : ConsoleObject->pos;
    frame.distance = vm_vec_dist_quick(Believed_player_pos, robot.pos);

    // A robot that is about to fire looks from its gun, so that it does not shoot into a corner.
    const bool gun_ready = frame.local.next_fire <= 0 && frame.distance < ENGAGEMENT_RANGE &&
                           frame.type.gun_count != 0 && !frame.type.contact_attack;
    if (gun_ready)
        frame.gun_point = calc_gun_point(robot, frame.ai.current_gun);
    // The eye must be settled before the first look(), because the sighting is kept for the whole
    // frame.
    frame.eye = gun_ready ? frame.gun_point : robot.pos;
}

bool would_pursue(const ai_static& ai) {
    return ai.behavior != AI_BEHAVIOR_STILL && ai.behavior != AI_BEHAVIOR_RUN_FROM;
}

// With an agitation of 80 and difficulty 2 this gives 4 + 10 + 2 = 16 segments.
int pursuit_length() { return 4 + Overall_agitation / 8 + Difficulty_level; }

// In a mine that is in uproar, robots now and then set out to find the player of their own accord.
Flow pursue_if_agitated(AiFrame& frame) {
    // Comparing the draw with FrameTime keeps the chance per second the same at any frame rate.
    // The last draw favours greater uproar: at an agitation of 71 it must exceed 5/31, about 0.16,
    // and at 100 only 5/60, about 0.08.
    if (would_pursue(frame.ai) && !is_multiplayer() && Overall_agitation > UPROAR &&
        frame.distance < ENGAGEMENT_RANGE && kv_rand() < FrameTime / 4 &&
        kv_rand() * (Overall_agitation - 40) > 5.0_fx) {
        create_path_to_player(frame.robot, pursuit_length());
        return Flow::stop;
    }
    return Flow::go_on;
}

void back_off_from_wall(object& robot) {
    move_towards_segment_center(robot);
    // The old velocity is cleared so that it does not carry the robot back into the wall.
    robot.physics.velocity = {};
}

void get_unstuck(AiFrame& frame) {
    object& robot = frame.robot;
    switch (frame.local.mode) {
    case AI_MODE_STILL:
        // Robots that are meant to stand still or hold a station are left alone, as standing is no
        // sign of trouble for them.
        if (frame.ai.behavior != AI_BEHAVIOR_STILL && frame.ai.behavior != AI_BEHAVIOR_STATION)
            attempt_to_resume_path(robot);
        break;
    case AI_MODE_FOLLOW_PATH: attempt_to_resume_path(robot); break;
    case AI_MODE_CHASE_OBJECT: create_path_to_player(robot, pursuit_length()); break;
    case AI_MODE_RUN_FROM_OBJECT:
        back_off_from_wall(robot);
        create_n_segment_path(robot, SHORT_WALK_LENGTH);
        // Set after the path is made, so that the robot goes on running whatever mode the path
        // call leaves behind.
        frame.local.mode = AI_MODE_RUN_FROM_OBJECT;
        break;
    case AI_MODE_HIDE:
        back_off_from_wall(robot);
        // Harder levels need less uproar to bring a hidden robot out: above 50 on difficulty 0,
        // but above 38 on difficulty 3.
        if (Overall_agitation > 50 - 4 * Difficulty_level)
            create_path_to_player(robot, 4 + Overall_agitation / 8);
        else
            create_n_segment_path(robot, SHORT_WALK_LENGTH);
        break;
    case AI_MODE_OPEN_DOOR: create_n_segment_path_to_door(robot, SHORT_WALK_LENGTH); break;
    }
}

void watch_for_being_stuck(AiFrame& frame) {
    constexpr int MAX_RETRIES = 3;
    ai_local& local = frame.local;
    if (local.retry_count == 0 || is_multiplayer()) {
        // Halving lets old trouble fade. Two retries in each of two successive frames make 4 and
        // trigger the rescue, but with a clear frame between them the count goes 2, 1, 3 and does
        // not.
        local.consecutive_retries /= 2;
        return;
    }

    local.consecutive_retries += local.retry_count;
    local.retry_count = 0;
    if (local.consecutive_retries > MAX_RETRIES) {
        get_unstuck(frame);
        local.consecutive_retries = 0;
    }
}

// The next robot needs the room.
Flow leave_robot_maker(AiFrame& frame) {
    if (is_multiplayer() || Segments[frame.robot.segnum].special != SEGMENT_SPECIAL_ROBOT_MAKER)
        return Flow::go_on;
    // The visibility is a fixed value, so no ray is spent on looking. Stopping here also skips the
    // calming, joints and firing of this frame.
    ai_follow_path(frame.robot, PLAYER_VISIBLE);
    return Flow::stop;
}

void calm_down(AiFrame& frame) {
    ai_local& local = frame.local;
    if (local.awareness == AWARENESS_NONE) {
        // This happens every frame while the robot is unaware, so any higher goal has to be earned
        // again by the later steps. It must therefore come before the robot acts by its mode.
        frame.ai.goal_state = AI_STATE_REST;
        return;
    }
    if (local.awareness_time > 0)
        local.awareness_time -= FrameTime;
    // Awareness fades one level at a time, with 2 seconds at each new level, instead of dropping
    // straight to nothing.
    if (local.awareness_time <= 0)
        set_awareness(local, local.awareness - 1, AWARENESS_STEP_TIME);
}

// Robots mill about the wreck of the ship, which gives the dead player something to watch.
Flow wander_after_player_death(AiFrame& frame) {
    constexpr int AVOIDED_SEGMENT = 1;
    constexpr fix CLOSE_TO_WRECK = 30.0_fx;
    constexpr int PATH_TO_WRECK_LENGTH = 20;
    if (!(Player_is_dead && frame.local.awareness == AWARENESS_NONE && frame.distance < ENGAGEMENT_RANGE &&
          kv_rand() < FrameTime / 8 && would_pursue(frame.ai)))
        return Flow::go_on;

    if (!frame.may(AI_ACTION_WANDER))
        return Flow::stop;
    frame.report_position();

    // A path still under way is finished first: with 6 points, indices 0 to 4 count as under way
    // and 5 as arrived.
    if (frame.local.mode == AI_MODE_FOLLOW_PATH && frame.ai.path_index < frame.ai.path_length - 1)
        return Flow::go_on;
    if (frame.distance < CLOSE_TO_WRECK)
        create_n_segment_path(frame.robot, SHORT_WALK_LENGTH, AVOIDED_SEGMENT);
    else
        create_path_to_player(frame.robot, PATH_TO_WRECK_LENGTH);
    return Flow::go_on;
}

void chase_if_provoked(AiFrame& frame) {
    // The mode is forced again every frame while the provocation lasts, overriding what the robot
    // chose in the frame before.
    if (is_provoked(frame.local) && would_pursue(frame.ai) && frame.ai.behavior != AI_BEHAVIOR_FOLLOW_PATH &&
        frame.robot.id != ROBOT_DOOR_SEEKER)
        frame.local.mode = AI_MODE_CHASE_OBJECT;
}

void animate_joints(AiFrame& frame) {
    ai_static& ai = frame.ai;
    // Once the flinch has been both asked for and reached, it is over, and the robot goes back to
    // aiming.
    if (ai.goal_state == AI_STATE_FLINCH && ai.current_state == AI_STATE_FLINCH)
        ai.goal_state = AI_STATE_AIM;

    if (frame.distance >= ANIMATION_RANGE) {
        // Joints do not move at this range, so the state jumps to its goal at once; otherwise it
        // would wait for an animation that never runs.
        ai.current_state = ai.goal_state;
        return;
    }
    frame.animated = do_silly_animation(frame.robot);
    if (frame.animated)
        ai_frame_animation(frame.robot);
}

void act_as_boss(AiFrame& frame) {
    const int kind = frame.type.boss_kind;
    if (kind != BOSS_KIND_BOSS && kind != BOSS_KIND_SUPER)
        return;

    // A boss does not flinch.
    for (int8_t* state : {&frame.ai.goal_state, &frame.ai.current_state}) {
        if (*state == AI_STATE_FLINCH)
            *state = AI_STATE_FIRE;
    }

    if (kind == BOSS_KIND_BOSS) {
        do_boss_stuff(frame.robot);
        return;
    }
    const Visibility visibility = frame.visibility();
    // The super boss is given the real distance to a cloaked player but told that the player is
    // hidden. Without a cloak, the believed position is the real one, so frame.distance serves.
    if (is_cloaked(local_player()))
        do_super_boss_stuff(frame.robot, vm_vec_dist_quick(ConsoleObject->pos, frame.robot.pos) / 4, PLAYER_HIDDEN);
    else
        do_super_boss_stuff(frame.robot, frame.distance / 4, visibility);
}

bool is_due(const AiFrame& frame) {
    const auto holds_back = [&](const Throttle& throttle) {
        return frame.distance > throttle.distance && frame.local.time_since_processed <= throttle.interval;
    };
    if (holds_back(REMOTE))
        return false;
    const bool heading_home = frame.ai.behavior == AI_BEHAVIOR_STATION && frame.local.mode == AI_MODE_FOLLOW_PATH &&
                              frame.robot.segnum != frame.ai.hide_segment;
    // A robot on its way back to its station ignores the two nearer limits, so that it does not
    // crawl home in steps, but the remote limit still holds.
    return heading_home || !(holds_back(DISTANT) || holds_back(MIDDLING));
}

Flow wait_for_turn(AiFrame& frame) {
    // A provoked robot thinks every frame and its timer runs on, so that it is due at once when it calms down far away.
    if (is_provoked(frame.local))
        return Flow::go_on;
    // Stopping leaves time_since_processed running, so the robot comes due later by itself. Its
    // clocks, awareness and joints have already been handled this frame.
    if (!is_due(frame))
        return Flow::stop;
    // Starting a little below zero keeps robots from all falling due in the same frame.
    frame.local.time_since_processed = -(FrameTime * (object_number(frame.robot) & 3)) / 2;
    return Flow::go_on;
}

} // namespace

// Robot_info is indexed here, so the id must have been checked first. previous_visibility is a
// copy, which keeps the earlier value even if looking updates the stored one.
AiFrame::AiFrame(object& obj)
    : robot(obj), ai(obj.ai), local(ai_local_of(obj)), type(Robot_info[obj.id]),
      previous_visibility(local.previous_visibility), tag(object_number(obj) ^ FrameCount) {}

const Sighting& AiFrame::look() {
    // Later calls return the same sighting even if the robot has since moved or turned, so all
    // steps of a frame agree on what it saw.
    if (!sighting_)
        sighting_ = compute_vis_and_vec(robot, eye);
    return *sighting_;
}

bool AiFrame::may_or_else_fire(AiAction action) {
    if (may(action))
        return true;
    // The result stays false even if the shot goes off, since the caller must still not move the
    // robot.
    if (maybe_ai_do_actual_firing_stuff(robot))
        fire_if_ready();
    return false;
}

void AiFrame::turn_to_player() { ai_turn_towards_vector(to_player(), robot, turn_time()); }

void AiFrame::turn_randomly() { ai_turn_randomly(to_player(), robot, turn_time(), previous_visibility); }

void AiFrame::fire_if_ready() { ai_do_actual_firing_stuff(robot, look(), distance, gun_point, animated); }

void do_ai_frame(object& robot) {
    if (!is_robot_id(robot.id))
        return;
    // While frames are being skipped, the clocks stand still too, so next_fire and awareness do
    // not run down.
    if (robot.ai.skip_frames > 0) {
        --robot.ai.skip_frames;
        return;
    }

    // The repair comes before anything that reads these fields, including the clocks, which test
    // the goal state.
    repair_fields(robot.ai);
    AiFrame frame(robot);
    run_clocks(frame);
    take_bearings(frame);

    if (pursue_if_agitated(frame) == Flow::stop)
        return;
    watch_for_being_stuck(frame);
    if (leave_robot_maker(frame) == Flow::stop)
        return;

    calm_down(frame);
    if (wander_after_player_death(frame) == Flow::stop)
        return;
    chase_if_provoked(frame);
    animate_joints(frame);
    act_as_boss(frame);

    // The order matters: a robot that is not due never reaches the door or mode steps, and
    // seek_doors may change the mode that act_by_mode then reads.
    if (wait_for_turn(frame) == Flow::stop || seek_doors(frame) == Flow::stop || act_by_mode(frame) == Flow::stop)
        return;
    update_state(frame);
    if (act_by_state(frame) == Flow::stop)
        return;

    // Another gun may have a view past the obstacle.
    if (!frame.sees_player())
        advance_gun(robot);
}
