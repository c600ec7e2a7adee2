/*
 * Raises a robot's goal state as the player comes into line, and carries out the shot or touch
 * attack once the robot is ready. do_firing_stuff does the raising; ai_do_actual_firing_stuff then
 * chooses an aimed attack if the player is in the view cone, or a blind one if the weapon homes.
 * An attack launched there ends in a recoil, which also selects the next gun. Shots aim at
 * Believed_player_pos, a shared global that has to hold the current robot's idea of the player
 * beforehand, and next_fire spaces the attacks.
 */
#include "main/ai/ai_firing.h"

#include "core/bounds.h"
#include "core/random.h"
#include "main/ai/ai_permission.h"
#include "main/ai/awareness.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/robots.h"
#include "main/weapons/projectile.h"
#include "main/world/damage.h"

#include <algorithm>

// While this is false, shots and touch attacks return before doing anything, though the firing
// functions above them still recoil and change guns.
bool Robot_firing_enabled = true;

namespace {

// Cosines of the angle between the robot's nose and the player.
constexpr fix LINED_UP = 0.875_fx;
// As angles, 0.875 is about 29 degrees off the nose and 0.5 is 60 degrees.
constexpr fix ROUGHLY_AHEAD = 0.5_fx;

constexpr fix BURST_INTERVAL = 0.125_fx;
constexpr fix STRIKE_REACH = 2.0_fx;
constexpr fix BLIND_FIRE_CLEARANCE = 40.0_fx; // the room that a homing shot needs to find its way

// A robot may hold its fire at a cloaked player whose position it has not learnt for this long...
constexpr fix STALE_MEMORY_AGE = 7.5_fx;
constexpr fix RECKLESS_MEMORY_AGE = 30.0_fx; // ...though ever less often, and from this age on never

fix alignment(const object& robot, const Sighting& sighting) {
    // Both vectors must have unit length for this product to be a cosine.
    return vm_vec_dotprod(robot.orient.forward, sighting.to_player);
}

bool is_within_reach(const object& robot, fix distance) {
    // Robots and ships are treated as spheres: with radii of 5 and 4, the centres must be less
    // than 11 units apart.
    return distance < robot.size + ConsoleObject->size + STRIKE_REACH;
}

void recoil(object& robot) {
    robot.ai.goal_state = AI_STATE_RECOIL;
    // The gun must be marked before advance_gun changes current_gun, or the recoil would land on
    // the next gun. The index is checked because current_gun can lie outside the array.
    if (auto& goals = ai_local_of(robot).goal_states; is_index_of(robot.ai.current_gun, goals))
        goals[robot.ai.current_gun] = AI_STATE_RECOIL;
    advance_gun(robot);
}

// False when the attack has to wait: for the ship to come within reach, or for another machine's consent.
bool attack(object& robot, fix distance, const vms_vector& gun_point) {
    // A shooter with a zero gun_point gets true without firing, so its caller recoils and tries
    // the next gun. Reach is tested before consent is asked, so a robot that is too far away makes
    // no request.
    if (attacks_by_contact(Robot_info[robot.id])) {
        if (Player_exploded || !is_within_reach(robot, distance) || !ai_multiplayer_awareness(robot, AI_ACTION_STRIKE))
            return false;
        do_ai_robot_hit_attack(robot, *ConsoleObject, robot.pos);
    } else if (gun_point != vmd_zero_vector) {
        if (!ai_multiplayer_awareness(robot, AI_ACTION_FIRE))
            return false;
        ai_fire_laser_at_player(robot, gun_point);
    }
    return true;
}

void take_up_chase(object& robot) {
    const int behavior = robot.ai.behavior;
    // These behaviours keep their own way of moving even after an attack; the others give up
    // waiting or following a path and give chase.
    if (behavior == AI_BEHAVIOR_RUN_FROM || behavior == AI_BEHAVIOR_STILL || behavior == AI_BEHAVIOR_FOLLOW_PATH)
        return;
    int8_t& mode = ai_local_of(robot).mode;
    if (mode == AI_MODE_STILL || mode == AI_MODE_FOLLOW_PATH)
        mode = AI_MODE_CHASE_OBJECT;
}

void fire_on_sight(object& robot, const Sighting& sighting, fix distance, const vms_vector& gun_point, bool animated) {
    // Without animation, next_fire is not tested here: gun_point stays zero until the gun is due,
    // and the touch attack tests the timer itself.
    if ((animated && ai_local_of(robot).next_fire > 0) || alignment(robot, sighting) < LINED_UP)
        return;
    // If current_gun is too high for this type, nothing is fired, but the recoil below still
    // brings the index back to 0.
    if (robot.ai.current_gun < Robot_info[robot.id].gun_count) {
        if (!attack(robot, distance, gun_point))
            return;
        take_up_chase(robot);
    }
    recoil(robot);
}

void fire_blind(object& robot, const vms_vector& gun_point, bool animated) {
    const ai_local& local = ai_local_of(robot);
    const int gun = robot.ai.current_gun;
    const bool gun_in_pose = is_index_of(gun, local.achieved_states) && local.achieved_states[gun] == AI_STATE_FIRE;
    // With moving joints, only a gun that has reached its firing pose may shoot, so the robot
    // tries its next gun in the following frame. Out of animation range the pose does not count.
    if (animated && !gun_in_pose) {
        advance_gun(robot);
        return;
    }

    if (local.next_fire <= 0 && gun_point != vmd_zero_vector &&
        vm_vec_dist_quick(Hit_pos, robot.pos) > BLIND_FIRE_CLEARANCE &&
        ai_multiplayer_awareness(robot, AI_ACTION_FIRE)) {
        ai_fire_laser_at_player(robot, gun_point);
        recoil(robot);
    }
}

bool has_homing_weapon(const robot_info& type) {
    return is_index_of(type.weapon_type, Weapon_info) && Weapon_info[type.weapon_type].is_homing == 1;
}

bool doubts_cloak_memory(const object& robot) {
    const fix age = GameTime - cloak_memory_of(robot).last_time;
    // The older the memory, the higher the draw needed to hold fire: above 0.125 just past 7.5
    // seconds, above 0.25 at 15 and above 0.5 at 30.
    return is_cloaked(local_player()) && age > STALE_MEMORY_AGE && kv_rand() > fixdiv(age, RECKLESS_MEMORY_AGE) / 2;
}

// Up to 4 units off on each axis on the easiest level, and exact on the hardest.
vms_vector aim_point() {
    const auto error = [] { return (NUM_DIFFICULTY_LEVELS - 1 - Difficulty_level) * kv_rand_signed() * 4; };
    const vms_vector point = Believed_player_pos + vms_vector{error(), error(), error()};
    kv_rand(); // unused, but every shot takes four draws
    return point;
}

} // namespace

