// The objects of a level file: reading one, and making it agree with the game data.
#include "core/strings.h"
#include "main/ai/robot_info.h"
#include "main/data/file_reading.h"
#include "main/data/game_tables.h"
#include "main/data/level.h"
#include "main/data/level_parts.h"
#include "main/weapons/powerup.h"
#include "main/weapons/vclip.h"
#include "main/world/object.h"
#include "main/world/physics.h"

#include <algorithm>

std::array<model_name, MAX_SAVED_MODEL_NAMES> Save_svo_names;
int N_save_svo_names;

namespace {

constexpr int PLACEABLE_ROBOT_TYPES = 24;
constexpr int N_hostage_types = 0; // hostages have no table; they are all alike
// The two limits overlap: version 24 has the follow segments only, version 25 has both them and
// the powerup count, and version 26 has the count only.
constexpr int FIRST_VERSION_WITH_POWERUP_COUNT = 25;
constexpr int LAST_VERSION_WITH_FOLLOW_SEGMENTS = 25;

void read_physics(physics_info& physics, CFILE& file) {
    physics.velocity = read_vector(file);
    physics.thrust = read_vector(file);
    physics.mass = read_fix(file);
    physics.drag = read_fix(file);
    physics.brakes = read_fix(file);
    physics.rotvel = read_vector(file);
    physics.rotthrust = read_vector(file);
    physics.turnroll = read_fixang(file);
    physics.flags = read_short(file);
}

void read_ai(ai_static& ai, CFILE& file, int version) {
    ai.behavior = read_byte(file);
    // The order of the pointers in this list and in the one for the shorts below is the order of
    // the values in the file, so it must not be rearranged.
    for (int8_t* flag : {&ai.current_gun, &ai.current_state, &ai.goal_state, &ai.path_direction, &ai.path_kind,
                         &ai.goal_side, &ai.cloaked})
        *flag = read_byte(file);
    ai.skip_frames = read_byte(file);
    ai.remote_owner = read_byte(file);
    ai.remote_slot = read_byte(file);
    ai.spare_flag = read_byte(file);
    for (int16_t* number : {&ai.hide_segment, &ai.path_start, &ai.path_length, &ai.path_index})
        *number = read_short(file);
    // Up to version 25 these two shorts are in the file and must be consumed, or the render data
    // that follows would be read from the wrong place.
    if (version <= LAST_VERSION_WITH_FOLLOW_SEGMENTS) {
        ai.follow_start_segment = read_short(file);
        ai.follow_end_segment = read_short(file);
    }
}

// Reads the part of the record that depends on the control type. A type without a case here has no
// such bytes in the file, and the render data follows at once.
void read_control_data(object& obj, CFILE& file, int version) {
    switch (obj.control_type) {
    case CONTROL_TYPE_AI: read_ai(obj.ai, file, version); break;
    // Braces evaluate their items from left to right, which keeps the reads in file order; a call
    // with parentheses would not promise that. The three -1 values do not come from the file.
    case CONTROL_TYPE_EXPLOSION: obj.explosion = {read_fix(file), read_fix(file), read_short(file), -1, -1, -1}; break;
    case CONTROL_TYPE_WEAPON:
        obj.laser.parent_type = read_short(file);
        obj.laser.parent_object = read_short(file);
        obj.laser.parent_signature = read_int(file);
        break;
    case CONTROL_TYPE_POWERUP:
        obj.powerup_count = version >= FIRST_VERSION_WITH_POWERUP_COUNT ? read_int(file) : 1;
        // The stored count is read first even for this id, to keep the file position right, and is
        // then replaced by the fixed load of the cannon.
        if (obj.id == POWERUP_VULCAN)
            obj.powerup_count = VULCAN_AMMO_IN_CANNON;
        break;
    case CONTROL_TYPE_LIGHT: obj.light_intensity = read_fix(file); break;
    }
}

void read_render_data(object& obj, CFILE& file) {
    if (shows_clip(obj)) {
        obj.clip = {read_int(file), read_fix(file), static_cast<uint8_t>(read_byte(file))};
    } else if (shows_model(obj)) {
        obj.polyobj.model_num = read_int(file);
        for (vms_angvec& angles : obj.polyobj.anim_angles)
            angles = {read_fixang(file), read_fixang(file), read_fixang(file)};
        obj.polyobj.subobj_flags = read_int(file);
        obj.polyobj.tmap_override = read_int(file);
    }
}

// A negative clip number stays: it is never used as an index.
void confine_render_data(object& obj) {
    if (shows_clip(obj)) {
        const int clip = obj.clip.vclip_num;
        // The test for clip >= 0 must come before the lookup in Vclip. A number past the table, or
        // a clip with a negative frame count, becomes clip 0.
        if (clip >= MAX_VCLIPS || (clip >= 0 && Vclip[clip].frame_count < 0))
            obj.clip.vclip_num = 0;
    } else if (shows_model(obj)) {
        // Negative model numbers become 0 and those past the table wrap: with 50 models, 53
        // becomes 3. For the override, everything below -1 becomes -1 before the conversion.
        obj.polyobj.model_num = wrapped(std::max(obj.polyobj.model_num, 0), N_polygon_models);
        obj.polyobj.tmap_override = convert_tmap(std::max(obj.polyobj.tmap_override, -1));
    }
}

// Takes model, size, mass and drag from the robot's type rather than from the file. The id is
// wrapped first because it is the index into Robot_info.
void verify_robot(object& robot) {
    ++Gamesave_num_org_robots;
    robot.id = static_cast<uint8_t>(wrapped(robot.id, N_robot_types));
    const robot_info& type = Robot_info[robot.id];
    if (robot.render_type == RENDER_TYPE_POLYGON_MODEL) {
        robot.polyobj.model_num = type.model_num;
        robot.size = Polygon_models[type.model_num].radius;
    }
    if (robot.movement_type == MOVEMENT_TYPE_PHYSICS) {
        robot.physics.mass = type.mass;
        robot.physics.drag = type.drag;
    }
}

// The model may have had another number when the level was saved.
void find_model_by_saved_name(polyobj_info& polyobj) {
    // The model number is used as it was saved, as an index into the old names. An empty name or
    // one without a match leaves the number alone.
    const std::string_view name = field_text(Save_svo_names[polyobj.model_num]);
    for (int i = 0; i < N_polygon_models && !name.empty(); ++i) {
        if (stricmp(field_text(Svo_names[i]), name) == 0) {
            polyobj.model_num = i;
            return;
        }
    }
}

void verify_powerup(object& powerup) {
    if (powerup.id >= N_powerup_types)
        powerup.id = 0;
    // Set whatever the file said, so that each object of this type is handled as a powerup.
    powerup.control_type = CONTROL_TYPE_POWERUP;
    powerup.size = Powerup_info[powerup.id].powerup_size;
}

void verify_reactor(object& reactor) {
    // This must look at the render type before the next line changes it: the file held an override
    // only if the reactor was saved as a model, so otherwise it is set to -1.
    if (!shows_model(reactor))
        reactor.polyobj.tmap_override = -1;
    reactor.render_type = RENDER_TYPE_POLYGON_MODEL;
    reactor.control_type = CONTROL_TYPE_REACTOR;
    // The first reactor row gives model and shields. Without such a row both stay as they are, and
    // confine_render_data below still brings the model number into range.
    for (int row = 0; row < Num_total_object_types; ++row) {
        if (ObjType[row] == OBJTYPE_ROW_REACTOR) {
            reactor.polyobj.model_num = ObjId[row];
            reactor.shields = ObjStrength[row];
            break;
        }
    }
    confine_render_data(reactor);
}

void verify_player(object& ship) {
    if (&ship == ConsoleObject)
        init_player_object();
    else if (ship.render_type == RENDER_TYPE_POLYGON_MODEL)
        ship.polyobj.model_num = Player_ship->model_num;
    check_and_fix_matrix(ship.orient);
    // Ships are numbered in the order they are verified, whatever id the file gave them.
    ship.id = static_cast<uint8_t>(Gamesave_num_players++);
}

void verify_hostage(object& hostage) {
    // The limit is 0, so every id but 0 is replaced by 0.
    if (hostage.id > N_hostage_types)
        hostage.id = 0;
    hostage.control_type = CONTROL_TYPE_POWERUP;
    hostage.render_type = RENDER_TYPE_HOSTAGE;
    // The check made while reading went by the render type from the file, so it has to be repeated
    // for the one just set.
    confine_render_data(hostage);
}

// Some kinds of control and drawing look the id up in a table, whatever the object's type is.
void drop_what_id_cannot_serve(object& obj) {
    const bool thinks = obj.control_type == CONTROL_TYPE_AI || obj.control_type == CONTROL_TYPE_MORPH;
    const bool has_weapon_id = obj.id < MAX_WEAPON_TYPES;
    if ((thinks && obj.id >= MAX_ROBOT_TYPES) || (obj.control_type == CONTROL_TYPE_WEAPON && !has_weapon_id))
        obj.control_type = CONTROL_TYPE_NONE;
    if (obj.render_type == RENDER_TYPE_LASER && !has_weapon_id)
        obj.render_type = RENDER_TYPE_NONE;
}

} // namespace

