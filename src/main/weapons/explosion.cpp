/*
 * Makes fireball objects, spreads the damage and push of a blast over nearby objects, and throws
 * debris. The fireballs made here all go through object_create_explosion_sub, which creates the
 * object first and then, if the blast has damage, walks the object table and measures from the new
 * fireball. A full object table therefore means no blast either, as well as a null result. Each
 * victim gets an Impact, already faded by distance, that blast_robot, blast_ship or the reactor's
 * damage call applies. Weapons and ships differ mainly in the Blast that they fill in.
 */
#include "main/weapons/explosion.h"

#include "core/random.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/score.h"
#include "main/data/polymodel.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/render/draw_object.h"
#include "main/weapons/projectile.h"
#include "main/weapons/smart_missile.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/damage.h"
#include "main/world/object.h"
#include "main/world/physics.h"
#include "main/world/ray_cast.h"
#include "sound/effects.h"

namespace {

constexpr fix SHIP_BLAST_DAMAGE = 50.0_fx;
constexpr fix SHIP_BLAST_REACH = 40.0_fx;
constexpr fix SHIP_BLAST_FORCE = 150.0_fx;

constexpr fix DEBRIS_LIFE = 2.0_fx;
constexpr int SLOWEST_DEBRIS = 10; // units a second
constexpr int FASTEST_DEBRIS = 40;
constexpr vms_vector DEBRIS_TUMBLE{27306, 54613, 95573};

// A blast as one of its victims feels it.
struct Impact {
    fix damage;
    vms_vector force;
    const object* exploding; // may be null
    const object* parent;    // may be null
};

int number_or_none(const object* obj) { return obj ? object_number(*obj) : -1; }

// Multiplies before it divides, so that the whole-number division does not swallow the fraction: 7
// scaled by 3 / 4 gives 5, while 3 / 4 taken first would give 0.
vms_vector scaled(const vms_vector& v, int numerator, int denominator) {
    return {v.x * numerator / denominator, v.y * numerator / denominator, v.z * numerator / denominator};
}

void blast_robot(object& robot, const Impact& impact) {
    phys_apply_force(robot, impact.force);
    // The factor is negative at difficulties below 7, so the spin opposes the push, and it shrinks
    // as the difficulty rises: -7/4 at level 0, -3/4 at level 4.
    phys_apply_rot(robot, scaled(impact.force, Difficulty_level - 7, 4));
    // A robot with its shields already below zero is still pushed about, but takes no more damage
    // and cannot score a second time.
    if (robot.shields < 0)
        return;

    const int parent = number_or_none(impact.parent);
    // Points need all three: a true result from the damage call, an object that exploded, and the
    // local player's ship as parent. A blast without an exploding object hurts robots but earns
    // nothing.
    if (apply_damage_to_robot(robot, impact.damage, parent) && impact.exploding && parent == local_player().object_num)
        add_points_to_score(Robot_info[robot.id].score_value);
}

void blast_ship(object& ship, const Impact& impact) {
    const object* killer = impact.parent;
    // In multiplayer a blast that has no parent, but was set off by a ship, is blamed on that
    // ship.
    if (!killer && impact.exploding && impact.exploding->type == OBJECT_TYPE_PLAYER && is_multiplayer())
        killer = impact.exploding;

    // Looks at the parent and not at the killer chosen above. A blast of the console ship, or of
    // nobody, turns the victim with half the force; one with another parent, with a quarter.
    const bool from_another = impact.parent && impact.parent != ConsoleObject;
    phys_apply_force(ship, impact.force);
    phys_apply_rot(ship, scaled(impact.force, 1, from_another ? 4 : 2));
    if (ship.shields >= 0)
        apply_damage_to_player(ship, killer, impact.damage);
}

bool feels_blast(const object& obj, const object* parent) {
    // Robots do not feel the blast of a robot with their own id, so a group of one kind does not
    // wipe itself out. Robots of another id do feel it.
    if (obj.type == OBJECT_TYPE_ROBOT)
        return !(parent && parent->type == OBJECT_TYPE_ROBOT && parent->id == obj.id);
    return obj.type == OBJECT_TYPE_PLAYER || obj.type == OBJECT_TYPE_REACTOR;
}

void deal_area_damage(const object& explosion, const object* exploding, const Blast& blast) {
    const object* parent = is_valid_object(blast.parent) ? &Objects[blast.parent] : nullptr;

    for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
        object& victim = Objects[objnum];
        if (!feels_blast(victim, parent))
            continue;
        const fix distance = vm_vec_dist_quick(victim.pos, explosion.pos);
        // The distance is tested first because it is cheaper than a visibility query. It also
        // keeps the fading below above zero, and keeps a reach of 0 from ever becoming a divisor.
        if (distance >= blast.reach ||
            !object_to_object_visibility(explosion, victim, FVI_QUERY_PASS_TRANSPARENT_WALLS))
            continue;

        // With a damage of 50 and a reach of 40, a victim 10 units away takes 50 - 10 * 50 / 40 =
        // 37.5.
        const auto faded = [&](fix full) { return full - fixmuldiv(distance, full, blast.reach); };
        const vms_vector force = vm_vec_normalized(victim.pos - explosion.pos) * faded(blast.force);
        const Impact impact{faded(blast.damage), force, exploding, parent};

        // feels_blast lets through just robots, ships and reactors, so the last branch belongs to
        // the reactor, which takes damage but no push.
        if (victim.type == OBJECT_TYPE_ROBOT)
            blast_robot(victim, impact);
        else if (victim.type == OBJECT_TYPE_PLAYER)
            blast_ship(victim, impact);
        else if (victim.shields >= 0)
            apply_damage_to_controlcen(victim, impact.damage, number_or_none(parent));
    }
}

