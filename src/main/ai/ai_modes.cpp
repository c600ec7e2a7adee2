// How a robot gets about: one function for each mode.
#include "main/ai/ai_frame.h"

#include "core/random.h"
#include "main/ai/ai_firing.h"
#include "main/ai/ai_movement.h"
#include "main/ai/ai_path.h"
#include "main/ai/path_pool.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/multi/robots.h"
#include "main/weapons/projectile.h"
#include "main/world/geometry.h"

#include <utility>

namespace {

constexpr fix GIVE_UP_DISTANCE = 80.0_fx;             // from a player who is out of sight
constexpr fix MULTIPLAYER_GIVE_UP_DISTANCE = 70.0_fx; // moving robots cost bandwidth
// Measured in game time from time_player_seen, not from the start of the chase.
constexpr fix CHASE_PATIENCE = 8.0_fx;                // seconds without a sight of the player
constexpr fix BOMB_INTERVAL = 5.0_fx;
constexpr int LOST_PLAYER_PATH_LENGTH = 8;
constexpr int DOOR_SEARCH_LENGTH = 8; // on the easiest level

bool has_lost_player(AiFrame& frame, fix give_up_distance) {
    // Asking about sight first means that this test always needs the frame's look, even for a
    // player close by.
    return !frame.sees_player() && frame.distance > give_up_distance;
}

void go_home(AiFrame& frame) {
    frame.local.goal_segment = frame.ai.hide_segment;
    create_path_to_station(frame.robot, PATH_HOME_LENGTH);
}

// A flinch that has not been shown yet goes first.
void keep_aiming(ai_static& ai) {
    if (ai.goal_state != AI_STATE_FLINCH || ai.current_state == AI_STATE_FLINCH)
        ai.goal_state = AI_STATE_AIM;
}

// Reading the shared flag also clears it, so one robot's dodge is reported once and is not
// credited to the next robot.
Urgent urgent_if_dodged() { return Urgent{std::exchange(ai_evaded, false)}; }

Flow react_to_visible_player(AiFrame& frame) {
    const bool closes_in = attacks_by_contact(frame.type);
    if (closes_in)
        frame.ai.behavior = AI_BEHAVIOR_NORMAL;
    if (!frame.may_or_else_fire(closes_in ? AI_ACTION_CLOSE_IN : AI_ACTION_EVADE))
        return Flow::stop;

    // Touch fighters close in, while the others are only allowed to evade and otherwise hold their
    // place.
    ai_move_relative_to_player(frame.robot, frame.distance, frame.to_player(), 0, !closes_in);
    // The flag is taken even if this robot's report will not be urgent, so that it does not linger
    // for another one.
    const Urgent dodged = urgent_if_dodged();
    frame.report_position(closes_in ? dodged : Urgent::no);
    return Flow::go_on;
}

Flow stay_still(AiFrame& frame) {
    // On difficulty 2 the range is 160 units. Beyond it, an unprovoked robot does nothing, not
    // even look.
    const fix watch_range = 120.0_fx + 20.0_fx * Difficulty_level;
    if (frame.distance >= watch_range && !is_provoked(frame.local))
        return Flow::go_on;

    // A robot keeps turning for a frame after losing sight of the player. If it saw nothing then
    // either, it turns in about half of the frames, and only outside multiplayer.
    if (frame.sees_player() || frame.previous_visibility != PLAYER_HIDDEN ||
        (!is_multiplayer() && kv_rand() > KV_RAND_HALF)) {
        if (!frame.may_or_else_fire(AI_ACTION_WATCH))
            return Flow::stop;
        frame.turn_to_player();
        frame.report_position();
    }
    do_firing_stuff(frame.robot, frame.look());

    if (frame.sees_player())
        return react_to_visible_player(frame);

    const bool off_station = frame.ai.behavior == AI_BEHAVIOR_STATION && frame.robot.segnum != frame.ai.hide_segment;
    // A station robot that has strayed goes back only if the player is unseen and more than 80
    // units away, so it does not turn its back on a fight.
    if (off_station && !is_multiplayer() && frame.distance > GIVE_UP_DISTANCE)
        go_home(frame);
    return Flow::go_on;
}

Flow follow_path(AiFrame& frame) {
    ai_static& ai = frame.ai;
    // A trip home is asked for as a different action from ordinary path following, so the two can
    // be granted separately.
    const bool heading_home = ai.behavior == AI_BEHAVIOR_STATION && path_ends_in_hide_segment(frame.robot);
    const Visibility visibility = frame.visibility();

    if (is_serial_or_modem_game() && has_lost_player(frame, MULTIPLAYER_GIVE_UP_DISTANCE)) {
        frame.local.mode = AI_MODE_STILL;
        return Flow::stop;
    }
    if (!frame.may_or_else_fire(heading_home ? AI_ACTION_LONG_TRIP : AI_ACTION_FOLLOW_PATH))
        return Flow::stop;

    ai_follow_path(frame.robot, visibility);
    // The goal is put back to aiming before do_firing_stuff, which can then raise it to firing. In
    // the reverse order, a robot that is lined up would lose its fire goal every frame.
    keep_aiming(ai);

    const bool fights = ai.behavior != AI_BEHAVIOR_RUN_FROM && ai.behavior != AI_BEHAVIOR_FOLLOW_PATH;
    if (fights)
        do_firing_stuff(frame.robot, frame.look());

    // Seeing the player ahead ends the path for robots that shoot. Touch fighters and door seekers
    // stay on theirs.
    if (visibility == PLAYER_IN_VIEW_CONE && fights && frame.robot.id != ROBOT_DOOR_SEEKER &&
        !frame.type.contact_attack) {
        frame.local.mode = AI_MODE_CHASE_OBJECT;
    } else if (visibility == PLAYER_HIDDEN && ai.behavior == AI_BEHAVIOR_NORMAL &&
               frame.local.mode == AI_MODE_FOLLOW_PATH) {
        frame.local.mode = AI_MODE_STILL;
        // The path is dropped along with the mode, so that a robot now standing still does not
        // hold on to a route it has left.
        forget_path(ai);
    }
    frame.report_position();
    return Flow::go_on;
}

// Robots keep different distances, so that a pack does not crowd on to one orbit.
fix circle_distance(const AiFrame& frame) {
    // The low four bits of the object number give 0 to 7.5 units: robot 21 has 21 & 15 = 5 and
    // stays 2.5 units further out. Touch fighters get none, as they must come close.
    const fix stagger = attacks_by_contact(frame.type) ? 0 : (object_number(frame.robot) & 15) * FIX_HALF;
    return frame.type.circle_distance[Difficulty_level] + ConsoleObject->size + stagger;
}

// The nearer the player and the better the view, the sooner a resting robot takes notice.
void maybe_wake_up(AiFrame& frame) {
    ai_static& ai = frame.ai;
    const int visibility = frame.visibility();
    // The first draw scales with FrameTime, so waking does not depend on the frame rate. The
    // second sets the reach: at 64 units, visibility times the draw must exceed 0.25. Setting both
    // states skips the change from rest.
    if (ai.current_state == AI_STATE_REST && ai.goal_state == AI_STATE_REST && visibility != PLAYER_HIDDEN &&
        kv_rand() < visibility * FrameTime && visibility * kv_rand() > frame.distance / 256)
        ai.current_state = ai.goal_state = AI_STATE_SEARCH;
}

Flow set_out_for_player(AiFrame& frame, AiAction action, int max_length) {
    if (!frame.may_or_else_fire(action))
        return Flow::stop;
    create_path_to_player(frame.robot, max_length);
    frame.report_position();
    return Flow::go_on;
}

Flow fight(AiFrame& frame) {
    // With no permission to move, the robot may still get its shot off, but the rest of the frame
    // is dropped.
    if (!frame.may_or_else_fire(AI_ACTION_CHASE))
        return Flow::stop;
    ai_move_relative_to_player(frame.robot, frame.distance, frame.to_player(), circle_distance(frame), false);

    const bool lining_up = frame.ai.goal_state == AI_STATE_SEARCH || frame.ai.goal_state == AI_STATE_AIM;
    // The tag changes parity every frame and differs between odd and even robots, so about half of
    // them turn in any one frame.
    if (lining_up && (frame.tag & 1)) {
        if (frame.sees_player())
            frame.turn_to_player();
        else
            frame.turn_randomly();
    }
    // A dodge is a sudden move, so it is reported as urgent; ordinary circling is not.
    frame.report_position(urgent_if_dodged());
    do_firing_stuff(frame.robot, frame.look());
    return Flow::go_on;
}

Flow chase(AiFrame& frame) {
    // This is true only in the frame where the player leaves the view cone, so the search path is
    // made once. The chase then carries on below unless permission was refused.
    const bool just_lost_sight =
        frame.visibility() != PLAYER_IN_VIEW_CONE && frame.previous_visibility == PLAYER_IN_VIEW_CONE;
    if (just_lost_sight) {
        if (set_out_for_player(frame, AI_ACTION_PURSUE_LOST_PLAYER, LOST_PLAYER_PATH_LENGTH) == Flow::stop)
            return Flow::stop;
    } else if (!is_multiplayer() && has_lost_player(frame, GIVE_UP_DISTANCE)) {
        // A robot that has lost the player goes back to its station if it has one, and otherwise
        // wanders a short way.
        if (frame.ai.behavior == AI_BEHAVIOR_STATION)
            go_home(frame);
        else
            create_n_segment_path(frame.robot, SHORT_WALK_LENGTH);
        return Flow::go_on;
    }

    maybe_wake_up(frame);

    // A robot may still be near the player and have seen nothing for over 8 seconds; it then plans
    // a long path instead of circling an empty spot.
    if (GameTime - frame.local.time_player_seen > CHASE_PATIENCE) {
        if (is_multiplayer() && has_lost_player(frame, MULTIPLAYER_GIVE_UP_DISTANCE)) {
            frame.local.mode = AI_MODE_STILL;
            return Flow::stop;
        }
        return set_out_for_player(frame, AI_ACTION_LONG_TRIP, PURSUIT_PATH_LENGTH);
    }
    // Read after maybe_wake_up, so a robot that has just woken joins the fight in the same frame.
    const bool resting = frame.ai.current_state == AI_STATE_REST || frame.ai.goal_state == AI_STATE_REST;
    return resting ? Flow::go_on : fight(frame);
}

void lay_bomb(AiFrame& frame) {
    const object& robot = frame.robot;
    const vms_vector astern = -robot.orient.forward;
    // The bomb starts one unit behind the robot's centre and heads backwards, into the path of a
    // pursuer.
    Laser_create_new_easy(astern, robot.pos + astern, object_number(robot), WEAPON_PROXIMITY_BOMB, Audible::yes);
    frame.local.next_fire = BOMB_INTERVAL;

    if (is_multiplayer()) {
        frame.report_position();
        // The gun number -1 stands in place of a real gun, since the bomb does not come from one.
        multi_send_robot_fire(object_number(robot), -1, astern);
    }
}

Flow run_away(AiFrame& frame) {
    // Only a robot with no awareness at all is raised, so a stronger one is not overwritten.
    if (frame.sees_player() && frame.local.awareness == AWARENESS_NONE)
        frame.local.awareness = AWARENESS_PLAYER_HIT;

    // In multiplayer the robot runs only while it sees the player, which saves messages. A refusal
    // here does not end the frame, so the aiming below still happens.
    if ((frame.sees_player() || !is_multiplayer()) && frame.may(AI_ACTION_RUN)) {
        ai_follow_path(frame.robot, frame.visibility());
        frame.report_position();
    }
    keep_aiming(frame.ai);

    // The bomb needs a due timer and a visible player, and permission is asked again because the
    // step above may have been refused.
    if (frame.local.next_fire <= 0 && frame.sees_player()) {
        if (!frame.may(AI_ACTION_RUN))
            return Flow::stop;
        lay_bomb(frame);
    }
    return Flow::go_on;
}

Flow hide(AiFrame& frame) {
    if (!frame.may_or_else_fire(AI_ACTION_WATCH))
        return Flow::stop;
    ai_follow_path(frame.robot, frame.visibility());
    // Unlike the path mode, this one does not call do_firing_stuff, so a hiding robot aims but is
    // not raised to firing here.
    keep_aiming(frame.ai);
    frame.report_position();
    return Flow::go_on;
}

// The door opens when the robot bumps into it.
Flow drive_into_door(AiFrame& frame) {
    if (!frame.may(AI_ACTION_DRIVE_TO_DOOR))
        return Flow::stop;
    object& robot = frame.robot;
    // goal_side comes from seek_doors, which sets it together with this mode, and it must name a
    // side of the segment that the robot is in now.
    const vms_vector door = compute_center_point_on_side(Segments[robot.segnum], frame.ai.goal_side);
    const vms_vector to_door = vm_vec_normalized(door - robot.pos);
    ai_turn_towards_vector(to_door, robot, frame.turn_time());
    move_towards_vector(robot, to_door);
    frame.report_position();
    return Flow::go_on;
}

Flow set_out_for_door(AiFrame& frame) {
    if (!frame.may(AI_ACTION_SEEK_DOOR))
        return Flow::stop;
    // On difficulty 3 the search covers 8 + 3 = 11 segments.
    create_n_segment_path_to_door(frame.robot, DOOR_SEARCH_LENGTH + Difficulty_level);
    frame.report_position();
    return Flow::go_on;
}

} // namespace

