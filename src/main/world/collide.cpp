// Object against object. Walls are in wall_hits.cpp.
#include "main/world/collide.h"

#include "main/ai/ai.h"
#include "main/ai/ai_firing.h"
#include "main/ai/ai_state.h"
#include "main/ai/awareness.h"
#include "main/ai/boss.h"
#include "main/ai/visibility.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/score.h"
#include "main/data/game_tables.h"
#include "main/game/cheats.h"
#include "main/game/death.h"
#include "main/game/game_mode.h"
#include "main/multi/events.h"
#include "main/multi/robots.h"
#include "main/weapons/object_death.h"
#include "main/weapons/powerup.h"
#include "main/world/contact.h"
#include "main/world/damage.h"
#include "main/world/hostage.h"
#include "main/world/reactor.h"
#include "sound/effects.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int HOSTAGE_SCORE = 1000;
constexpr fix DETONATION_RANGE = 5 * FIX_ONE; // a weapon shot from further off goes up a little later...
constexpr int DETONATION_SPEED = 64;          // ...as if the shock travelled at so many units a second

// A weapon's shields are its striking power, scaled by the multiplier it carries.
fix impact_damage(const object& weapon) { return fixmul(weapon.shields, weapon.laser.damage_multiplier); }

// A weapon that flies on through objects touches its victim for several frames, but must hurt it only once.
bool is_fresh_hit(object& weapon, const object& victim) {
    if (!(weapon.physics.flags & PHYSICS_FLAG_PERSISTENT))
        return true;
    // Stores the new victim and compares it with the one before, so asking twice about one contact
    // gives false the second time. Only the last victim is remembered: touching A, A, B, A counts
    // as three hits.
    const auto objnum = static_cast<int16_t>(object_number(victim));
    return std::exchange(weapon.laser.last_hit_object, objnum) != objnum;
}

void explode_if_blast(object& weapon) {
    if (has_blast(weapon))
        explode_badass_weapon(weapon);
}

void show_fixture_hit(const object& fixture, const vms_vector& point) {
    object_create_explosion(fixture.segnum, point, fixture.size / 3 * 3 / 4, VCLIP_SMALL_EXPLOSION);
}

void remove_picked_up(object& obj) {
    // Only marks the object; the other players are told so that it goes from their games as well.
    obj.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
    if (is_multiplayer())
        multi_send_remobj(object_number(obj));
}

void collide_robot_and_robot(object& a, object& b, const vms_vector&) { bump_two_objects(a, b, true); }

void collide_robot_and_player(object& robot, object& ship, const vms_vector& point) {
    // Only a touch by the local ship rouses the robot here; for another player's ship the robot
    // and that ship's id go to multi_robot_request_change. The sound and the bump follow in both
    // cases.
    if (is_local_ship(ship)) {
        create_awareness_event(ship, AWARENESS_PLAYER_COLLISION);
        do_ai_robot_hit_attack(robot, ship, point);
        do_ai_robot_hit(robot, AWARENESS_PLAYER_HIT);
    } else {
        multi_robot_request_change(object_number(robot), ship.id);
    }
    digi_play_sound_at(SOUND_ROBOT_BUMP, ship.segnum, point);
    bump_two_objects(robot, ship, true);
}

void hit_robot_with_player_shot(object& robot, object& weapon, const vms_vector& point) {
    if (fired_by_local_player(weapon)) {
        create_awareness_event(weapon, AWARENESS_PLAYER_HIT);
        do_ai_robot_hit(robot, AWARENESS_PLAYER_HIT);
    } else if (const object* shooter = parent_of(weapon)) {
        multi_robot_request_change(object_number(robot), shooter->id);
    }

    const robot_info& type = Robot_info[robot.id];
    // Attached, so that the flash travels with the robot. A type without a hit clip gives null.
    if (object* flash = show_robot_hit(robot, weapon.segnum, point))
        obj_attach(robot, *flash);
    digi_play_sound_at(type.hit_sound, robot.segnum, point);

    // A harmless shot has shown and sounded its hit by now, but does no damage and earns nothing.
    if (weapon.flags & OBJECT_FLAG_HARMLESS)
        return;
    // True means that this hit destroyed the robot. A survivor is pushed; for a kill, points go to
    // the local player only if the shot carries the signature of the local ship.
    if (!apply_damage_to_robot(robot, impact_damage(weapon), weapon.laser.parent_object))
        bump_two_objects(robot, weapon, false);
    else if (earns_local_player_points(weapon))
        add_points_to_score(type.score_value);
}