object* object_create_explosion_sub(const object* exploding, int segnum, const vms_vector& position, fix size, int clip,
                                    const Blast& blast) {
    // The clip number becomes the object's id and indexes Vclip below, so a bad one has to be
    // replaced before either use.
    if (!is_vclip_number(clip))
        clip = VCLIP_SMALL_EXPLOSION;
    const int objnum = obj_create(OBJECT_TYPE_FIREBALL, clip, segnum, position, &vmd_identity_matrix, size,
                                  CONTROL_TYPE_EXPLOSION, MOVEMENT_TYPE_NONE, RENDER_TYPE_FIREBALL);
    if (objnum < 0)
        return nullptr;

    object& fireball = Objects[objnum];
    // The fireball lives as long as its clip lasts, and draw_fireball hands the time left to the
    // clip drawing.
    fireball.lifeleft = Vclip[clip].duration;
    fireball.explosion.spawn_time = EXPLOSION_TIME_NEVER;
    fireball.explosion.delete_time = EXPLOSION_TIME_NEVER;
    fireball.explosion.delete_object = -1;

    // Damage alone decides: a Blast with force but no damage pushes nothing.
    if (blast.damage > 0)
        deal_area_damage(fireball, exploding, blast);
    return &fireball;
}

vms_vector random_debris_velocity() {
    // Centred on zero, so that debris flies to all sides. The size does not matter, since the
    // vector is normalized.
    const auto component = [] { return KV_RAND_MAX / 2 - kv_rand(); };
    const vms_vector direction = vm_vec_normalized({component(), component(), component()});
    // Rolls of 0 and KV_RAND_MAX give 10 and 40 units a second. The product comes before the
    // division, which would otherwise yield 0 for nearly every roll.
    return direction * i2f(SLOWEST_DEBRIS + kv_rand() * (FASTEST_DEBRIS - SLOWEST_DEBRIS) / KV_RAND_MAX);
}

} // namespace

object* object_create_explosion(int segnum, const vms_vector& position, fix size, int clip) {
    // The empty Blast has no damage, so this fireball is mere show.
    return object_create_explosion_sub(nullptr, segnum, position, size, clip, {});
}

