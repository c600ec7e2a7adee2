#include "main/world/object_image.h"

#include "core/byte_stream.h"

namespace {

// Where each group of alternative blocks ends.
constexpr size_t MOVEMENT_DATA_END = 160;
constexpr size_t CONTROL_DATA_END = 190;

template <class Stream> void pad_to(Stream& s, size_t end) { s.pad(end - s.position()); }

// A ghost ship has no movement, but needs its physics flags again when it returns.
template <class Stream, class Object> void movement_data(Stream& s, Object& obj) {
    if (obj.movement_type == MOVEMENT_TYPE_SPINNING)
        s(obj.spin_rate);
    else
        s(obj.physics);
}

template <class Stream, class Object> void control_data(Stream& s, Object& obj) {
    switch (obj.control_type) {
    case CONTROL_TYPE_AI:
    case CONTROL_TYPE_MORPH: s(obj.ai); break;
    case CONTROL_TYPE_EXPLOSION: s(obj.explosion); break;
    case CONTROL_TYPE_WEAPON: s(obj.laser); break;
    case CONTROL_TYPE_OLD_POWERUP:
    case CONTROL_TYPE_POWERUP: s(obj.powerup_count); break;
    case CONTROL_TYPE_LIGHT: s(obj.light_intensity); break;
    default:
        if (obj.type == OBJECT_TYPE_ROBOT) // dying or a wreck: its cloak and its owner still count
            s(obj.ai);
    }
}

// What is not drawn just now, such as a dead ship, keeps its model.
template <class Stream, class Object> void render_data(Stream& s, Object& obj) {
    switch (obj.render_type) {
    case RENDER_TYPE_FIREBALL:
    case RENDER_TYPE_HOSTAGE:
    case RENDER_TYPE_POWERUP:
    case RENDER_TYPE_WEAPON_VCLIP: s(obj.clip); break;
    default: s(obj.polyobj);
    }
}

template <class Stream, class Object> void image_fields(Stream& s, Object& obj) {
    s(obj.signature, obj.type, obj.id);
    s.pad(2);
    s(obj.next, obj.prev, obj.control_type, obj.movement_type, obj.render_type, obj.flags, obj.segnum);
    s(obj.attached_obj, obj.pos, obj.orient, obj.size, obj.shields, obj.last_pos);
    s(obj.contains_type, obj.contains_id, obj.contains_count, obj.matcen_creator, obj.lifeleft);
    movement_data(s, obj);
    pad_to(s, MOVEMENT_DATA_END);
    control_data(s, obj);
    pad_to(s, CONTROL_DATA_END);
    render_data(s, obj);
    pad_to(s, OBJECT_IMAGE_SIZE);
}

} // namespace

object_image pack_object(const object& obj) {
    object_image image{};
    ByteWriter writer(image);
    image_fields(writer, obj);
    return image;
}

object unpack_object(std::span<const uint8_t, OBJECT_IMAGE_SIZE> image) {
    object obj{};
    ByteReader reader(image);
    image_fields(reader, obj);
    return obj;
}