void collide_robot_and_weapon(object& robot, object& weapon, const vms_vector& point) {
    // Stands before the fresh-hit test, so a weapon flying through a boss sets it again in each
    // frame of contact.
    if (is_boss(Robot_info[robot.id]))
        Boss_hit_this_frame = true;
    // The test for NumTextures prevents a division by zero, and the unsigned cast keeps a negative
    // texture number from giving a negative remainder: -1 with 10 textures becomes 5.
    if (Ugly_robot_cheat && NumTextures > 0)
        robot.polyobj.tmap_override = static_cast<int32_t>(static_cast<uint32_t>(Ugly_robot_texture) % NumTextures);
    // A robot is not hurt by its own shot. The signature is compared because an object slot can be
    // used again by something else.
    if (!is_fresh_hit(weapon, robot) || weapon.laser.parent_signature == robot.signature)
        return;

    explode_if_blast(weapon);
    // Shots by robots skip the damage, and so do hits on a robot that is already exploding, but
    // the weapon is still used up below.
    if (fired_by_player(weapon) && !(robot.flags & OBJECT_FLAG_EXPLODING))
        hit_robot_with_player_shot(robot, weapon, point);
    maybe_kill_weapon(weapon, robot);
}

void collide_hostage_and_player(object& hostage, object& ship, const vms_vector&) {
    // Only the local ship rescues and scores here; the others learn of it from the removal
    // message.
    if (&ship != ConsoleObject)
        return;
    add_points_to_score(HOSTAGE_SCORE);
    hostage_rescue(hostage.id);
    remove_picked_up(hostage);
}

void collide_player_and_player(object& a, object& b, const vms_vector& point) {
    digi_play_sound_at(SOUND_ROBOT_BUMP, a.segnum, point);
    bump_two_objects(a, b, true);
}

void collide_player_and_weapon(object& ship, object& weapon, const vms_vector& point) {
    const fix damage = impact_damage(weapon);
    if (!is_fresh_hit(weapon, ship))
        return;

    // Only the game whose own ship was hit plays the sound here and sends it on, so it is not sent
    // once by each player.
    if (is_local_ship(ship)) {
        const int sound = is_invulnerable(local_player()) ? SOUND_SHOT_DEFLECTED : SOUND_SHIP_HIT;
        digi_play_sound_at(sound, ship.segnum, point);
        if (is_multiplayer())
            multi_send_play_sound(sound, FIX_ONE);
    }
    show_ship_hit(ship, point);
    explode_if_blast(weapon);
    maybe_kill_weapon(weapon, ship);
    bump_two_objects(ship, weapon, false);

    // A blast has done its damage already.
    if (!has_blast(weapon) && !(weapon.flags & OBJECT_FLAG_HARMLESS))
        apply_damage_to_player(ship, parent_of(weapon), damage);
    ai_do_cloak_stuff();
}

uint32_t key_flag_of(const object& powerup) {
    switch (powerup.id) {
    case POWERUP_BLUE_KEY: return PLAYER_FLAG_BLUE_KEY;
    case POWERUP_RED_KEY: return PLAYER_FLAG_RED_KEY;
    case POWERUP_GOLD_KEY: return PLAYER_FLAG_GOLD_KEY;
    // No flag for other powerups, so the caller can OR the result in without asking first.
    default: return 0;
    }
}

void collide_player_and_controlcen(object& ship, object& reactor, const vms_vector& point) {
    if (is_local_ship(ship)) {
        Control_center_been_hit = 1;
        ai_do_cloak_stuff();
    }
    digi_play_sound_at(SOUND_ROBOT_BUMP, reactor.segnum, point);
    bump_two_objects(ship, reactor, true);
}

void collide_player_and_clutter(object& ship, object& clutter, const vms_vector& point) {
    digi_play_sound_at(SOUND_ROBOT_BUMP, ship.segnum, point);
    bump_two_objects(clutter, ship, true);
}

