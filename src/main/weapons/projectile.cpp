/*
 * Creates weapon objects, controls them each frame and answers who fired whom.
 * Laser_create_new_easy checks the way from the launcher's centre to the gun and hands over to
 * Laser_create_new, which builds the object, records its parent, gives it flash and sound, moves
 * it forward and sets its speed. Laser_do_weapon_sequence then homes it, limits its speed and ends
 * its life. The globals Laser_offset and Fusion_charge are read during the launch, so they must
 * hold the right values before the call. The parent number and signature stored at launch are what
 * laser_are_related compares later.
 */
#include "main/weapons/projectile.h"

#include "core/error.h"
#include "core/random.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/player_fire.h"
#include "main/multi/version_exchange.h"
#include "main/render/draw_object.h"
#include "main/render/render.h"
#include "main/weapons/explosion.h"
#include "main/weapons/homing.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/ray_cast.h"
#include "main/world/segment_search.h"
#include "platform/timer.h"
#include "sound/effects.h"

#include <optional>

// Stays in force for later launches until it is changed, so code that sets it for one shot has to
// put it back to 0.
fix Laser_offset;

std::array<muzzle_flash_info, MUZZLE_QUEUE_SIZE> Muzzle_data;
int Muzzle_queue_index;

namespace {

constexpr fix BOMB_ARMING_TIME = 2.0_fx;
constexpr fix HOMING_DELAY = 0.125_fx;
constexpr fix STALLING_SPEED = 2.0_fx;
constexpr fix QUAD_BOLT_DAMAGE = 0.75_fx;
constexpr fix FUSION_LIMIT = 4.0_fx; // a charge beyond this gives this as its multiplier

struct Body {
    RenderType render_type;
    fix size;
    // Stays 0 for anything that is not a model, so that such a weapon is moved forward by
    // Laser_offset alone.
    fix model_radius = 0;
};

// Nothing for a weapon whose model does not exist.
std::optional<Body> body_of(const weapon_info& info) {
    switch (info.render_kind) {
    case WEAPON_RENDER_NONE:
    case WEAPON_RENDER_UNSET: return Body{RENDER_TYPE_NONE, FIX_ONE};
    case WEAPON_RENDER_BLOB: return Body{RENDER_TYPE_LASER, info.blob_size};
    case WEAPON_RENDER_VCLIP: return Body{RENDER_TYPE_WEAPON_VCLIP, info.blob_size};
    case WEAPON_RENDER_MODEL: {
        if (!is_model_number(info.model))
            return std::nullopt;
        const fix radius = Polygon_models[info.model].radius;
        // The object's size is the radius divided by the type's divisor, while the full radius is
        // kept for placing the weapon. A radius of 3.0 with a divisor of 1.5 gives a size of 2.0
        // but a shift of 3.0.
        return Body{RENDER_TYPE_POLYGON_MODEL, fixdiv(radius, info.model_radius_divisor), radius};
    }
    default: Error("Invalid weapon render type in Laser_create_new\n");
    }
}

// Grows by half the charge from 1.0, so a charge of 2.0 gives 2.0 in single player. A multiplayer
// game halves the result, which turns the same charge into 1.0. It reads the global charge, so the
// charge must not be cleared until both bolts of a firing exist.
fix fusion_multiplier(int player_num) {
    // The higher limit is for players who have announced a version. Nobody announces one to their own machine.
    const bool unannounced = is_multiplayer() && Net_Q3vPlayer[player_num].version_text[0] == '\0';
    const fix limit = unannounced ? FUSION_LIMIT / 2 : FUSION_LIMIT;

    fix multiplier = FIX_ONE;
    if (Fusion_charge > limit)
        multiplier = limit;
    else if (Fusion_charge > 0)
        multiplier += Fusion_charge / 2;
    return is_multiplayer() ? multiplier / 2 : multiplier;
}

// For a player object the id is the player number, which is why it can index Players here. Other
// launchers have left by then.
fix damage_multiplier(int type, const object& launcher) {
    if (launcher.type != OBJECT_TYPE_PLAYER)
        return FIX_ONE;
    if (type == WEAPON_FUSION)
        return fusion_multiplier(launcher.id);
    if (type == WEAPON_QUAD_BOLT && (Players[launcher.id].flags & PLAYER_FLAG_QUAD_LASERS))
        return QUAD_BOLT_DAMAGE;
    return FIX_ONE;
}

// What a weapon releases belongs to whoever fired that weapon.
void record_parent(laser_info& laser, const object& launcher) {
    // Copying the parent rather than naming the weapon itself keeps the chain one step long: a
    // smart missile's children name the ship or robot that fired the missile, even after the
    // missile is gone.
    if (launcher.type == OBJECT_TYPE_WEAPON) {
        laser.parent_type = launcher.laser.parent_type;
        laser.parent_object = launcher.laser.parent_object;
        laser.parent_signature = launcher.laser.parent_signature;
    } else {
        laser.parent_type = launcher.type;
        laser.parent_object = static_cast<int16_t>(object_number(launcher));
        laser.parent_signature = launcher.signature;
    }
}

// The viewer's own shots get no flash, and neither does anything released by another weapon.
void show_muzzle_flash(const object& weapon, const object& launcher) {
    const weapon_info& info = Weapon_info[weapon.id];
    if (&launcher != Viewer && launcher.type != OBJECT_TYPE_WEAPON && info.muzzle_vclip >= 0)
        object_create_muzzle_flash(weapon.segnum, weapon.pos, info.muzzle_size, info.muzzle_vclip);
}

void play_firing_sound(const object& weapon, const object& launcher) {
    const int sound = Weapon_info[weapon.id].muzzle_sound;
    if (sound < 0)
        return;
    // The viewer's own shot is played without a position, the vulcan at half the level of the
    // rest. Other shots sound from the place where the weapon starts.
    if (&launcher == Viewer)
        digi_play_sample(sound, weapon.id == WEAPON_VULCAN ? FIX_ONE / 2 : FIX_ONE);
    else
        digi_play_sound_at(sound, weapon.segnum, weapon.pos);
}

// Leaves the weapon where it is if the new place lies outside the mine.
void shift_weapon(object& weapon, const vms_vector& shift) {
    const vms_vector position = weapon.pos + shift;
    // The search begins at the segment the weapon is in now. The object is relinked only when the
    // segment changes, because its place in the segment lists has to agree with its position.
    const int segnum = find_point_seg(position, weapon.segnum);
    if (segnum == -1)
        return;
    weapon.pos = position;
    if (segnum != weapon.segnum)
        obj_relink(object_number(weapon), segnum);
}

fix launch_speed(int type, const object& launcher) {
    const weapon_info& info = Weapon_info[type];
    fix speed = info.speed[Difficulty_level];
    // This reduction and the next one add up: a smart child that also has thrust starts at an
    // eighth of the table speed.
    if (is_smart_child(type))
        speed /= 4;
    // A weapon with thrust starts at half speed and accelerates; Laser_do_weapon_sequence stops it
    // at the full table speed.
    if (info.thrust != 0)
        speed /= 2;

    if (type == WEAPON_PROXIMITY_BOMB) {
        const vms_vector& velocity = launcher.physics.velocity;
        // Only the sign of the dot product is used, and the whole speed of the launcher then
        // counts. A ship flying at 30 adds 30 to the bomb's speed, one backing away at 30 takes 30
        // off, and a purely sideways motion counts as forward.
        const bool reversing = vm_vec_dotprod(velocity, launcher.orient.forward) < 0;
        speed += reversing ? -vm_vec_mag(velocity) : vm_vec_mag(velocity);
    }
    return speed;
}

void set_in_motion(object& weapon, const vms_vector& direction, fix speed) {
    const weapon_info& info = Weapon_info[weapon.id];
    physics_info& physics = weapon.physics;
    physics.mass = info.mass;
    physics.drag = info.drag;
    if (info.bounces || is_smart_child(weapon.id))
        physics.flags |= PHYSICS_FLAG_BOUNCE;
    if (weapon.id == WEAPON_FLARE)
        physics.flags |= PHYSICS_FLAG_STICK;

    physics.velocity = direction * speed;
    // Dividing by the speed cancels the one already in the velocity, so the thrust points along
    // the direction with the table's strength. With speed 50 and thrust 10, the velocity is scaled
    // by 0.2 and comes out 10 long.
    if (info.thrust != 0)
        physics.thrust = physics.velocity * fixdiv(info.thrust, speed);
}

bool has_stalled(const object& weapon) {
    // Spreads the test over four frames by comparing the two low bits of signature and frame
    // number. A weapon with signature 5 is tested on frames 1, 5, 9 and so on.
    const bool its_turn = ((weapon.signature ^ FrameCount) & 3) == 0;
    // Flares are left out because they may stick to a wall, and types with a table speed of 0
    // because they would count as stalled from the start.
    return its_turn && weapon.id != WEAPON_FLARE && Weapon_info[weapon.id].speed[Difficulty_level] > 0 &&
           vm_vec_mag_quick(weapon.physics.velocity) < STALLING_SPEED;
}

bool was_fired_by(const object& weapon, const object& launcher) {
    // The number alone is not enough: another object may hold the same number later, but with a
    // different signature.
    return weapon.type == OBJECT_TYPE_WEAPON && weapon.laser.parent_object == object_number(launcher) &&
           weapon.laser.parent_signature == launcher.signature;
}

} // namespace