void advance_gun(object& robot) {
    const int next = robot.ai.current_gun + 1;
    robot.ai.current_gun = static_cast<int8_t>(next < Robot_info[robot.id].gun_count ? next : 0);
}

void do_firing_stuff(object& robot, const Sighting& sighting) {
    if (sighting.visibility == PLAYER_HIDDEN)
        return;

    int8_t& goal = robot.ai.goal_state;
    const fix cosine = alignment(robot, sighting);
    if (cosine >= LINED_UP || is_cloaked(local_player())) {
        // The comparison relies on the order of the state values: only goals up to AIM are raised,
        // so a later state such as recoil is not cut short.
        if (goal <= AI_STATE_AIM)
            goal = AI_STATE_FIRE;
        // The test keeps a stronger awareness from being lowered to this level.
        if (ai_local& local = ai_local_of(robot); local.awareness <= AWARENESS_ROBOT_FIRED)
            set_awareness(local, AWARENESS_ROBOT_FIRED);
    } else if (cosine >= ROUGHLY_AHEAD && goal <= AI_STATE_SEARCH) {
        goal = AI_STATE_AIM;
    }
}

void ai_do_actual_firing_stuff(object& robot, const Sighting& sighting, fix distance, const vms_vector& gun_point,
                               bool animated) {
    // A player who is visible but outside the view cone counts here like a hidden one: only homing
    // weapons fire.
    if (sighting.visibility == PLAYER_IN_VIEW_CONE)
        fire_on_sight(robot, sighting, distance, gun_point, animated);
    else if (has_homing_weapon(Robot_info[robot.id]))
        fire_blind(robot, gun_point, animated);
}

void ai_fire_laser_at_player(object& robot, const vms_vector& fire_point) {
    if (!Robot_firing_enabled || robot.control_type == CONTROL_TYPE_MORPH || Player_exploded)
        return;

    const robot_info& type = Robot_info[robot.id];
    // A withheld shot still sets the timer and counts towards the burst, so the doubt is not drawn
    // again every frame.
    if (doubts_cloak_memory(robot)) {
        set_next_fire_time(ai_local_of(robot), type);
        return;
    }

    const vms_vector direction = vm_vec_normalized(aim_point() - fire_point);
    Laser_create_new_easy(direction, fire_point, object_number(robot), type.weapon_type, Audible::yes);
    if (is_multiplayer()) {
        // The position goes out ahead of the shot, so that peers handling the messages in order
        // place the robot before it fires.
        ai_multi_send_robot_position(robot);
        multi_send_robot_fire(object_number(robot), robot.ai.current_gun, direction);
    }

    create_awareness_event(robot, AWARENESS_ROBOT_FIRED);
    set_next_fire_time(ai_local_of(robot), type);

    // A boss that has given itself away moves on sooner.
    if (is_boss(type))
        Last_teleport_time -= Boss_teleport_interval / 2;
}

void set_next_fire_time(ai_local& local, const robot_info& type) {
    const fix wait = type.firing_wait[Difficulty_level];
    // With a burst count of 3 and a wait of 2 seconds, the first two shots are each followed by
    // 0.125 seconds, and the third resets the count and waits the full 2. A count of 0 or 1 gives
    // the full wait every time.
    if (++local.burst_shots < type.burst_count[Difficulty_level]) {
        local.next_fire = std::min(wait / 2, BURST_INTERVAL);
    } else {
        local.burst_shots = 0;
        local.next_fire = wait;
    }
}

void do_ai_robot_hit_attack(object& robot, object& ship, const vms_vector& contact_point) {
    const robot_info& type = Robot_info[robot.id];
    ai_local& local = ai_local_of(robot);
    if (!Robot_firing_enabled || Objects[local_player().object_num].type == OBJECT_TYPE_GHOST ||
        !attacks_by_contact(type) || local.next_fire > 0)
        return;

    // Reach is measured again from the ship's real position, because the caller's distance may be
    // to a remembered one. A cloaked player takes no hit.
    if (!is_cloaked(local_player()) && is_within_reach(robot, vm_vec_dist_quick(ConsoleObject->pos, robot.pos)))
        collide_player_and_nasty_robot(ship, robot, contact_point);
    // The robot recoils and waits even if the blow missed, so it cannot strike again in the next
    // frame.
    robot.ai.goal_state = AI_STATE_RECOIL;
    set_next_fire_time(local, type);
}
