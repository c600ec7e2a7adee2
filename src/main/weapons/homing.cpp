/*
 * Picks targets for homing weapons and bends their flight towards them. At launch
 * find_homing_object chooses the first target; after that do_homing_frame asks track_track_goal
 * each frame whether the weapon's stored target can still be followed, or what may replace it, and
 * then steers. The searches feed candidates to a TargetContest, which weighs the angle from the
 * weapon's nose and the line of sight. Steering uses up the weapon's life, faster in hard turns.
 */
#include "main/weapons/homing.h"

#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/ships.h"
#include "main/render/object_lists.h"
#include "main/render/render.h"
#include "main/weapons/projectile.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/ray_cast.h"

#include <algorithm>
#include <cstdlib>

namespace {

// About 41 degrees to either side of the nose.
constexpr fix SEARCH_CONE = 0.75_fx; // a cosine
constexpr fix SEARCH_RANGE = 250.0_fx;
constexpr int NO_TYPE = -1;
constexpr int NOSE_TURN_RATE = 8;

// A turn costs extra seconds of life a second, by how far its cosine falls short of 1.
constexpr fix FREE_DEVIATION = 0.125_fx;
constexpr int COST_PER_DEVIATION = 16;
constexpr fix HIGHEST_TURN_COST = 4.0_fx;

bool is_cloaked_robot(const object& obj) { return obj.type == OBJECT_TYPE_ROBOT && obj.ai.cloaked; }

bool can_see(const object& weapon, const object& target) {
    return object_to_object_visibility(weapon, target, FVI_QUERY_PASS_TRANSPARENT_WALLS);
}

// Gives 1 for a target dead ahead, 0 for one straight to the side and less than 0 for one behind.
fix cosine_to(const object& target, const vms_vector& from, const object& weapon) {
    return vm_vec_dotprod(vm_vec_normalized(target.pos - from), weapon.orient.forward);
}

// Keeps, of the candidates offered, the visible one that lies most nearly ahead. The earlier wins a tie.
class TargetContest {
public:
    // Keeps references, so the position and the weapon must outlive the contest.
    TargetContest(const vms_vector& position, const object& weapon) : position_(position), weapon_(weapon) {}

    void offer(const object& candidate) {
        const fix cosine = cosine_to(candidate, position_, weapon_);
        // The cosine is compared first, so that the costly visibility query runs just for
        // candidates that would take the lead. The bar starts at SEARCH_CONE, which shuts out
        // whatever lies outside the cone.
        if (cosine > best_cosine_ && can_see(weapon_, candidate)) {
            best_cosine_ = cosine;
            winner_ = object_number(candidate);
        }
    }

    int winner() const { return winner_; }

private:
    const vms_vector& position_;
    const object& weapon_;
    fix best_cosine_ = SEARCH_CONE;
    int winner_ = -1;
};

bool is_teammate_of_launcher(const object& ship, const laser_info& laser) {
    if (!is_team_game() || !is_valid_object(laser.parent_object))
        return false;
    const object& launcher = Objects[laser.parent_object];
    return launcher.type == OBJECT_TYPE_PLAYER && get_team(launcher.id) == get_team(ship.id);
}

bool is_fair_game(const object& candidate, const laser_info& laser) {
    // The parent is left out, or a weapon could turn on the ship or robot that launched it.
    if (candidate.type == OBJECT_TYPE_NONE || object_number(candidate) == laser.parent_object)
        return false;
    if (candidate.type == OBJECT_TYPE_PLAYER)
        return !is_cloaked(Players[candidate.id]) && !is_teammate_of_launcher(candidate, laser);
    return !is_cloaked_robot(candidate);
}

int best_target_on_screen(const vms_vector& position, const object& weapon) {
    TargetContest contest(position, weapon);
    // Runs through the list from its end, so on a tie the object listed last wins. No range limit
    // applies here, unlike in find_homing_object_complete.
    for (int i = Num_rendered_objects - 1; i >= 0; --i) {
        const object& candidate = Objects[Ordered_rendered_object_list[i]];
        if (&candidate != ConsoleObject && !is_cloaked_robot(candidate))
            contest.offer(candidate);
    }
    return contest.winner();
}

// Expects -1 or a valid object number, which track_track_goal has seen to. With a lost target the
// search stays with that object's type; without one, the launcher and the game mode decide the
// types.
int find_replacement(int lost_target, const object& weapon) {
    const auto search = [&](int type1, int type2 = NO_TYPE) {
        return find_homing_object_complete(weapon.pos, weapon, type1, type2);
    };
    const bool of_player = weapon.laser.parent_type == OBJECT_TYPE_PLAYER;

    if (lost_target != -1) {
        const int type = Objects[lost_target].type;
        // A player's weapon that was after something other than a robot or a ship gives up instead
        // of searching.
        return !of_player || type == OBJECT_TYPE_ROBOT || type == OBJECT_TYPE_PLAYER ? search(type) : -1;
    }
    if (!of_player)
        return search(OBJECT_TYPE_PLAYER);
    if (is_cooperative())
        return search(OBJECT_TYPE_ROBOT);
    if (is_multiplayer() && !has_multi_robots())
        return search(OBJECT_TYPE_PLAYER);
    return search(OBJECT_TYPE_PLAYER, OBJECT_TYPE_ROBOT);
}

void warn_local_player(const object& weapon, const object& ship) {
    const fix distance = vm_vec_dist_quick(weapon.pos, ship.pos);
    fix& nearest = local_player().homing_distance;
    // A negative distance means that no weapon has been noted yet. Of several weapons on the
    // player's tail the nearest one counts.
    if (nearest < 0 || distance < nearest)
        nearest = distance;
}

// Chasing costs a weapon life, and a hard turn more, so that it cannot circle its target for long.
fix life_spent_steering(fix cosine) {
    // At a cosine of 0.9 the deviation is 0.1, which is free, so a frame costs its own length. At
    // 0.8 it is 0.2, and 0.2 * 16 = 3.2 extra makes the frame cost 4.2 times its length. From 0.75
    // down the limit of 4 holds, five times in all.
    const fix deviation = std::abs(FIX_ONE - cosine);
    if (deviation <= FREE_DEVIATION)
        return FrameTime;
    return FrameTime + fixmul(std::min(COST_PER_DEVIATION * deviation, HIGHEST_TURN_COST), FrameTime);
}

void steer(object& weapon, const object& target) {
    const weapon_info& info = Weapon_info[weapon.id];
    const vms_vector to_target = vm_vec_normalized(target.pos - weapon.pos);

    vms_vector heading = weapon.physics.velocity;
    // Normalizes the heading in place and returns its former length, so direction and speed part
    // here and are joined again at the end.
    fix speed = vm_vec_normalize(heading);
    const fix top_speed = info.speed[Difficulty_level];
    // A slow weapon gains half its top speed each second, so it needs about two seconds from rest.
    // One already faster than its top speed is not slowed.
    if (speed + FIX_ONE < top_speed)
        speed = std::min(speed + fixmul(top_speed, FrameTime / 2), top_speed);

    // Must come before the heading is bent, as the cost depends on the angle before the turn.
    weapon.lifeleft -= life_spent_steering(vm_vec_dotprod(heading, to_target));

    // A blob has no nose to bring round, and turns more tightly.
    const bool is_model = info.render_kind == WEAPON_RENDER_MODEL;
    // Adding two unit vectors halves the angle: a target 90 degrees off turns a model by 45 in one
    // frame. A blob adds the direction twice and turns by about 63.
    heading += to_target;
    if (!is_model)
        heading += to_target;
    weapon.physics.velocity = vm_vec_normalized(heading) * speed;

    if (is_model)
        homing_missile_turn_towards_velocity(weapon, weapon.physics.velocity);
}

} // namespace