void do_muzzle_stuff(int segnum, const vms_vector& position) {
    // The queue is a ring, so after slot 7 comes slot 0 and the oldest entry is overwritten even
    // if it is still in use.
    Muzzle_data[Muzzle_queue_index] = {timer_get_fixed_seconds(), static_cast<int16_t>(segnum), position};
    Muzzle_queue_index = (Muzzle_queue_index + 1) % MUZZLE_QUEUE_SIZE;
}

int Laser_create_new(const vms_vector& direction, const vms_vector& position, int segnum, int parent, int type,
                     Audible audible) {
    // An unknown type becomes the weakest laser instead of an index outside the table.
    if (type < 0 || type >= N_weapon_types)
        type = WEAPON_LASER_1;
    const weapon_info& info = Weapon_info[type];
    const object& launcher = Objects[parent];

    // Done before anything can fail, so the light is recorded even if no weapon object comes into
    // being.
    if (launcher.type == OBJECT_TYPE_ROBOT)
        do_muzzle_stuff(segnum, position);

    // Settled before the object is created, so that a missing model leaves no half-made object
    // behind.
    const std::optional<Body> body = body_of(info);
    if (!body)
        return -1;
    const int objnum = obj_create(OBJECT_TYPE_WEAPON, type, segnum, position, nullptr, body->size, CONTROL_TYPE_WEAPON,
                                  MOVEMENT_TYPE_PHYSICS, body->render_type);
    if (objnum < 0)
        return -1;

    object& weapon = Objects[objnum];
    // Difficulty is applied here once; a later change of level does not alter the damage of a
    // weapon in flight.
    weapon.shields = info.damage[Difficulty_level];
    weapon.lifeleft = info.lifetime;
    weapon.laser.damage_multiplier = damage_multiplier(type, launcher);
    record_parent(weapon.laser, launcher);
    // The homing target stays 0 for now. Alone in the mine that is the ship, which is what a robot's missile wants.

    const bool is_model = body->render_type == RENDER_TYPE_POLYGON_MODEL;
    if (is_model)
        weapon.polyobj.model_num = info.model;
    // The launcher's up vector settles the roll, which the direction alone leaves open.
    if (is_model || info.is_homing)
        vm_vector_2_matrix(weapon.orient, direction, &launcher.orient.up);

    // Flash and sound come before the shift below, so they appear at the gun and not at the
    // weapon's final place.
    show_muzzle_flash(weapon, launcher);
    if (audible == Audible::yes)
        play_firing_sound(weapon, launcher);

    // So that its tail, not its middle, is at the gun.
    if (launcher.type != OBJECT_TYPE_WEAPON && body->render_type != RENDER_TYPE_NONE && type != WEAPON_FLARE)
        shift_weapon(weapon, direction * (Laser_offset + body->model_radius));

    // Has to follow the creation of the object, as it looks up the type through the weapon's id.
    set_in_motion(weapon, direction, launch_speed(type, launcher));
    if (type == WEAPON_FLARE)
        weapon.lifeleft += kv_rand_signed() * 4;
    return objnum;
}

