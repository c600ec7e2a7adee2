/*
 * Decides whether a robot sees the player and makes it react with sounds and a change of state.
 * compute_vis_and_vec takes one of two ways: with a drifting memory of the position while the
 * player is cloaked, with Believed_player_pos otherwise. Both end in
 * player_is_visible_from_object, which casts a ray and then tests the view cone. The robot's
 * ai_local carries the last result and the sound times from one look to the next;
 * previous_visibility and time_player_seen are renewed only after the reactions that depend on
 * them.
 */
#include "main/ai/visibility.h"

#include "core/random.h"
#include "main/ai/ai_movement.h"
#include "main/ai/awareness.h"
#include "main/ai/robot_info.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/world/ray_cast.h"
#include "main/world/segment_search.h"
#include "sound/effects.h"

std::array<ai_cloak_info, 8> Ai_cloak_info;
vms_vector Believed_player_pos;
fix Robot_sound_volume = FIX_ONE;
vms_vector Hit_pos;

namespace {

constexpr fix SIGHT_RAY_RADIUS = 0.25_fx;
constexpr fix VIEW_GAIN_PER_AGITATION = FIX_ONE / 128; // off the cosine of the view cone
constexpr fix MEMORY_DRIFT_INTERVAL = 2.0_fx;
constexpr int MEMORY_DRIFT_SPEED = 8;
constexpr fix SUSPICION_RANGE = 20.0_fx;

// These keep a robot from calling out again and again at a player who flickers in and out of view.
constexpr fix SIGHT_CALL_PAUSE = 0.5_fx;
constexpr fix COMBAT_CALL_PAUSE = 0.25_fx;

void utter(int sound, const object& robot, const vms_vector& eye) {
    digi_link_sound_to_pos(sound, robot.segnum, 0, eye, false, Robot_sound_volume);
}

// Robots are more talkative on the harder levels.
fix random_silence() { return (7 - Difficulty_level) * (kv_rand() + FIX_ONE); }

void look_along(Sighting& sighting, object& robot, vms_vector& eye, fix distance = -1) {
    const fix field_of_view = Robot_info[robot.id].field_of_view[Difficulty_level];
    sighting.visibility = player_is_visible_from_object(robot, eye, field_of_view, sighting.to_player, distance);
}

Sighting look_for_cloaked_player(object& robot, vms_vector& eye) {
    ai_cloak_info& memory = cloak_memory_of(robot);
    // The jump covers the whole time since the last one, so a memory left alone for 3 seconds
    // moves by a random vector times 24. Robots that share the memory share the jump.
    if (const fix age = GameTime - memory.last_time; age > MEMORY_DRIFT_INTERVAL) {
        memory.last_time = GameTime;
        memory.last_position += make_random_vector() * (age * MEMORY_DRIFT_SPEED);
    }

    Sighting sighting;
    const fix distance = vm_vec_normalized_dir_quick(sighting.to_player, memory.last_position, eye);
    // The quick distance is an estimate, good enough for the range test below but not for the ray,
    // so it is not passed on.
    look_along(sighting, robot, eye);

    ai_local& local = ai_local_of(robot);
    if (GameTime > local.next_misc_sound_time && local.next_fire < FIX_ONE && distance < SUSPICION_RANGE) {
        local.next_misc_sound_time = GameTime + random_silence();
        utter(Robot_info[robot.id].sight_sound, robot, eye);
    }
    return sighting;
}

void call_out_on_sight(const object& robot, const vms_vector& eye) {
    const robot_info& type = Robot_info[robot.id];
    ai_local& local = ai_local_of(robot);
    if (local.previous_visibility == PLAYER_HIDDEN) {
        // time_player_seen still holds the previous sighting here, as compute_vis_and_vec renews
        // it only after this call.
        if (GameTime - local.time_player_seen > SIGHT_CALL_PAUSE) {
            utter(type.sight_sound, robot, eye);
            local.time_combat_sound = GameTime;
            local.next_misc_sound_time = GameTime + kv_rand() * 4 + FIX_ONE;
        }
    } else if (GameTime - local.time_combat_sound > COMBAT_CALL_PAUSE) {
        utter(type.combat_sound, robot, eye);
        local.time_combat_sound = GameTime;
    }
}

void face_player(object& robot, const vms_vector& eye) {
    ai_static& ai = robot.ai;
    ai_local& local = ai_local_of(robot);
    // Acts on the change into the view cone, so a player who stays there does not set it off again
    // each frame.
    if (local.previous_visibility != PLAYER_IN_VIEW_CONE) {
        if (ai.goal_state == AI_STATE_REST || ai.current_state == AI_STATE_REST)
            ai.goal_state = ai.current_state = AI_STATE_FIRE;
        if (!Player_exploded)
            call_out_on_sight(robot, eye);
    }
    if (GameTime > local.next_misc_sound_time) {
        local.next_misc_sound_time = GameTime + random_silence() / 2;
        utter(Robot_info[robot.id].combat_sound, robot, eye);
    }
}

Sighting look_for_player(object& robot, vms_vector& eye) {
    Sighting sighting;
    const fix distance = vm_vec_normalized_dir(sighting.to_player, Believed_player_pos, eye);
    // The cone test needs a unit vector, and a zero distance gives no direction, so an arbitrary
    // one stands in.
    if (distance == 0)
        sighting.to_player = {FIX_ONE, 0, 0};
    // The line of sight is measured already, unless the player is where the eye is.
    look_along(sighting, robot, eye, distance == 0 ? -1 : distance);

    if (sighting.visibility == PLAYER_IN_VIEW_CONE)
        face_player(robot, eye);
    ai_local_of(robot).previous_visibility = sighting.visibility;
    return sighting;
}

} // namespace