object* object_create_muzzle_flash(int segnum, const vms_vector& position, fix size, int clip) {
    return object_create_explosion(segnum, position, size, clip);
}

// The smart children come from the exploding object, and are asked for even when no fireball could
// be made.
object* object_create_badass_explosion(object* exploding, int segnum, const vms_vector& position, fix size, int clip,
                                       const Blast& blast) {
    object* explosion = object_create_explosion_sub(exploding, segnum, position, size, clip, blast);
    if (exploding)
        create_smart_children(*exploding);
    return explosion;
}

object* explode_badass_weapon(object& weapon) {
    const weapon_info& info = Weapon_info[weapon.id];
    // One number for each difficulty serves both as the damage and as the force of the blast.
    const fix strength = info.damage[Difficulty_level];
    digi_link_sound_to_object(SOUND_BLAST, object_number(weapon), false, FIX_ONE);
    return object_create_badass_explosion(&weapon, weapon.segnum, weapon.pos, info.hit_size, info.blast_vclip,
                                          {strength, info.blast_radius, strength, weapon.laser.parent_object});
}

// The ship is both the exploding object and the parent, so whatever the blast hurts is put down to
// that ship. The sound hangs on the fireball, and without a fireball there is none.
object* explode_badass_player(object& ship) {
    object* explosion = object_create_badass_explosion(
        &ship, ship.segnum, ship.pos, ship.size, get_explosion_vclip(ship, ExplosionStage::hit),
        {SHIP_BLAST_DAMAGE, SHIP_BLAST_REACH, SHIP_BLAST_FORCE, object_number(ship)});
    if (explosion)
        digi_link_sound_to_object(SOUND_BLAST, object_number(*explosion), false, FIX_ONE);
    return explosion;
}

int get_explosion_vclip(const object& obj, ExplosionStage stage) {
    int clip = VCLIP_NONE;
    if (obj.type == OBJECT_TYPE_ROBOT)
        clip = stage == ExplosionStage::hit ? Robot_info[obj.id].hit_vclip : Robot_info[obj.id].death_vclip;
    else if (obj.type == OBJECT_TYPE_PLAYER)
        clip = Player_ship->expl_vclip_num;
    // A negative clip number, from the tables or from an object that is neither robot nor ship,
    // falls back to the small explosion.
    return clip >= 0 ? clip : VCLIP_SMALL_EXPLOSION;
}

object* object_create_debris(const object& source, int submodel) {
    const fix size = Polygon_models[source.polyobj.model_num].submodel_radius[submodel];
    const int objnum = obj_create(OBJECT_TYPE_DEBRIS, 0, source.segnum, source.pos, &source.orient, size,
                                  CONTROL_TYPE_DEBRIS, MOVEMENT_TYPE_PHYSICS, RENDER_TYPE_POLYGON_MODEL);
    if (objnum < 0)
        return nullptr;

    object& debris = Objects[objnum];
    debris.lifeleft = DEBRIS_LIFE;
    debris.polyobj.model_num = source.polyobj.model_num;
    // A mask with a single bit, which selects the one part: sub-model 3 gives 8.
    debris.polyobj.subobj_flags = 1 << submodel;
    debris.polyobj.tmap_override = source.polyobj.tmap_override;
    // The random throw is added to the motion of the source, so the pieces of a fast robot keep
    // travelling its way.
    debris.physics.velocity = random_debris_velocity() + source.physics.velocity;
    debris.physics.rotvel = DEBRIS_TUMBLE;
    // The mass is shared out by radius: a part half as large as the whole object gets half its
    // mass.
    debris.physics.mass = fixmuldiv(source.physics.mass, size, source.size);
    return &debris;
}

void draw_fireball(const object& fireball) {
    if (fireball.lifeleft > 0)
        draw_vclip_object(fireball, fireball.lifeleft, false, fireball.id);
}