bool object_is_trackable(int objnum, const object& weapon) {
    // The test for -1 has to precede the indexing below. In cooperative games no target counts as
    // trackable, so weapons there live on the replacement searches.
    if (objnum == -1 || is_cooperative())
        return false;
    const object& target = Objects[objnum];
    if (is_cloaked_robot(target) || (objnum == local_player().object_num && is_cloaked(local_player())))
        return false;
    return cosine_to(target, weapon.pos, weapon) >= Min_trackable_dot && can_see(weapon, target);
}

int find_homing_object_complete(const vms_vector& position, const object& weapon, int type1, int type2) {
    if (!Weapon_info[weapon.id].is_homing)
        return 0;

    // Angle and range are measured from the given position, but the heading and the line of sight
    // are the weapon's own.
    TargetContest contest(position, weapon);
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        const object& candidate = Objects[objnum];
        if ((candidate.type == type1 || candidate.type == type2) && is_fair_game(candidate, weapon.laser) &&
            vm_vec_dist_quick(candidate.pos, position) < SEARCH_RANGE)
            contest.offer(candidate);
    }
    return contest.winner();
}

int find_homing_object(const vms_vector& position, const object& weapon) {
    if (!Weapon_info[weapon.id].is_homing)
        return 0;

    if (is_multiplayer()) {
        if (weapon.laser.parent_type != OBJECT_TYPE_PLAYER)
            return find_homing_object_complete(position, weapon, OBJECT_TYPE_PLAYER, NO_TYPE);
        if (is_cooperative())
            return find_homing_object_complete(position, weapon, OBJECT_TYPE_ROBOT, NO_TYPE);
        return find_homing_object_complete(position, weapon, OBJECT_TYPE_PLAYER, OBJECT_TYPE_ROBOT);
    }
    // In a single-player game a weapon that is not the local player's goes for the ship at once,
    // with no test of angle or sight, unless the ship is cloaked.
    if (weapon.laser.parent_object != local_player().object_num)
        return is_cloaked(local_player()) ? -1 : object_number(*ConsoleObject);
    return best_target_on_screen(position, weapon);
}

int track_track_goal(int target, const object& weapon) {
    // The number may have come from a peer or a saved game.
    if (!is_valid_object(target))
        target = -1;
    if (object_is_trackable(target, weapon))
        return target;

    // Searches one frame in four, and weapons with neighbouring numbers take different frames,
    // which spreads the load. Number 5 searches when FrameCount leaves 1 on division by 4. In
    // between the answer is -1 and the weapon flies straight on.
    const bool its_turn = ((object_number(weapon) ^ FrameCount) & 3) == 0;
    return its_turn ? find_replacement(target, weapon) : -1;
}

void homing_missile_turn_towards_velocity(object& weapon, const vms_vector& velocity) {
    // Leans the nose towards the velocity instead of snapping to it. In a frame of 1/64 second an
    // eighth of the velocity is added to the forward vector, so a fast weapon comes round sooner.
    vm_vector_2_matrix(weapon.orient, weapon.orient.forward + velocity * (NOSE_TURN_RATE * FrameTime));
}

void do_homing_frame(object& weapon) {
    if (is_smart_child(weapon.id))
        weapon.physics.flags &= ~PHYSICS_FLAG_BOUNCE;

    // The answer holds for this frame and is not stored. The weapon keeps its first target number,
    // and returns to that target once it can be tracked again.
    const int target = track_track_goal(weapon.laser.homing_target, weapon);
    if (target == -1)
        return;
    if (target == local_player().object_num)
        warn_local_player(weapon, Objects[target]);
    steer(weapon, Objects[target]);
}
