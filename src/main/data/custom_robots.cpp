// Replacement robots, joints, models and model textures: a level's "hx1" file. Every entry is read and checked before
// it takes the place of the old one, and the first bad one ends the file.
#include "core/bounds.h"
#include "main/ai/robot_info.h"
#include "main/data/custom_data.h"
#include "main/data/file_reading.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/polymodel.h"
#include "main/data/table_checks.h"

namespace {

constexpr int32_t HXM_SIGNATURE = signature_word("HMX!");
constexpr int32_t HXM_VERSION = 1;
// Must match what read_k2_robot_info consumes: replace_robot skips this much for an index it
// cannot use, and the next entry follows directly.
constexpr int FILE_ROBOT_SIZE = 480;

// Moves on only within the file. A negative or too large count gives false, which ends the
// loading.
bool skip(CFILE& file, int32_t count) {
    return count >= 0 && count <= bytes_left(file) && cfseek(file, count, SEEK_CUR) == 0;
}

// The file's robots have another layout than the archive's, with fields that this game lacks.
void read_k2_robot_info(CFILE& file, robot_info& robot) {
    robot.model_num = read_int(file);
    read_each(file, robot.gun_points, read_vector);
    read_each(file, robot.gun_submodels, read_byte);
    for (int16_t* number : {&robot.hit_vclip, &robot.hit_sound, &robot.death_vclip, &robot.death_sound})
        *number = read_short(file);
    robot.weapon_type = read_byte(file);
    // A weapon that the game lacks becomes weapon 0, so the robot itself is still accepted.
    if (robot.weapon_type >= N_weapon_types)
        robot.weapon_type = 0;
    skip_bytes(file, 1);
    robot.gun_count = read_byte(file);
    for (int8_t* number : {&robot.contains_id, &robot.contains_count, &robot.contains_chance, &robot.contains_type})
        *number = read_byte(file);
    skip_bytes(file, 1);
    robot.score_value = read_short(file);
    skip_bytes(file, 2);
    for (fix* number : {&robot.reserved_light, &robot.strength, &robot.mass, &robot.drag})
        *number = read_fix(file);

    // Takes the file's third set of values per difficulty, which has no field here. It must still
    // be read, or the sets after it would land in the wrong fields.
    PerDifficulty<fix> dropped;
    for (auto* values : {&robot.field_of_view, &robot.firing_wait, &dropped, &robot.turn_time, &robot.max_speed,
                         &robot.circle_distance})
        read_each(file, *values, read_fix);
    read_each(file, robot.burst_count, read_byte);
    read_each(file, robot.evade_speed, read_byte);
    for (uint8_t* number :
         {&robot.cloak_mode, &robot.contact_attack, &robot.sight_sound, &robot.combat_sound, &robot.contact_sound})
        *number = read_byte(file);
    skip_bytes(file, 1);
    robot.boss_kind = read_byte(file);
    skip_bytes(file, 15);

    for (auto& poses : robot.joint_lists)
        for (robot_joint_list& list : poses)
            list = {read_short(file), read_short(file)};
    robot.end_word = read_int(file);
}

bool replace_robot(CFILE& file, int index) {
    if (!is_index_of(index, Robot_info))
        return skip(file, FILE_ROBOT_SIZE);
    // Starts from the present robot, so any field that the file does not supply keeps its value.
    robot_info robot = Robot_info[index];
    read_k2_robot_info(file, robot);
    if (!is_valid_robot(robot))
        return false;
    Robot_info[index] = robot;
    return true;
}

bool replace_joint(CFILE& file, int index) {
    if (!is_index_of(index, Robot_joints))
        return skip(file, ROBOT_JOINT_STORED_SIZE);
    robot_joint joint;
    if (!read_record<ROBOT_JOINT_STORED_SIZE>(file, joint) || joint.joint_num < 0)
        return false;
    Robot_joints[index] = joint;
    return true;
}

// The code is taken as it is stored: the interpreter reads lists at any address.
bool replace_model(CFILE& file, int index) {
    // The record is read even when the index is unusable, because its data_size tells how much to
    // skip. The two model numbers after the code are skipped with it.
    polymodel model;
    if (!read_record<POLYMODEL_RECORD_SIZE>(file, model))
        return false;
    if (!is_index_of(index, Polygon_models))
        return skip(file, model.data_size) && skip(file, 2 * sizeof(int32_t));
    auto code = read_bytes(file, model.data_size);
    if (!code)
        return false;
    model.data = std::move(*code);
    // These two numbers come after the code in the file. Both are held in locals until all the
    // checks pass, so model, dying and dead numbers change together or not at all.
    const int32_t dying = read_int(file);
    const int32_t dead = read_int(file);
    if (!accept_model(model) || !has_valid_textures(model) || !is_model_or_none(dying) || !is_model_or_none(dead))
        return false;

    Polygon_models[index] = std::move(model);
    Dying_modelnums[index] = dying;
    Dead_modelnums[index] = dead;
    return true;
}

bool replace_model_texture(CFILE& file, int index) {
    if (!is_index_of(index, ObjBitmaps))
        return skip(file, sizeof(int16_t));
    const int16_t bitmap = read_short(file);
    if (!in_range(bitmap, MAX_BITMAP_FILES))
        return false;
    ObjBitmaps[index] = bitmap;
    return true;
}

} // namespace

// After the signature and version come four sections, each a count and then entries that start
// with their index. The functions below stand in the file's order. A zero or negative count makes
// a section empty.
void load_hxm(const char* file_name) {
    const CFileHandle file = cfopen(file_name);
    if (!file || read_int(*file) != HXM_SIGNATURE || read_int(*file) != HXM_VERSION)
        return;
    for (auto replace : {replace_robot, replace_joint, replace_model, replace_model_texture})
        for (int32_t count = read_int(*file); count > 0; --count)
            if (!replace(*file, read_int(*file)))
                return;
}
