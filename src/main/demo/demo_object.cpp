/*
 * Writes and reads one object of a demo with the same templates, so that both directions agree on
 * the order of the fields. The type and render type come first, because they decide what follows.
 * What can be derived from the type, such as a robot's model, is filled in from the game's tables
 * and not stored. Each step therefore relies on what earlier ones have put into the object, and
 * false from any of them means that the record cannot be used.
 */
#include "main/demo/demo_object.h"

#include "core/byte_stream.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"
#include "main/game/object_checks.h"
#include "main/weapons/powerup.h"
#include "main/world/object_image.h"
#include "main/world/physics.h"
#include "main/world/shortpos.h"

#include <algorithm>

namespace {

constexpr fix HOSTAGE_SIZE = 5_fx;
constexpr int LIFE_SHIFT = 12;

// An object without a place has only its render type and type in the record.
bool has_place(const object& obj) { return obj.render_type != RENDER_TYPE_NONE || obj.type == OBJECT_TYPE_CAMERA; }

bool has_orientation(const object& obj) {
    return shows_model(obj) || obj.render_type == RENDER_TYPE_HOSTAGE || obj.type == OBJECT_TYPE_CAMERA;
}

// For these types the model number comes from kind_fields, so model_fields must not look for it in
// the stream.
bool has_assumed_model(const object& obj) {
    return obj.type == OBJECT_TYPE_ROBOT || obj.type == OBJECT_TYPE_PLAYER || obj.type == OBJECT_TYPE_CLUTTER;
}

// On false the object is left as it was. The number has to be checked before it can index
// Polygon_models.
bool assume_model(object& obj, ControlType control, MovementType movement, int model_num) {
    if (!is_model_number(model_num))
        return false;
    obj.control_type = control;
    obj.movement_type = movement;
    obj.size = Polygon_models[model_num].radius;
    obj.polyobj.model_num = model_num;
    obj.polyobj.subobj_flags = 0;
    return true;
}

// These decide which fields follow, so the writer too must go by what the reader will assume, and not by the truth.
template <class Stream> bool kind_fields(Stream& s, object& obj) {
    switch (obj.type) {
    case OBJECT_TYPE_ROBOT:
        // The id may come from a file, so it is checked before it is used as an index.
        return is_robot_id(obj.id) &&
               assume_model(obj, CONTROL_TYPE_AI, MOVEMENT_TYPE_PHYSICS, Robot_info[obj.id].model_num);
    case OBJECT_TYPE_PLAYER: return assume_model(obj, CONTROL_TYPE_NONE, MOVEMENT_TYPE_PHYSICS, Player_ship->model_num);
    case OBJECT_TYPE_CLUTTER: return assume_model(obj, CONTROL_TYPE_NONE, MOVEMENT_TYPE_NONE, obj.id);
    case OBJECT_TYPE_HOSTAGE:
        obj.control_type = CONTROL_TYPE_POWERUP;
        obj.movement_type = MOVEMENT_TYPE_NONE;
        obj.size = HOSTAGE_SIZE;
        return true;
    case OBJECT_TYPE_POWERUP:
        s(obj.movement_type);
        if (!is_powerup_id(obj.id))
            return false;
        obj.control_type = CONTROL_TYPE_POWERUP;
        obj.size = Powerup_info[obj.id].powerup_size;
        return true;
    default: s(obj.control_type, obj.movement_type, obj.size); return true;
    }
}

template <class Stream> void life_fields(Stream& s, object& obj) {
    // An animated weapon takes its frame from the life that is left.
    if (obj.type == OBJECT_TYPE_WEAPON && obj.render_type == RENDER_TYPE_WEAPON_VCLIP) {
        s(obj.lifeleft);
        return;
    }
    // A raw 100000 is stored as 24 and comes back as 98304. Negative lives become 0, and long ones
    // stop at 255 sixteenths.
    auto sixteenths = static_cast<uint8_t>(std::clamp(obj.lifeleft >> LIFE_SHIFT, 0, UINT8_MAX));
    s(sixteenths);
    obj.lifeleft = sixteenths << LIFE_SHIFT;
}

// Relies on kind_fields having checked the robot's id. Only a boss has a flag in the stream; for
// other robots the type alone decides.
template <class Stream> void cloak_fields(Stream& s, object& robot) {
    const robot_info& type = Robot_info[robot.id];
    bool cloaked = type.cloak_mode != ROBOT_CLOAK_NEVER;
    if (is_boss(type)) {
        // When reading, this value is replaced by the recorded one in the next step, so the clock
        // matters only to the writer.
        cloaked = GameTime > Boss_cloak_start_time && GameTime < Boss_cloak_end_time;
        s(cloaked);
    }
    robot.ai.cloaked = cloaked;
}

// Must run after kind_fields, which sets both types, whether from the stream or by assumption.
template <class Stream> void movement_and_control_fields(Stream& s, object& obj) {
    if (obj.movement_type == MOVEMENT_TYPE_PHYSICS)
        s(obj.physics.velocity, obj.physics.thrust);
    else if (obj.movement_type == MOVEMENT_TYPE_SPINNING)
        s(obj.spin_rate);

    if (obj.control_type == CONTROL_TYPE_EXPLOSION)
        s(obj.explosion.spawn_time, obj.explosion.delete_time, obj.explosion.delete_object);
    else if (obj.control_type == CONTROL_TYPE_LIGHT)
        s(obj.light_intensity);
}

template <class Stream> bool model_fields(Stream& s, object& obj) {
    polyobj_info& model = obj.polyobj;
    if (!has_assumed_model(obj))
        s(model.model_num, model.subobj_flags);
    if (!is_model_number(model.model_num))
        return false;
    // The number of angles is taken from the loaded model and not from the stream, so the model
    // number must be known and checked by now.
    if (obj.type != OBJECT_TYPE_PLAYER && obj.type != OBJECT_TYPE_DEBRIS)
        s(std::span(model.anim_angles).first(Polygon_models[model.model_num].submodel_count));
    s(model.tmap_override);
    return true;
}

template <class Stream> bool object_fields(Stream& s, object& obj, shortpos& packed) {
    s(obj.render_type, obj.type);
    if (!has_place(obj))
        return true;
    s(obj.id, obj.flags);
    s.template as<uint16_t>(obj.signature);
    if (has_orientation(obj))
        s(packed.place.orientation);
    s(packed.place.offset, packed.place.segnum, packed.velocity);

    if (!kind_fields(s, obj))
        return false;
    s(obj.last_pos);
    life_fields(s, obj);
    if (obj.type == OBJECT_TYPE_ROBOT)
        cloak_fields(s, obj);
    movement_and_control_fields(s, obj);
    if (shows_clip(obj))
        s(obj.clip);
    return !shows_model(obj) || model_fields(s, obj);
}

} // namespace

