#include "main/weapons/object_death.h"

#include "core/random.h"
#include "main/ai/robot_info.h"
#include "main/data/polymodel.h"
#include "main/game/game_mode.h"
#include "main/weapons/drops.h"
#include "main/weapons/explosion.h"
#include "main/weapons/morph.h"
#include "main/weapons/powerup_count.h"
#include "main/world/object.h"
#include "sound/effects.h"

namespace {

constexpr fix EXPLOSION_SCALE = 2.5_fx; // times the size of what explodes
constexpr int TIMER_ID = 255;           // of an unseen fireball that only counts down a delay

bool has_model(const object& obj) { return shows_model(obj) && is_model_number(obj.polyobj.model_num); }

// Changes to the model that the table names in place of the object's own. False when it names none.
bool replace_model(object& obj, const std::array<int32_t, MAX_POLYGON_MODELS>& replacements) {
    if (!has_model(obj) || !is_model_number(replacements[obj.polyobj.model_num]))
        return false;
    obj.polyobj.model_num = replacements[obj.polyobj.model_num];
    return true;
}

object* create_explosion_of(const object& obj, ExplosionStage stage) {
    return object_create_explosion(obj.segnum, obj.pos, fixmul(obj.size, EXPLOSION_SCALE),
                                   get_explosion_vclip(obj, stage));
}

void drift_with(object& explosion, const object& obj) {
    if (obj.movement_type == MOVEMENT_TYPE_PHYSICS) {
        explosion.movement_type = MOVEMENT_TYPE_PHYSICS;
        explosion.physics = obj.physics;
    }
}

bool start_death_timer(const object& obj, fix delay) {
    const int objnum = obj_create(OBJECT_TYPE_FIREBALL, TIMER_ID, obj.segnum, obj.pos, &vmd_identity_matrix, 0,
                                  CONTROL_TYPE_EXPLOSION, MOVEMENT_TYPE_NONE, RENDER_TYPE_NONE);
    if (objnum < 0)
        return false;

    object& timer = Objects[objnum];
    timer.lifeleft = delay;
    timer.explosion.spawn_time = 0;
    timer.explosion.delete_time = EXPLOSION_TIME_NEVER;
    timer.explosion.delete_object = static_cast<int16_t>(object_number(obj));
    return true;
}

bool explode_at_once(object& obj) {
    object* explosion = create_explosion_of(obj, ExplosionStage::hit);
    if (!explosion)
        return false;

    if (obj.type != OBJECT_TYPE_DEBRIS) {
        drift_with(*explosion, obj);
        if (obj.render_type == RENDER_TYPE_POLYGON_MODEL)
            explode_model(obj);
    }
    maybe_delete_object(obj);
    return true;
}

// A robot that the level gave nothing to carry may still have what its type tends to carry.
void draw_random_contents(object& robot) {
    const robot_info& type = Robot_info[robot.id];
    if (type.contains_count <= 0 || kv_rand_below(CONTAINS_CHANCE_CERTAIN) >= type.contains_chance)
        return;
    robot.contains_type = type.contains_type;
    robot.contains_id = static_cast<uint8_t>(type.contains_id);
    robot.contains_count = static_cast<int8_t>(1 + kv_rand_below(type.contains_count));
}

void release_contents(object& obj) {
    if (obj.contains_count <= 0 && obj.type == OBJECT_TYPE_ROBOT)
        draw_random_contents(obj);
    if (obj.contains_count <= 0)
        return;

    maybe_replace_powerup_with_energy(obj);
    if (object_create_egg(obj) >= 0)
        pow_add_random(obj);
}

// The end of a delayed death. The remains stay until this explosion is at its height and hides their going.
void burst(object& obj) {
    object* explosion = create_explosion_of(obj, ExplosionStage::death);

    // In a multiplayer game the machine that runs a robot drops its contents, and tells the others.
    if (!is_multiplayer())
        release_contents(obj);

    if (obj.type == OBJECT_TYPE_ROBOT)
        digi_play_sound_at(Robot_info[obj.id].death_sound, obj.segnum, obj.pos);
    if (obj.render_type == RENDER_TYPE_POLYGON_MODEL)
        explode_model(obj);

    if (!explosion) {
        maybe_delete_object(obj);
        return;
    }
    drift_with(*explosion, obj);
    explosion->explosion.delete_time = explosion->lifeleft / 2;
    explosion->explosion.delete_object = static_cast<int16_t>(object_number(obj));
}

// Null when the object that the explosion was to deal with is gone.
object* subject_of(const explosion_info& info) {
    const int objnum = info.delete_object;
    if (objnum < 0 || objnum > Highest_object_index || Objects[objnum].type == OBJECT_TYPE_NONE)
        return nullptr;
    return &Objects[objnum];
}

} // namespace

void explode_model(object& obj) {
    if (!has_model(obj))
        return;
    replace_model(obj, Dying_modelnums);

    const int submodel_count = Polygon_models[obj.polyobj.model_num].submodel_count;
    if (submodel_count <= 1)
        return;
    for (int submodel = 1; submodel < submodel_count; ++submodel)
        object_create_debris(obj, submodel);
    obj.polyobj.subobj_flags = 1;
}

void maybe_delete_object(object& obj) {
    if (replace_model(obj, Dead_modelnums)) {
        obj.flags |= OBJECT_FLAG_DESTROYED;
        if (obj.render_type == RENDER_TYPE_MORPH)
            morph_finish(obj);
    } else if (obj.type == OBJECT_TYPE_PLAYER) {
        obj.render_type = RENDER_TYPE_NONE;
    } else {
        obj.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
    }
}

void explode_object(object& obj, fix delay) {
    if (obj.flags & OBJECT_FLAG_EXPLODING)
        return;

    if (delay != 0 ? start_death_timer(obj, delay) : explode_at_once(obj)) {
        obj.control_type = CONTROL_TYPE_NONE;
        obj.flags |= OBJECT_FLAG_EXPLODING;
        return;
    }

    // There is no room for an explosion, but it must die all the same.
    maybe_delete_object(obj);
    if (obj.flags & OBJECT_FLAG_DESTROYED)
        obj.control_type = CONTROL_TYPE_NONE;
}

void do_explosion_sequence(object& explosion) {
    if (explosion.lifeleft <= 0) {
        explosion.flags |= OBJECT_FLAG_SHOULD_BE_DEAD;
        explosion.lifeleft = 0;
    }

    explosion_info& info = explosion.explosion;
    object* subject = subject_of(info);
    if (!subject)
        return;

    if (explosion.lifeleft <= info.spawn_time) {
        info.spawn_time = EXPLOSION_TIME_NEVER;
        burst(*subject);
    }
    if (explosion.lifeleft <= info.delete_time) {
        info.delete_time = EXPLOSION_TIME_NEVER;
        maybe_delete_object(*subject);
    }
}

void do_debris_frame(object& debris) {
    if (debris.lifeleft < 0)
        explode_object(debris, 0);
}