void shoot_down(object& target, object& shot, const vms_vector& point) {
    // The shot is spent only if the target can be shot down and has a blast to set off. Otherwise
    // it flies on as if nothing were there.
    if (Weapon_info[target.id].shootable && maybe_detonate_weapon(target, shot, point))
        maybe_kill_weapon(shot, target);
}

void collide_weapon_and_weapon(object& a, object& b, const vms_vector& point) {
    // Shots of one type from the same shooter pass through each other, so a volley does not
    // destroy itself.
    if (a.id == b.id && a.laser.parent_object == b.laser.parent_object)
        return;
    // Each weapon is the target once. The order can matter, since the first call may lower the
    // shields that the second one reads.
    shoot_down(a, b, point);
    shoot_down(b, a, point);
}

void collide_weapon_and_debris(object& weapon, object& debris, const vms_vector& point) {
    // Only players' shots break debris, and only once: a piece already exploding is left alone.
    if (!fired_by_player(weapon) || (debris.flags & OBJECT_FLAG_EXPLODING))
        return;
    digi_play_sound_at(SOUND_DEBRIS_HIT, weapon.segnum, point);
    explode_object(debris, 0);
    explode_if_blast(weapon);
    weapon.flags |= OBJECT_FLAG_SHOULD_BE_DEAD; // even one that flies on through everything else
}

void collide_weapon_and_controlcen(object& weapon, object& reactor, const vms_vector& point) {
    // Shots by anything but a player flash on the reactor without harming it.
    if (fired_by_player(weapon)) {
        if (fired_by_local_player(weapon))
            Control_center_been_hit = 1;
        if (has_blast(weapon))
            explode_badass_weapon(weapon);
        else
            show_fixture_hit(reactor, point);
        digi_play_sound_at(SOUND_REACTOR_HIT, reactor.segnum, point);
        apply_damage_to_controlcen(reactor, impact_damage(weapon), weapon.laser.parent_object);
    } else {
        show_fixture_hit(reactor, point);
    }
    maybe_kill_weapon(weapon, reactor);
}

void collide_weapon_and_clutter(object& weapon, object& clutter, const vms_vector& point) {
    // Once below zero the shields are not lowered further. A shot of 15 on shields of 10 leaves
    // -5, which starts the bursting below.
    if (clutter.shields >= 0)
        clutter.shields -= weapon.shields;
    digi_play_sound_at(SOUND_REACTOR_HIT, weapon.segnum, point);
    show_fixture_hit(clutter, point);
    // The clutter stays in place for a quarter of a second after the fatal hit, so further shots
    // must not start the explosion again.
    if (clutter.shields < 0 && !is_blown_up(clutter))
        explode_object(clutter, DEATH_THROES);
    maybe_kill_weapon(weapon, clutter);
}

// A pair of types that collide, with what happens then. Without a handler the mover merely notices the contact.
struct CollisionRule {
    // The order in which the handler expects its two objects.
    ObjectType first, second;
    void (*handle)(object& first, object& second, const vms_vector& point) = nullptr;
};