void read_object(object& obj, CFILE& file, int version) {
    obj = {};
    for (uint8_t* kind : {&obj.type, &obj.id, &obj.control_type, &obj.movement_type, &obj.render_type, &obj.flags})
        *kind = read_byte(file);
    // Robot ids wrap at 24, so a stored 30 becomes 6.
    if (obj.type == OBJECT_TYPE_ROBOT)
        obj.id %= PLACEABLE_ROBOT_TYPES;
    obj.segnum = read_short(file);
    obj.attached_obj = -1;
    obj.pos = read_vector(file);
    obj.orient = {read_vector(file), read_vector(file), read_vector(file)};
    obj.size = read_fix(file);
    obj.shields = read_fix(file);
    obj.last_pos = read_vector(file);
    obj.contains_type = read_byte(file);
    obj.contains_id = read_byte(file);
    obj.contains_count = read_byte(file);

    if (obj.movement_type == MOVEMENT_TYPE_PHYSICS)
        read_physics(obj.physics, file);
    else if (obj.movement_type == MOVEMENT_TYPE_SPINNING)
        obj.spin_rate = read_vector(file);
    read_control_data(obj, file, version);
    read_render_data(obj, file);
    // Model numbers have to be in range from here on, because verify_object uses them as an index
    // before its own checks.
    confine_render_data(obj);
}

void verify_object(object& obj) {
    obj.lifeleft = LIFELEFT_IMMORTAL;
    // Robots are left out because verify_robot takes the model of a polygon robot from its type.
    // For the others the lookup comes before the switch, where reactors and players may still get
    // another model.
    if (obj.type != OBJECT_TYPE_ROBOT && obj.render_type == RENDER_TYPE_POLYGON_MODEL)
        find_model_by_saved_name(obj.polyobj);

    switch (obj.type) {
    case OBJECT_TYPE_ROBOT: verify_robot(obj); break;
    case OBJECT_TYPE_POWERUP: verify_powerup(obj); break;
    case OBJECT_TYPE_WEAPON:
        if (obj.id >= N_weapon_types)
            obj.id = 0;
        break;
    case OBJECT_TYPE_REACTOR: verify_reactor(obj); break;
    case OBJECT_TYPE_PLAYER: verify_player(obj); break;
    case OBJECT_TYPE_HOSTAGE: verify_hostage(obj); break;
    }
    drop_what_id_cannot_serve(obj);
}