ai_cloak_info& cloak_memory_of(const object& robot) {
    // Objects 3 and 11, for example, share memory 3.
    return Ai_cloak_info[object_number(robot) % Ai_cloak_info.size()];
}

void ai_do_cloak_stuff() {
    Believed_player_pos = ConsoleObject->pos;
    Ai_cloak_info.fill({GameTime, Believed_player_pos});
}

Visibility player_is_visible_from_object(object& viewer, vms_vector& eye, fix field_of_view,
                                         const vms_vector& to_player, fix distance) {
    // An object may stray from its segment, but find_point_seg finds only a segment that holds the point.
    int segnum = eye == viewer.pos ? viewer.segnum : find_point_seg(eye, viewer.segnum);
    const bool start_known = segnum != -1 && eye != viewer.pos;
    if (segnum == -1) {
        // Its gun sticks into the rock.
        eye = viewer.pos;
        segnum = viewer.segnum;
        move_towards_segment_center(viewer);
        // The distance was measured from the eye just given up, so it must not reach the ray cast
        // as exact.
        distance = -1;
    }

    const fvi_info hit = find_vector_intersection({.p0 = eye,
                                                   .p1 = Believed_player_pos,
                                                   .startseg = segnum,
                                                   .rad = SIGHT_RAY_RADIUS,
                                                   .thisobjnum = object_number(viewer),
                                                   .flags = FVI_QUERY_CHECK_OBJECTS | FVI_QUERY_PASS_TRANSPARENT_WALLS,
                                                   .start_known = start_known,
                                                   .length = distance,
                                                   .direction = to_player});
    Hit_pos = hit.hit_pnt;

    // The ship itself may stop the ray. Reaching the end point without a hit also counts as a
    // clear view, whether or not the ship is really there.
    const bool hit_ship = hit.hit_type == HIT_TYPE_OBJECT && hit.hit_object == local_player().object_num;
    if (hit.hit_type != HIT_TYPE_NONE && !hit_ship)
        return PLAYER_HIDDEN;
    // Agitation widens the cone: a field_of_view of 0.5 at an agitation of 32 becomes 0.5 - 0.25 =
    // 0.25, about 75 degrees to each side instead of 60.
    const fix cone = field_of_view - Overall_agitation * VIEW_GAIN_PER_AGITATION;
    return vm_vec_dotprod(viewer.orient.forward, to_player) > cone ? PLAYER_IN_VIEW_CONE : PLAYER_VISIBLE;
}

// `eye` is a copy, so a look that has to move it leaves the caller's point alone.
Sighting compute_vis_and_vec(object& robot, vms_vector eye) {
    const Sighting sighting =
        is_cloaked(local_player()) ? look_for_cloaked_player(robot, eye) : look_for_player(robot, eye);
    // A player outside the view cone but with a clear line of sight counts as seen too.
    if (sighting.visibility != PLAYER_HIDDEN)
        ai_local_of(robot).time_player_seen = GameTime;
    return sighting;
}
