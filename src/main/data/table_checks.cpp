/*
 * Checks the loaded game tables for numbers that would index outside another table.
 * check_game_tables goes through them in turn and stops at the first that has a bad record in use.
 * Most go through check_table, which replaces bad records beyond the count and then judges those
 * before it. References are compared with a table's capacity rather than its count, so they may
 * name an unused record; that is why the unused ones are mended too.
 */
#include "main/data/table_checks.h"

#include "core/bounds.h"
#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/polymodel.h"
#include "main/weapons/powerup.h"
#include "main/world/effects.h"
#include "main/world/object.h"
#include "main/world/physics.h"
#include "main/world/wall.h"

#include <algorithm>
#include <span>

namespace {

constexpr int SHIP_COLOR_SLOTS = 14;

bool is_bitmap(int index) { return in_range(index, MAX_BITMAP_FILES); }
bool is_model(int model_num) { return in_range(model_num, MAX_POLYGON_MODELS); }
bool is_clip_or_none(int clip) { return clip < MAX_VCLIPS; } // every negative number means none
// Here -1 is the one number that means none; -2 fails.
bool is_entry_or_none(int index, int capacity) { return index >= -1 && index < capacity; }

template <class Array, class Test> bool first_entries_pass(const Array& entries, int count, Test test) {
    // A count above the capacity fails before an entry is looked at. A negative one is treated as
    // zero and passes, so a caller to whom that matters has to test for it.
    return count <= std::ssize(entries) && std::all_of(entries.begin(), entries.begin() + std::max(count, 0), test);
}

template <class Record, size_t N, class Test>
bool check_table(std::array<Record, N>& table, int count, Test test, Record blank = {}) {
    // The blank is a default record unless the caller gives another, as it must where 0 is a real
    // index and -1 means none.
    for (Record& unused : std::span(table).subspan(count))
        if (!test(unused))
            unused = blank;
    return first_entries_pass(table, count, test);
}

bool is_valid_texture_info(const tmap_info& info) { return is_entry_or_none(info.eclip_num, MAX_EFFECTS); }

bool is_valid_clip(const vclip& clip) { return first_entries_pass(clip.frames, clip.frame_count, is_bitmap); }

bool is_valid_effect(const eclip& e) {
    // frame_index is tested before it serves as a subscript. Frame 0 and the current frame get
    // their own tests because a clip with a frame count of 0 passes without a look at its frames.
    return is_valid_clip(e.clip) && in_range(e.frame_index, MAX_VCLIP_FRAMES) && is_bitmap(e.clip.frames[0]) &&
           is_bitmap(e.clip.frames[e.frame_index]) && is_entry_or_none(e.changing_wall_texture, MAX_TEXTURES) &&
           is_entry_or_none(e.changing_object_texture, MAX_OBJ_BITMAPS) &&
           is_entry_or_none(e.critical_clip, MAX_EFFECTS) && is_entry_or_none(e.destroyed_texture, MAX_TEXTURES) &&
           is_clip_or_none(e.destroyed_vclip) && is_entry_or_none(e.destroyed_eclip, MAX_EFFECTS);
}

bool is_valid_wall_clip(const wall_clip& clip) {
    return first_entries_pass(clip.frames, clip.frame_count, is_valid_texture);
}

bool has_valid_body(const weapon_info& weapon) {
    // The render kind decides which fields have to be good; those of the other kinds are left
    // unchecked.
    switch (weapon.render_kind) {
    case WEAPON_RENDER_BLOB: return is_bitmap(weapon.blob_bitmap);
    case WEAPON_RENDER_MODEL: return is_model(weapon.model) && is_model_or_none(weapon.close_model);
    case WEAPON_RENDER_VCLIP: return is_clip_or_none(weapon.body_vclip);
    default: return true;
    }
}

bool is_valid_weapon(const weapon_info& weapon) {
    return has_valid_body(weapon) && is_bitmap(weapon.gauge_picture) && is_clip_or_none(weapon.muzzle_vclip) &&
           is_clip_or_none(weapon.wall_hit_vclip) && (weapon.blast_radius == 0 || is_clip_or_none(weapon.blast_vclip));
}

bool is_valid_powerup(const powerup_type_info& powerup) { return is_clip_or_none(powerup.powerup_clip); }

bool is_valid_joint(const robot_joint& joint) { return joint.joint_num >= 0; }

bool is_valid_joint_list(const robot_joint_list& list) {
    // The start is tested before the span is cut there, and the span then limits the count: a list
    // of 3 joints that starts 2 before the end of the table fails. An empty list may have any
    // start.
    return list.joint_count <= 0 ||
           (in_range(list.first_joint, MAX_ROBOT_JOINTS) &&
            first_entries_pass(std::span(Robot_joints).subspan(list.first_joint), list.joint_count, is_valid_joint));
}

bool has_valid_contents(const robot_info& robot) {
    if (robot.contains_count <= 0)
        return true;
    // Contents that are neither robots nor powerups pass whatever their id.
    return robot.contains_type == OBJECT_TYPE_ROBOT
               ? is_robot_id(robot.contains_id)
               : robot.contains_type != OBJECT_TYPE_POWERUP || is_powerup_id(robot.contains_id);
}

bool check_robots() {
    // A replacement robot may come to use joints that no robot uses now, so those are blanked afterwards.
    return check_table(Robot_info, N_robot_types, is_valid_robot) && check_table(Robot_joints, 0, is_valid_joint);
}

bool check_models() {
    // The last two tables are blanked with NO_MODEL, because a default of 0 would name the first
    // model.
    return first_entries_pass(Polygon_models, N_polygon_models, has_valid_textures) &&
           check_table(Dying_modelnums, N_polygon_models, is_model_or_none, NO_MODEL) &&
           check_table(Dead_modelnums, N_polygon_models, is_model_or_none, NO_MODEL) && is_model(exit_modelnum) &&
           is_model(destroyed_exit_modelnum);
}

bool check_ship() {
    return is_model(Player_ship->model_num) && is_clip_or_none(Player_ship->expl_vclip_num) &&
           in_range(First_multi_bitmap_num, MAX_OBJ_BITMAPS) &&
           first_entries_pass(std::span(ObjBitmaps).subspan(First_multi_bitmap_num), SHIP_COLOR_SLOTS, is_bitmap);
}

} // namespace

