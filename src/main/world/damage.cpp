/*
 * Takes shields from ships, robots, reactors and clutter, starts their destruction, and turns
 * collisions into pushes and damage. A collision between two objects goes from bump_two_objects
 * through bump_this_object to apply_force_damage, which picks the damage function for the object's
 * type. Those functions share one rule: an object with exactly zero shields still lives, and only
 * a value below zero destroys it. Destroying the reactor also starts the countdown, whether the
 * blow was struck here or reported by another player.
 */
#include "main/world/damage.h"

#include "main/ai/ai_movement.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/ai/visibility.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/score.h"
#include "main/data/text.h"
#include "main/game/death.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/multi/robots.h"
#include "main/weapons/alt_vulcan.h"
#include "main/weapons/explosion.h"
#include "main/weapons/object_death.h"
#include "main/world/contact.h"
#include "main/world/geometry.h"
#include "main/world/physics.h"
#include "main/world/reactor.h"
#include "main/world/wall.h"
#include "net/protocol/records.h"
#include "sound/effects.h"

#include <optional>

namespace {

constexpr int REACTOR_SCORE = 5000;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int SECONDS_PER_HOUR = 3600;

constexpr fix MAKER_ROBOT_PUSH = 8 * FIX_ONE;
constexpr fix MAKER_ROBOT_DAMAGE = FIX_ONE;
constexpr fix MAKER_SHIP_PUSH = 64 * FIX_ONE;
constexpr fix MAKER_SHIP_DAMAGE = 4 * FIX_ONE;

// The host of a game of anarchy can keep the reactor safe for the first minutes of a level.
bool reactor_is_protected(bool tell_player) {
    if (!is_anarchy())
        return false;
    // Summed in 64 bits, because ten hours in fixed point no longer fit in 32.
    const int64_t played = local_player().level_time + int64_t{i2f(SECONDS_PER_HOUR)} * local_player().level_hours;
    if (played >= Netgame.control_invul_time)
        return false;
    if (tell_player) {
        // With 150 seconds to go the message ends in 2:30.
        const int seconds = f2i(static_cast<fix>(Netgame.control_invul_time - played));
        hud_message(HUD_CLASS_MINE, "%s %d:%02d.", txt(TXT_REACTOR_INVULNERABLE), seconds / SECONDS_PER_MINUTE,
                    seconds % SECONDS_PER_MINUTE);
    }
    return true;
}

void blow_up_reactor(object& reactor) {
    digi_play_sound_at(SOUND_EXPLOSION, reactor.segnum, reactor.pos);
    explode_object(reactor, 0);
}

// The push is the object's momentum reversed, mass times velocity, which cancels its motion.
void stop_dead(object& obj) { phys_apply_force(obj, obj.physics.velocity * -obj.physics.mass); }

void apply_force_damage_to_robot(object& robot, fix damage, const object& other) {
    const robot_info& type = Robot_info[robot.id];
    const bool shot = other.type == OBJECT_TYPE_WEAPON;
    // A weapon's kill is credited to whoever fired it, any other blow to the object that struck.
    const int killer = shot ? other.laser.parent_object : object_number(other);
    // The damage must come first in this condition, as it has to happen whoever struck. Only a
    // shot that kills can earn points; ramming a robot to death earns none. A force damage of 8
    // costs a robot that attacks by contact 2, any other 4.
    if (apply_damage_to_robot(robot, damage / (attacks_by_contact(type) ? 4 : 2), killer) && shot &&
        earns_local_player_points(other))
        add_points_to_score(type.score_value);
}

// The direction of the last side through which the object could leave its segment.
std::optional<vms_vector> way_out(const object& obj) {
    const segment& seg = Segments[obj.segnum];
    for (int sidenum = SIDES_PER_SEGMENT - 1; sidenum >= 0; --sidenum) {
        if (is_flyable(seg, sidenum))
            return vm_vec_normalized(compute_center_point_on_side(seg, sidenum) - obj.pos);
    }
    // No side is open. Callers then leave out the push but still do the damage.
    return std::nullopt;
}

} // namespace

