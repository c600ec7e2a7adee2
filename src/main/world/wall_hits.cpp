// Object against wall: flying into one, and sliding along it.
#include "main/world/collide.h"

#include "core/error.h"
#include "core/random.h"
#include "main/ai/ai_movement.h"
#include "main/ai/ai_state.h"
#include "main/ai/awareness.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/multi/events.h"
#include "main/weapons/object_death.h"
#include "main/world/contact.h"
#include "main/world/damage.h"
#include "main/world/effects.h"
#include "main/world/wall.h"
#include "sound/effects.h"

#include <algorithm>

namespace {

// Turns contact with a wall into damage, sounds, explosions and opened doors.
// collide_object_with_wall takes impacts and scrape_object_on_wall takes sliding; both drop
// invalid sides, pack the place into a WallContact and branch on the object's type. Ships and
// weapons report to wall_hit_process, and for weapons its result also chooses the sounds. Weapons
// and debris are treated alike by both entries, while the local ship is hurt by impact on ordinary
// walls and by scraping on damaging ones.
constexpr fix SHIP_DAMAGE_TO_WALL = 20; // raw units: ramming gets nowhere
constexpr int SPEED_PER_DAMAGE = 128;
constexpr fix LEAST_IMPACT_DAMAGE = FIX_ONE / 3;
constexpr fix LEAST_IMPACT_SPEED = LEAST_IMPACT_DAMAGE * SPEED_PER_DAMAGE;
constexpr int SPEED_PER_VOLUME = 20;
constexpr fix IMPACT_SPARES_SHIELDS_UP_TO = 10 * FIX_ONE;

// What a volatile texture adds to the explosion of the weapon that hits it.
constexpr fix VOLATILE_SIZE = 3 * FIX_ONE;
constexpr fix VOLATILE_DAMAGE = 10 * FIX_ONE;
constexpr fix VOLATILE_REACH = 30 * FIX_ONE;
constexpr fix VOLATILE_FORCE = 5 * FIX_ONE;

constexpr fix LAVA_HISS_INTERVAL = FIX_ONE / 4;
constexpr fix LAVA_PUSH = 8 * FIX_ONE;
constexpr fix LAVA_PUSH_SPREAD = FIX_ONE / 8;

fix Last_volatile_scrape_sound_time;

// Built only after is_valid_side has passed, which is why hit_side can index without a test.
struct WallContact {
    int segnum, sidenum;
    vms_vector point;