// Works on a copy, because the templates overwrite fields with assumed and rounded values. False
// can come after part of the record has gone into `out`, so the caller has to deal with those
// bytes.
bool nd_write_object(ByteWriter& out, const object& obj) {
    object recorded = obj;
    shortpos packed = create_shortpos(obj);
    return object_fields(out, recorded, packed) && can_be_drawn(recorded);
}

object nd_read_object(ByteReader& in) {
    object obj{};
    shortpos packed{};
    // An object is returned even then, so the caller must ask the reader whether it is usable.
    if (!object_fields(in, obj, packed) || !can_be_drawn(obj))
        in.fail();

    // The record holds the velocity twice for a physics object: packed with the place, and in
    // full. The full one is set aside here, so that it is what remains after unpacking.
    const vms_vector exact_velocity = obj.physics.velocity;
    unpack_shortpos(obj, packed);
    if (obj.movement_type == MOVEMENT_TYPE_PHYSICS)
        obj.physics.velocity = exact_velocity;

    obj.segnum = has_place(obj) ? packed.place.segnum : int16_t{-1};
    // Links to other objects are not in the record, so the object starts out in no list and
    // attached to nothing.
    obj.next = obj.prev = obj.attached_obj = -1;
    obj.explosion.attach_parent = obj.explosion.prev_attach = obj.explosion.next_attach = -1;
    return obj;
}
