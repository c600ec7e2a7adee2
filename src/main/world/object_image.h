// The stored image of an object, as saved games and the network's object transfer carry it.
#pragma once

#include "main/world/object.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int OBJECT_IMAGE_SIZE = 268;
using object_image = std::array<uint8_t, OBJECT_IMAGE_SIZE>;

// Of the movement, control and render blocks only the one in use is stored; every other byte is 0.
object_image pack_object(const object& obj);
// Blocks that the image does not hold come back zeroed. No number is checked: that is the caller's job.
object unpack_object(std::span<const uint8_t, OBJECT_IMAGE_SIZE> image);

template <class Stream> void fields(Stream& s, physics_info& p) {
    s(p.velocity, p.thrust, p.mass, p.drag, p.brakes, p.rotvel, p.rotthrust, p.turnroll, p.flags);
}

template <class Stream> void fields(Stream& s, ai_static& ai) {
    s(ai.behavior, ai.current_gun, ai.current_state, ai.goal_state, ai.path_direction, ai.path_kind, ai.goal_side);
    s(ai.cloaked, ai.skip_frames, ai.remote_owner, ai.remote_slot, ai.spare_flag);
    s(ai.hide_segment, ai.path_start, ai.path_length, ai.path_index, ai.follow_start_segment, ai.follow_end_segment);
    s(ai.danger_signature, ai.danger_object);
}

template <class Stream> void fields(Stream& s, explosion_info& e) {
    s(e.spawn_time, e.delete_time, e.delete_object, e.attach_parent, e.prev_attach, e.next_attach);
}

template <class Stream> void fields(Stream& s, laser_info& l) {
    s(l.parent_type, l.parent_object, l.parent_signature, l.created_at, l.last_hit_object, l.homing_target);
    s(l.damage_multiplier);
}

template <class Stream> void fields(Stream& s, polyobj_info& p) {
    s(p.model_num, p.anim_angles, p.subobj_flags, p.tmap_override, p.alt_textures);
}

template <class Stream> void fields(Stream& s, vclip_info& c) { s(c.vclip_num, c.frametime, c.framenum); }