    const side& hit_side() const { return Segments[segnum].sides[sidenum]; }
    // Reads the base texture alone: an overlay adds no damage, although is_volatile does look at
    // it.
    fix damage_per_second() const { return texture_properties(hit_side().tmap_num).damage; }
};

// Heard by the other players too.
void play_ship_sound(int sound, const WallContact& at, fix volume) {
    digi_link_sound_to_pos(sound, at.segnum, 0, at.point, false, volume);
    if (is_multiplayer())
        multi_send_play_sound(sound, volume);
}

void collide_robot_and_wall(const object& robot, const WallContact& at) {
    // Only these robots open doors by flying into them, and then only closed ones that are free.
    if (robot.id != ROBOT_DOOR_SEEKER && robot.ai.behavior != AI_BEHAVIOR_RUN_FROM)
        return;
    const wall* w = wall_on_side(at.segnum, at.sidenum);
    if (w && is_free_door(*w) && w->state == DOOR_STATE_CLOSED)
        wall_open_door(at.segnum, at.sidenum);
}

void collide_debris_and_wall(object& debris) { explode_object(debris, 0); }

void collide_player_and_wall(object& ship, fix speed, const WallContact& at) {
    if (!is_local_ship(ship) || at.damage_per_second() > 0)
        return; // lava hurts by scraping alone
    // Comes before the speed test, so that a gentle nudge still opens a door.
    wall_hit_process(at.segnum, at.sidenum, SHIP_DAMAGE_TO_WALL, ship.id, ship);
    if (speed < LEAST_IMPACT_SPEED)
        return;

    create_awareness_event(ship, AWARENESS_PLAYER_NOISE);
    // Volume grows from zero at the threshold: a speed of 52.7 gives about half, and from about
    // 62.7 on it is full.
    if (const fix volume = std::min((speed - LEAST_IMPACT_SPEED) / SPEED_PER_VOLUME, FIX_ONE); volume > 0)
        play_ship_sound(SOUND_SHIP_HITS_WALL, at, volume);
    if (local_player().shields > IMPACT_SPARES_SHIELDS_UP_TO)
        apply_damage_to_player(ship, &ship, speed / SPEED_PER_DAMAGE);
}

// With the last hiss at 10.0 seconds, calls up to and including 10.25 stay silent.
void hiss(const WallContact& at) {
    // The clock can be behind the last hiss after a saved game was restored.
    if (GameTime >= Last_volatile_scrape_sound_time && GameTime <= Last_volatile_scrape_sound_time + LAVA_HISS_INTERVAL)
        return;
    Last_volatile_scrape_sound_time = GameTime;
    play_ship_sound(SOUND_LAVA_HISS, at, FIX_ONE);
}

void scrape_player_on_wall(object& ship, const WallContact& at) {
    if (!is_local_ship(ship) || at.damage_per_second() <= 0)
        return;
    // Scaling by FrameTime keeps the loss independent of the frame rate: 4 units per second over a
    // frame of 0.05 seconds cost 0.2.
    const fix damage = fixmul(at.damage_per_second(), FrameTime);
    apply_damage_to_player(ship, &ship, damage);
    palette_flash_add(f2i(4 * damage), 0, 0);
    hiss(at);

    // The random part tilts the push a little, and normalizing afterwards keeps its strength at
    // LAVA_PUSH.
    const vms_vector away = vm_vec_normalized(at.hit_side().normals[0] + make_random_vector() * LAVA_PUSH_SPREAD);
    bump_one_object(ship, away, LAVA_PUSH);
    ship.physics.rotvel.x = kv_rand_signed() / 2;
    ship.physics.rotvel.z = kv_rand_signed() / 2;
}

bool is_volatile(const side& sd) {
    const auto volatile_texture = [](int texture) { return texture_properties(texture).flags & TMAP_FLAG_VOLATILE; };
    return volatile_texture(sd.tmap_num) || (overlay_texture(sd) != 0 && volatile_texture(overlay_texture(sd)));
}

void ignite_wall(object& weapon, const WallContact& at) {
    const weapon_info& type = Weapon_info[weapon.id];
    const fix strength = type.damage[Difficulty_level];
    digi_play_sound_at(SOUND_VOLATILE_WALL_HIT, at.segnum, at.point);
    // Only part of the weapon's strength is passed on: a strength of 40 gives damage 40 / 4 + 10 =
    // 20 and force 40 / 2 + 5 = 25.
    object_create_badass_explosion(&weapon, at.segnum, at.point, type.hit_size + VOLATILE_SIZE, VCLIP_VOLATILE_WALL_HIT,
                                   {.damage = strength / 4 + VOLATILE_DAMAGE,
                                    .reach = type.blast_radius + VOLATILE_REACH,
                                    .force = strength / 2 + VOLATILE_FORCE,
                                    .parent = weapon.laser.parent_object});
}

void play_weapon_sound(int sound, const object& weapon) {
    if (!(weapon.flags & OBJECT_FLAG_SILENT))
        digi_play_sound_at(sound, weapon.segnum, weapon.pos);
}

void burst_on_wall(object& weapon, bool with_sound) {
    const weapon_info& type = Weapon_info[weapon.id];
    if (with_sound)
        play_weapon_sound(type.wall_hit_sound, weapon);
    // No clip means no explosion, even for a weapon that has a blast.
    if (type.wall_hit_vclip < 0)
        return;
    if (has_blast(weapon))
        explode_badass_weapon(weapon);
    else
        object_create_explosion(weapon.segnum, weapon.pos, type.hit_size, type.wall_hit_vclip);
}

void end_player_shot(object& weapon, WallHit result) {
    if (fired_by_local_player(weapon) && !(weapon.flags & OBJECT_FLAG_SILENT))
        create_awareness_event(weapon, AWARENESS_PLAYER_NOISE);
    // A player's flare outlives the contact; flares from other shooters are ended in
    // collide_weapon_and_wall like any weapon.
    if (weapon.id != WEAPON_FLARE)
        weapon.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
    if (result == WALL_HIT_NO_KEY)
        play_weapon_sound(SOUND_SHOT_DEFLECTED, weapon);
    else if (result == WALL_HIT_BLASTABLE)
        play_weapon_sound(SOUND_BLAST, weapon);
}

void collide_weapon_and_wall(object& weapon, const WallContact& at) {
    // Bouncing weapons do not hit walls here. Without the test for rest, a flare that stays on the
    // wall would strike it again at each contact.
    if ((weapon.physics.flags & PHYSICS_FLAG_BOUNCE) || weapon.physics.velocity == vmd_zero_vector)
        return;

    const bool hit_monitor = check_effect_blowup(at.segnum, at.sidenum, at.point);
    const object* shooter = parent_of(weapon);
    // Without a player as shooter the number is -1, so the shot can wear down a blastable wall but
    // opens no door.
    const int player_num = shooter && shooter->type == OBJECT_TYPE_PLAYER ? shooter->id : -1;
    // The weapon's shields field serves as its damage to the wall.
    const WallHit result = wall_hit_process(at.segnum, at.sidenum, weapon.shields, player_num, weapon);

    // Where a player's shot has had an effect, the sound of that effect is enough.
    const bool had_effect = fired_by_player(weapon) && (result != WALL_HIT_NONE || hit_monitor);
    // Looks at the side after the hit, so a texture that wall_damage has just changed is already
    // the new one.
    if (is_volatile(at.hit_side()))
        ignite_wall(weapon, at);
    else
        burst_on_wall(weapon, !had_effect);

    if (fired_by_player(weapon))
        end_player_shot(weapon, result);
    else
        weapon.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
}

} // namespace