bool is_model_or_none(int model_num) { return is_entry_or_none(model_num, MAX_POLYGON_MODELS); }

// A robot that only bites may have a negative weapon type.
bool is_valid_robot(const robot_info& robot) {
    const auto is_submodel = [](int submodel) { return submodel < MAX_SUBMODELS; };
    const auto has_valid_poses = [](const auto& poses) { return std::ranges::all_of(poses, is_valid_joint_list); };
    // gun_count needs a lower bound of its own, since first_entries_pass takes a negative count
    // for zero. There is one set of joint lists more than there are guns: for 2 guns, sets 0 to 2
    // are tested.
    return is_model(robot.model_num) && robot.weapon_type < MAX_WEAPON_TYPES && is_clip_or_none(robot.hit_vclip) &&
           is_clip_or_none(robot.death_vclip) && has_valid_contents(robot) && robot.gun_count >= 0 &&
           first_entries_pass(robot.gun_submodels, robot.gun_count, is_submodel) &&
           first_entries_pass(robot.joint_lists, robot.gun_count + 1, has_valid_poses);
}

bool has_valid_textures(const polymodel& model) {
    // A texture is reached in two steps, from an entry of ObjBitmapPtrs to a slot of ObjBitmaps
    // and from there to the bitmap. A model with first slot 10 and 3 textures has entries 10 to 12
    // followed this way.
    const auto leads_to_bitmap = [](int slot) { return slot < MAX_OBJ_BITMAPS && is_bitmap(ObjBitmaps[slot]); };
    return model.texture_count == 0 || (model.first_texture_slot < MAX_OBJ_BITMAPS &&
                                        first_entries_pass(std::span(ObjBitmapPtrs).subspan(model.first_texture_slot),
                                                           model.texture_count, leads_to_bitmap));
}

const char* check_game_tables() {
    // TmapInfo shares the count of Textures. Its blank ends in -1 so that an unused texture
    // belongs to no effect instead of to effect 0.
    if (!check_table(Textures, NumTextures, is_bitmap) ||
        !check_table(TmapInfo, NumTextures, is_valid_texture_info, {0, 0, 0, -1}))
        return "textures";
    if (!check_table(Vclip, Num_vclips, is_valid_clip))
        return "clips";
    if (!check_table(Effects, Num_effects, is_valid_effect))
        return "effects";
    if (!check_table(WallAnims, Num_wall_anims, is_valid_wall_clip))
        return "wall clips";
    if (!check_robots())
        return "robots";
    if (!check_table(Weapon_info, N_weapon_types, is_valid_weapon))
        return "weapons";
    if (!check_table(Powerup_info, N_powerup_types, is_valid_powerup))
        return "powerups";
    if (!check_models())
        return "models";
    if (!check_table(Gauges, MAX_GAUGE_BITMAPS, is_bitmap) || !check_table(cockpit_bitmap, Num_cockpits, is_bitmap))
        return "cockpit pictures";
    return check_ship() ? nullptr : "ship";
}