int Laser_create_new_easy(const vms_vector& direction, const vms_vector& gun_point, int parent, int type,
                          Audible audible) {
    const object& launcher = Objects[parent];
    const fvi_info hit =
        find_vector_intersection({.p0 = launcher.pos,
                                  .p1 = gun_point,
                                  .startseg = launcher.segnum,
                                  .thisobjnum = parent,
                                  .flags = FVI_QUERY_CHECK_OBJECTS | FVI_QUERY_PASS_TRANSPARENT_WALLS});
    // A blocked gun fires nothing, which keeps a ship pressed against a wall from shooting through
    // it. The ray also supplies the segment of the gun point, which may differ from the
    // launcher's.
    if (hit.hit_type != HIT_TYPE_NONE || hit.hit_seg == -1)
        return -1;
    return Laser_create_new(direction, hit.hit_pnt, hit.hit_seg, parent, type, audible);
}

void Laser_do_weapon_sequence(object& weapon) {
    const weapon_info& info = Weapon_info[weapon.id];
    // An expired weapon is only flagged, not deleted, and goes off in a blast if its type has a
    // blast radius.
    if (weapon.lifeleft < 0) {
        weapon.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
        if (info.blast_radius != 0)
            explode_badass_weapon(weapon);
        return;
    }
    // A stalled weapon vanishes at once and without a blast. The reference must not be used after
    // the deletion, hence the return.
    if (has_stalled(weapon)) {
        obj_delete(object_number(weapon));
        return;
    }

    vms_vector& velocity = weapon.physics.velocity;
    const fix top_speed = info.speed[Difficulty_level];

    // A fusion bolt goes through what it hits, and must not be slowed by it.
    if (weapon.id == WEAPON_FUSION)
        velocity = vm_vec_normalized(velocity) * top_speed;

    // For the first eighth of a second a homing weapon flies straight on.
    if (info.is_homing && GameTime > weapon.laser.created_at + HOMING_DELAY)
        do_homing_frame(weapon);

    if (info.thrust != 0) {
        // Comes after homing so that it limits the final velocity of the frame. At 120 with a top
        // speed of 90 the vector is scaled by 0.75, which keeps its direction.
        const fix speed = vm_vec_mag(velocity);
        if (speed > top_speed)
            velocity = velocity * fixdiv(top_speed, speed);
    }
}