Flow seek_doors(AiFrame& frame) {
    object& robot = frame.robot;
    if (robot.id != ROBOT_DOOR_SEEKER)
        return Flow::go_on;

    // Sharing a segment with the player comes before any search for doors. The frame goes on, so
    // the robot's mode still acts after the flight.
    if (robot.segnum == ConsoleObject->segnum) {
        if (!frame.may(AI_ACTION_FLEE))
            return Flow::stop;
        move_away_from_player(robot, frame.to_player(), false);
        frame.report_position();
        return Flow::go_on;
    }
    // A door seeker at rest stays so until it sees the player, and only then sets out.
    if (frame.local.mode == AI_MODE_STILL)
        return frame.sees_player() ? set_out_for_door(frame) : Flow::go_on;

    const int door_side = openable_doors_in_segment(robot);
    // With no door at hand, a path already being followed is kept; planning a new one every frame
    // would keep the robot from getting anywhere.
    if (door_side == -1)
        return frame.local.mode == AI_MODE_FOLLOW_PATH ? Flow::go_on : set_out_for_door(frame);
    // The mode and the side are set together, and act_by_mode drives at the door in this same
    // frame.
    frame.local.mode = AI_MODE_OPEN_DOOR;
    frame.ai.goal_side = static_cast<int8_t>(door_side);
    return Flow::go_on;
}

Flow act_by_mode(AiFrame& frame) {
    switch (frame.local.mode) {
    case AI_MODE_STILL: return stay_still(frame);
    case AI_MODE_FOLLOW_PATH: return follow_path(frame);
    case AI_MODE_CHASE_OBJECT: return chase(frame);
    case AI_MODE_RUN_FROM_OBJECT: return run_away(frame);
    case AI_MODE_HIDE: return hide(frame);
    case AI_MODE_OPEN_DOOR: return drive_into_door(frame);
    // repair_fields does not check the mode, so an unknown value ends up here. The robot makes no
    // move this frame and starts to chase in the next.
    default: frame.local.mode = AI_MODE_CHASE_OBJECT; return Flow::go_on;
    }
}