void apply_damage_to_player(object& ship, const object* killer, fix damage) {
    player& pilot = local_player();
    if (Player_is_dead || is_invulnerable(pilot) || Endlevel_sequence || ship.id != Player_num)
        return;

    pilot.shields -= damage;
    // The ship object carries a copy of the pilot's shields, so both have to change together.
    ship.shields = pilot.shields;
    // Reddens the screen in proportion: 8 points of damage add 32 to red and take 4 from green and
    // from blue.
    palette_flash_add(4 * f2i(damage), -f2i(damage / 2), -f2i(damage / 2));
    if (pilot.shields >= 0)
        return;

    pilot.killer = static_cast<int16_t>(killer ? object_number(*killer) : -1);
    // Only marks the ship for death. From here on apply_force_damage passes it over.
    ship.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
    if (use_alt_vulcanfire)
        do_vulcan_fire(false);
}

bool apply_damage_to_robot(object& robot, fix damage, int killer_objnum) {
    // A robot already dying takes no more damage, so its kill is reported and counted once.
    if ((robot.flags & OBJECT_FLAG_EXPLODING) || robot.shields < 0)
        return false;
    const bool boss = is_boss(Robot_info[robot.id]);
    if (boss)
        Boss_been_hit = true;
    robot.shields -= damage;
    if (robot.shields >= 0)
        return false;

    if (is_multiplayer()) {
        // In a multiplayer game this call decides whether the kill counts. Only then are the
        // others told, and the level and total counts below are left alone.
        if (!multi_explode_robot_sub(object_number(robot), killer_objnum))
            return false;
        multi_send_robot_explode(object_number(robot), killer_objnum);
        return true;
    }

    ++local_player().level_robot_kills;
    ++local_player().total_robot_kills;
    // A boss is not exploded here but goes into its own death sequence. Its shields stay below
    // zero, so later hits return at the top.
    if (boss)
        start_boss_death_sequence(robot);
    else
        explode_object(robot, DEATH_THROES);
    return true;
}

void apply_damage_to_controlcen(object& reactor, fix damage, int attacker_objnum) {
    // The range is tested first, since the number is then used as an index. Robots, and weapons
    // passed as the attacker themselves, do nothing to the reactor.
    if (attacker_objnum < 0 || attacker_objnum > Highest_object_index ||
        Objects[attacker_objnum].type != OBJECT_TYPE_PLAYER)
        return;
    const bool by_local_player = attacker_objnum == local_player().object_num;
    if (reactor_is_protected(by_local_player))
        return;
    if (by_local_player) {
        Control_center_been_hit = 1;
        ai_do_cloak_stuff();
    }

    // Shields that are already negative are not lowered further, but a reactor that has not yet
    // blown up still goes on to be destroyed below.
    if (reactor.shields >= 0)
        reactor.shields -= damage;
    if (reactor.shields >= 0 || is_blown_up(reactor))
        return;

    // Starts the countdown and notes the reactor's object number before the explosion changes the
    // object.
    do_controlcen_destroyed_stuff(&reactor);
    if (by_local_player || !is_multiplayer())
        add_points_to_score(REACTOR_SCORE);
    if (is_multiplayer())
        multi_send_destroy_controlcen(object_number(reactor), Objects[attacker_objnum].id);
    blow_up_reactor(reactor);
}

void net_destroy_controlcen(object* reactor) {
    // The countdown may already be running, and a second report must not fire the triggers again.
    if (Fuelcen_control_center_destroyed)
        return;
    do_controlcen_destroyed_stuff(reactor);
    // Without a reactor object the countdown starts all the same, with nothing to explode.
    if (reactor && !is_blown_up(*reactor))
        blow_up_reactor(*reactor);
}

bool apply_damage_to_clutter(object& clutter, fix damage) {
    if ((clutter.flags & OBJECT_FLAG_EXPLODING) || clutter.shields < 0)
        return false;
    clutter.shields -= damage;
    if (clutter.shields >= 0)
        return false;
    explode_object(clutter, 0);
    return true;
}

// `direction` should have length one, so that `force` alone sets the strength of the push.
void bump_one_object(object& obj, const vms_vector& direction, fix force) { phys_apply_force(obj, direction * force); }