// Write each pair once, in the handler's order; the table is mirrored from it. Types in no rule
// pass through each other. The wall rules only fill the table, as hits on walls are handled by
// collide_object_with_wall.
constexpr CollisionRule RULES[]{
    {OBJECT_TYPE_WALL, OBJECT_TYPE_ROBOT},
    {OBJECT_TYPE_WALL, OBJECT_TYPE_PLAYER},
    {OBJECT_TYPE_WALL, OBJECT_TYPE_WEAPON},
    {OBJECT_TYPE_WALL, OBJECT_TYPE_POWERUP},
    {OBJECT_TYPE_ROBOT, OBJECT_TYPE_ROBOT, collide_robot_and_robot},
    {OBJECT_TYPE_ROBOT, OBJECT_TYPE_PLAYER, collide_robot_and_player},
    {OBJECT_TYPE_ROBOT, OBJECT_TYPE_WEAPON, collide_robot_and_weapon},
    {OBJECT_TYPE_ROBOT, OBJECT_TYPE_REACTOR},
    {OBJECT_TYPE_HOSTAGE, OBJECT_TYPE_PLAYER, collide_hostage_and_player},
    {OBJECT_TYPE_HOSTAGE, OBJECT_TYPE_WEAPON},
    {OBJECT_TYPE_PLAYER, OBJECT_TYPE_PLAYER, collide_player_and_player},
    {OBJECT_TYPE_PLAYER, OBJECT_TYPE_WEAPON, collide_player_and_weapon},
    {OBJECT_TYPE_PLAYER, OBJECT_TYPE_POWERUP, collide_player_and_powerup},
    {OBJECT_TYPE_PLAYER, OBJECT_TYPE_REACTOR, collide_player_and_controlcen},
    {OBJECT_TYPE_PLAYER, OBJECT_TYPE_CLUTTER, collide_player_and_clutter},
    {OBJECT_TYPE_WEAPON, OBJECT_TYPE_WEAPON, collide_weapon_and_weapon},
    {OBJECT_TYPE_WEAPON, OBJECT_TYPE_DEBRIS, collide_weapon_and_debris},
    {OBJECT_TYPE_WEAPON, OBJECT_TYPE_REACTOR, collide_weapon_and_controlcen},
    {OBJECT_TYPE_WEAPON, OBJECT_TYPE_CLUTTER, collide_weapon_and_clutter},
};

constexpr collision_table collide_init() {
    collision_table table{};
    for (const CollisionRule& rule : RULES)
        table[rule.first][rule.second] = table[rule.second][rule.first] = true;
    return table;
}

} // namespace

// Built at compile time, so it is complete before any start-up code could read it.
constinit const collision_table CollisionResult = collide_init();

void collide_two_objects(object& mover, object& other, const vms_vector& point) {
    for (const auto& [first, second, handle] : RULES) {
        if (handle && mover.type == first && other.type == second)
            return handle(mover, other, point);
        // Objects that met the other way round are swapped to suit the handler. A pair of equal
        // types is caught by the test above, with the mover first.
        if (handle && mover.type == second && other.type == first)
            return handle(other, mover, point);
    }
}

void collide_player_and_powerup(object& ship, object& powerup, const vms_vector&) {
    // For another player's ship in a cooperative game only the key flag is noted; the powerup
    // itself stays.
    if (!is_local_ship(ship)) {
        // Keys stay where they are for the rest of the team, so no message tells who has taken one.
        if (is_cooperative() && ship.id < MAX_PLAYERS)
            Players[ship.id].flags |= key_flag_of(powerup);
    } else if (!Endlevel_sequence && !Player_is_dead && do_powerup(powerup)) {
        remove_picked_up(powerup);
    }
}

void maybe_kill_weapon(object& weapon, const object& other) {
    // A proximity bomb ends at any contact, even if flagged as persistent.
    if (weapon.id != WEAPON_PROXIMITY_BOMB) {
        if (weapon.physics.flags & PHYSICS_FLAG_PERSISTENT)
            return;
        if (other.type == OBJECT_TYPE_WEAPON) {
            // Weapons wear each other down by half the other's shields: 10 against 12 leaves 4 and
            // flies on, 10 against 30 drops to 0 and ends.
            weapon.shields = std::max(weapon.shields - other.shields / 2, 0);
            if (weapon.shields > 0)
                return;
        }
    }
    weapon.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
}

bool maybe_detonate_weapon(object& weapon, const object& other, const vms_vector& point) {
    if (!has_blast(weapon))
        return false;

    const fix distance = vm_vec_dist_quick(weapon.pos, other.pos);
    if (distance >= DETONATION_RANGE) {
        // The delay grows with distance: 32 units give half a second, and from 64 units on it
        // stays at one second. The weapon is not marked dead here; its shortened life runs out
        // instead.
        weapon.lifeleft = std::min(distance / DETONATION_SPEED, FIX_ONE);
        return true;
    }
    // The weapon may survive this with shields left and then does not explode. The result is true
    // all the same, so the caller still makes the shot pay for the hit.
    maybe_kill_weapon(weapon, other);
    if (should_be_dead(weapon)) {
        explode_badass_weapon(weapon);
        digi_play_sound_at(Weapon_info[weapon.id].detonate_sound, weapon.segnum, point);
    }
    return true;
}