// Draws blobs only. Unset and model kinds pass without drawing, while any other kind, clips
// included, is an error here.
void Laser_render(const object& weapon) {
    const weapon_info& info = Weapon_info[weapon.id];
    if (info.render_kind == WEAPON_RENDER_BLOB)
        draw_object_blob(weapon, info.blob_bitmap);
    else if (info.render_kind != WEAPON_RENDER_UNSET && info.render_kind != WEAPON_RENDER_MODEL)
        Error("Invalid weapon render type in Laser_render\n");
}

bool laser_are_related(int struck, int moving) {
    // A negative number stands for no object and is related to nothing.
    if (struck < 0 || moving < 0)
        return false;
    const object& a = Objects[struck];
    const object& b = Objects[moving];

    // The moving object fired the struck one. A bomb created at 10.0 lets its ship through up to
    // and including 12.0, and is hit from then on.
    if (was_fired_by(a, b))
        return a.id != WEAPON_PROXIMITY_BOMB || GameTime <= a.laser.created_at + BOMB_ARMING_TIME;
    if (was_fired_by(b, a))
        return true;
    // Two weapons of one launcher ignore each other, except that bombs are left out, so a ship can
    // shoot its own bomb.
    return a.type == OBJECT_TYPE_WEAPON && b.type == OBJECT_TYPE_WEAPON &&
           a.laser.parent_signature == b.laser.parent_signature && a.id != WEAPON_PROXIMITY_BOMB &&
           b.id != WEAPON_PROXIMITY_BOMB;
}

bool object_to_object_visibility(const object& from, const object& to, int pass_flags) {
    const fvi_info hit = find_vector_intersection({.p0 = from.pos,
                                                   .p1 = to.pos,
                                                   .startseg = from.segnum,
                                                   .rad = THIN_RAY_RADIUS,
                                                   .thisobjnum = object_number(from),
                                                   .flags = pass_flags});
    return hit.hit_type == HIT_TYPE_NONE;
}