void collide_object_with_wall(object& obj, fix hit_speed, int segnum, int sidenum, const vms_vector& point) {
    if (!is_valid_side(segnum, sidenum))
        return;
    const WallContact at{segnum, sidenum, point};
    switch (obj.type) {
    case OBJECT_TYPE_ROBOT: collide_robot_and_wall(obj, at); break;
    case OBJECT_TYPE_PLAYER: collide_player_and_wall(obj, hit_speed, at); break;
    case OBJECT_TYPE_WEAPON: collide_weapon_and_wall(obj, at); break;
    case OBJECT_TYPE_DEBRIS: collide_debris_and_wall(obj); break;
    case OBJECT_TYPE_FIREBALL:
    case OBJECT_TYPE_HOSTAGE:
    case OBJECT_TYPE_CAMERA:
    case OBJECT_TYPE_POWERUP:
    case OBJECT_TYPE_REACTOR:
    case OBJECT_TYPE_CLUTTER:
    case OBJECT_TYPE_GHOST: break;
    // A type that is not handled is fatal here, whereas scrape_object_on_wall ignores it.
    case OBJECT_TYPE_NONE: Error("A object of type NONE hit a wall!\n");
    default: Error("Unhandled object type hit wall in collide.c\n");
    }
}

void scrape_object_on_wall(object& obj, int segnum, int sidenum, const vms_vector& point) {
    if (!is_valid_side(segnum, sidenum))
        return;
    const WallContact at{segnum, sidenum, point};
    switch (obj.type) {
    case OBJECT_TYPE_PLAYER: scrape_player_on_wall(obj, at); break;
    case OBJECT_TYPE_WEAPON: collide_weapon_and_wall(obj, at); break;
    case OBJECT_TYPE_DEBRIS: collide_debris_and_wall(obj); break;
    default: break;
    }
}