void bump_two_objects(object& a, object& b, bool with_damage) {
    // An object not moved by physics acts as a fixed obstacle: the other one loses its speed, and
    // neither is hurt, whatever `with_damage` says.
    if (a.movement_type != MOVEMENT_TYPE_PHYSICS) {
        stop_dead(b);
    } else if (b.movement_type != MOVEMENT_TYPE_PHYSICS) {
        stop_dead(a);
    } else {
        // The impulse of an elastic collision, worked out before either push changes a velocity.
        // If a robot of mass 4 and speed 10 meets one of mass 4 at rest, the force is 10 * 32 / 8
        // = 40, a change of speed of 10 for each, so they swap speeds.
        const vms_vector force =
            vm_vec_scale2(a.physics.velocity - b.physics.velocity, 2 * fixmul(a.physics.mass, b.physics.mass),
                          a.physics.mass + b.physics.mass);
        bump_this_object(b, a, force, with_damage);
        bump_this_object(a, b, -force, with_damage);
    }
}

void bump_this_object(object& obj, const object& other, const vms_vector& force, bool with_damage) {
    if (obj.physics.flags & PHYSICS_FLAG_PERSISTENT)
        return;

    const bool ship = obj.type == OBJECT_TYPE_PLAYER;
    // Bosses are left out, so they are neither pushed nor hurt by a bump.
    const bool tumbles = obj.type == OBJECT_TYPE_REACTOR || obj.type == OBJECT_TYPE_CLUTTER ||
                         (obj.type == OBJECT_TYPE_ROBOT && !is_boss(Robot_info[obj.id]));
    if (!ship && !tumbles)
        return;

    // A ship feels a quarter of the force. Its damage shrinks likewise, as it is measured from
    // this push.
    const vms_vector push = ship ? vm_vec_divide(force, 4) : force;
    phys_apply_force(obj, push);
    // The spin uses the full force, divided by 4 at difficulty 0 and by 8 at difficulty 4.
    if (tumbles)
        phys_apply_rot(obj, vm_vec_divide(force, Difficulty_level + 4));
    if (with_damage)
        apply_force_damage(obj, vm_vec_mag_quick(push), other);
}

void apply_force_damage(object& obj, fix force, const object& other) {
    if (obj.flags & (OBJECT_FLAG_EXPLODING | OBJECT_FLAG_SHOULD_BE_DEAD))
        return;
    // An eighth of the change in speed, so the same force hurts a light object more. A force of 40
    // on a mass of 4 gives 1.25. The mass must not be zero.
    const fix damage = fixdiv(force, obj.physics.mass) / 8;
    switch (obj.type) {
    case OBJECT_TYPE_ROBOT: apply_force_damage_to_robot(obj, damage, other); break;
    case OBJECT_TYPE_PLAYER: apply_damage_to_player(obj, &other, damage); break;
    case OBJECT_TYPE_REACTOR: apply_damage_to_controlcen(obj, damage, object_number(other)); break;
    case OBJECT_TYPE_CLUTTER: apply_damage_to_clutter(obj, damage); break;
    default: break;
    }
}

void collide_player_and_nasty_robot(object& ship, object& robot, const vms_vector& point) {
    digi_play_sound_at(Robot_info[robot.id].contact_sound, ship.segnum, point);
    show_ship_hit(ship, point);
    // The bump does no damage of its own; the claws cost a fixed 1 to 5 points for difficulties 0
    // to 4.
    bump_two_objects(ship, robot, false);
    apply_damage_to_player(ship, &robot, i2f(1 + Difficulty_level));
}

void collide_robot_and_materialization_center(object& robot) {
    digi_play_sound_at(SOUND_DEBRIS_HIT, robot.segnum, robot.pos);
    show_robot_hit(robot, robot.segnum, robot.pos);
    if (const auto direction = way_out(robot))
        bump_one_object(robot, *direction, MAKER_ROBOT_PUSH);
    // With -1 as the killer, the kill is credited to no object.
    apply_damage_to_robot(robot, MAKER_ROBOT_DAMAGE, -1);
}

void collide_player_and_materialization_center(object& ship) {
    digi_play_sound_at(SOUND_SHIP_HIT, ship.segnum, ship.pos);
    show_ship_hit(ship, ship.pos);
    // Every ship shows and sounds the hit, but only the local one is moved and hurt here.
    if (!is_local_ship(ship))
        return;

    // A little randomness varies the way out. Normalizing again keeps the push at its full
    // strength.
    if (const auto direction = way_out(ship))
        bump_one_object(ship, vm_vec_normalized(*direction + vm_vec_divide(make_random_vector(), 4)), MAKER_SHIP_PUSH);
    apply_damage_to_player(ship, nullptr, MAKER_SHIP_DAMAGE);
}
