/*
 * Tests the numbers in an object record before they are used to index the game's tables or to
 * follow links. Separate tests look at the object's type, render type and control type, because
 * each of these selects its own data and a record may combine them in any way. can_be_drawn joins
 * the first two; can_be_played adds the control data, the segment, the attached object and the
 * contents. Nothing is changed or repaired: one number out of range turns the whole object down.
 */
#include "main/game/object_checks.h"

#include "core/bounds.h"
#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/polymodel.h"
#include "main/game/player.h"
#include "main/weapons/powerup.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/object.h"
#include "main/world/segment.h"

namespace {

constexpr uint8_t NO_CLIP_ID = 255; // a fireball that is only a timer

bool is_weapon_id(int id) { return in_range(id, MAX_WEAPON_TYPES); }
bool is_link(int objnum) { return objnum == -1 || is_valid_object(objnum); }

// Laser_render ends the program for any other kind.
bool can_look_like_a_laser(const weapon_info& weapon) {
    return weapon.render_kind >= WEAPON_RENDER_UNSET && weapon.render_kind <= WEAPON_RENDER_MODEL;
}

bool id_suits_type(const object& obj) {
    switch (obj.type) {
    case OBJECT_TYPE_FIREBALL: return is_vclip_number(obj.id) || obj.id == NO_CLIP_ID;
    case OBJECT_TYPE_ROBOT: return is_robot_id(obj.id);
    case OBJECT_TYPE_PLAYER:
    case OBJECT_TYPE_GHOST: return obj.id < MAX_PLAYERS;
    case OBJECT_TYPE_WEAPON: return is_weapon_id(obj.id);
    case OBJECT_TYPE_POWERUP: return is_powerup_id(obj.id);
    // Types without a case of their own have no test of the id.
    default: return obj.type < NUM_OBJECT_TYPES;
    }
}

bool render_data_fits(const object& obj) {
    switch (obj.render_type) {
    case RENDER_TYPE_NONE: return true;
    case RENDER_TYPE_POLYGON_MODEL:
    case RENDER_TYPE_MORPH:
        return is_model_number(obj.polyobj.model_num) &&
               (obj.polyobj.tmap_override == -1 || is_valid_texture(obj.polyobj.tmap_override));
    // Tested here as well as in id_suits_type, since an object of another type may have this
    // render type.
    case RENDER_TYPE_FIREBALL: return is_vclip_number(obj.id) || obj.id == NO_CLIP_ID;
    // The id goes first because it then indexes Weapon_info; a bad one must not get that far.
    case RENDER_TYPE_LASER: return is_weapon_id(obj.id) && can_look_like_a_laser(Weapon_info[obj.id]);
    case RENDER_TYPE_WEAPON_VCLIP: return is_weapon_id(obj.id);
    case RENDER_TYPE_HOSTAGE:
    case RENDER_TYPE_POWERUP:
        return (obj.clip.vclip_num == VCLIP_NONE || is_vclip_number(obj.clip.vclip_num)) &&
               obj.clip.framenum < MAX_VCLIP_FRAMES;
    default: return false;
    }
}

bool control_data_fits(const object& obj) {
    switch (obj.control_type) {
    case CONTROL_TYPE_AI:
    // The id must be a robot's here even when the object's type is not a robot.
    case CONTROL_TYPE_MORPH: return is_robot_id(obj.id) && obj.ai.hide_segment < MAX_SEGMENTS;
    case CONTROL_TYPE_EXPLOSION:
        return is_link(obj.explosion.delete_object) && is_link(obj.explosion.attach_parent) &&
               is_link(obj.explosion.prev_attach) && is_link(obj.explosion.next_attach);
    case CONTROL_TYPE_WEAPON:
        return is_weapon_id(obj.id) && is_link(obj.laser.parent_object) && is_link(obj.laser.last_hit_object) &&
               is_link(obj.laser.homing_target);
    case CONTROL_TYPE_NONE:
    case CONTROL_TYPE_FLYING:
    case CONTROL_TYPE_OLD_POWERUP:
    case CONTROL_TYPE_DEBRIS:
    case CONTROL_TYPE_POWERUP:
    case CONTROL_TYPE_LIGHT:
    case CONTROL_TYPE_REMOTE:
    case CONTROL_TYPE_REACTOR: return true;
    default: return false;
    }
}

// Dropping anything else ends the program.
bool contents_can_be_dropped(const object& obj) {
    // With a count of zero or less nothing is dropped, so contains_type may then hold any value.
    return obj.contains_count <= 0 || obj.contains_type == OBJECT_TYPE_ROBOT ||
           obj.contains_type == OBJECT_TYPE_POWERUP;
}

} // namespace

bool can_be_drawn(const object& obj) { return id_suits_type(obj) && render_data_fits(obj); }

bool can_be_played(const object& obj) {
    return can_be_drawn(obj) && control_data_fits(obj) && is_valid_segment(obj.segnum) && is_link(obj.attached_obj) &&
           contents_can_be_dropped(obj);
}
