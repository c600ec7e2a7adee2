/*
 * Walks through the current level and asks for each bitmap it finds, which makes the bitmap cache
 * load those that are not resident. Segments lead to their sides, objects and robot makers, and
 * these lead on to models, weapons, clips and effects; walls, powerups, weapons and gauges follow
 * from the global tables. The functions return nothing and work only through the cache, so a
 * repeated visit does no harm. paging_touch_all wraps the walk in a loading message and restores
 * the screen state afterwards.
 */
#include "main/data/paging.h"

#include "core/bounds.h"
#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "main/ai/robot_info.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/polymodel.h"
#include "main/data/texmerge.h"
#include "main/data/text.h"
#include "main/game/boxed_message.h"
#include "main/game/game_clock.h"
#include "main/game/screen.h"
#include "main/weapons/explosion.h"
#include "main/weapons/powerup.h"
#include "main/world/effects.h"
#include "main/world/object.h"
#include "main/world/stations.h"
#include "main/world/wall.h"

#include <bitset>
#include <span>

namespace {

// Robot types, used as indices into Robot_info and VisitedRobots, so each must be below
// MAX_ROBOT_TYPES.
constexpr std::array super_boss_gate_type_list{0, 1, 8, 9, 10, 11, 12, 15, 16, 18, 19, 20, 22};

// A super boss may be among the types that a super boss gates in.
using VisitedRobots = std::bitset<MAX_ROBOT_TYPES>;

std::span<const eclip> effects_in_use() { return std::span(Effects).first(Num_effects); }

// The returned bitmap is not used; the call is made because it pages the bitmap in.
void touch_bitmap(int index) { piggy_resident_bitmap(index); }

// Takes a texture number, which Textures turns into a bitmap index. A negative number means no
// texture.
void touch_texture(int texture) {
    if (texture >= 0)
        touch_bitmap(Textures[texture]);
}

void paging_touch_vclip(const vclip& clip) {
    for (int i = 0; i < clip.frame_count; ++i)
        touch_bitmap(clip.frames[i]);
}

void touch_clip_number(int clip) {
    if (is_vclip_number(clip))
        paging_touch_vclip(Vclip[clip]);
}

// Touches the frames of the effect but does not follow its own destroyed or critical effects, so
// effects that refer to each other cannot cause an endless recursion.
void touch_effect_number(int effect) {
    if (effect >= 0)
        paging_touch_vclip(Effects[effect].clip);
}

// Touches what can replace a wall texture: its animation, and what appears when it is destroyed or
// turns critical. The search goes on after a match, because several effects may change the same
// texture.
void paging_touch_wall_effects(int texture) {
    for (const eclip& effect : effects_in_use()) {
        if (effect.changing_wall_texture != texture)
            continue;
        paging_touch_vclip(effect.clip);
        touch_texture(effect.destroyed_texture);
        touch_clip_number(effect.destroyed_vclip);
        touch_effect_number(effect.destroyed_eclip);
        touch_effect_number(effect.critical_clip);
    }
}

// `slot` is an index into ObjBitmaps, not a bitmap index.
void paging_touch_object_effects(int slot) {
    for (const eclip& effect : effects_in_use())
        if (effect.changing_object_texture == slot)
            paging_touch_vclip(effect.clip);
}

void paging_touch_model(int model_num) {
    if (model_num == NO_MODEL)
        return;
    const polymodel& model = Polygon_models[model_num];
    for (int i = 0; i < model.texture_count; ++i) {
        // Two tables lie between model and bitmap. With first_texture_slot 40 and 3 textures,
        // entries 40 to 42 of ObjBitmapPtrs give the slots, and ObjBitmaps gives the bitmap of
        // each slot.
        const int slot = ObjBitmapPtrs[model.first_texture_slot + i];
        touch_bitmap(ObjBitmaps[slot]);
        paging_touch_object_effects(slot);
    }
}

void paging_touch_weapon(int weapon_type) {
    // Lets callers pass a robot's weapon type unchecked; a number outside the table is ignored.
    if (!in_range(weapon_type, N_weapon_types))
        return;
    const weapon_info& weapon = Weapon_info[weapon_type];
    touch_bitmap(weapon.gauge_picture);
    touch_clip_number(weapon.muzzle_vclip);
    touch_clip_number(weapon.wall_hit_vclip);
    if (weapon.blast_radius != 0)
        touch_clip_number(weapon.blast_vclip);
    // Only the field that belongs to the render kind is used; other kinds need no picture of the
    // shot itself.
    switch (weapon.render_kind) {
    case WEAPON_RENDER_MODEL: paging_touch_model(weapon.model); break;
    case WEAPON_RENDER_VCLIP: touch_clip_number(weapon.body_vclip); break;
    case WEAPON_RENDER_BLOB: touch_bitmap(weapon.blob_bitmap); break;
    }
}

void paging_touch_robot(int robot_type, VisitedRobots& visited) {
    if (visited[robot_type])
        return;
    // Must be set before the recursion below, or a super boss that can gate in its own type would
    // never come to an end.
    visited[robot_type] = true;

    const robot_info& robot = Robot_info[robot_type];
    paging_touch_model(robot.model_num);
    touch_clip_number(robot.hit_vclip);
    touch_clip_number(robot.death_vclip);
    paging_touch_weapon(robot.weapon_type);
    if (robot.boss_kind == BOSS_KIND_SUPER) {
        for (int gated : super_boss_gate_type_list)
            paging_touch_robot(gated, visited);
        touch_clip_number(VCLIP_MORPHING_ROBOT);
    }
}

// Starts with an empty set, so the set only guards a single descent; types met again elsewhere are
// touched again.
void paging_touch_robot(int robot_type) {
    VisitedRobots visited;
    paging_touch_robot(robot_type, visited);
}

void paging_touch_robot_maker(const segment& seg) {
    touch_clip_number(VCLIP_MORPHING_ROBOT);
    for (int robot_type = 0; robot_type < MAX_ROBOT_TYPES; ++robot_type)
        if (RobotCenters[seg.matcen_num].robot_flags >> robot_type & 1)
            paging_touch_robot(robot_type);
}

// How an object is drawn and what it is are handled apart: the first part covers its present look,
// the switch what it may show later, such as an explosion, a wreck or shots.
void paging_touch_object(const object& obj) {
    if (obj.render_type == RENDER_TYPE_HOSTAGE || obj.render_type == RENDER_TYPE_POWERUP)
        touch_clip_number(obj.clip.vclip_num);
    else if (obj.render_type == RENDER_TYPE_POLYGON_MODEL)
        paging_touch_model(obj.polyobj.model_num);

    switch (obj.type) {
    case OBJECT_TYPE_PLAYER: touch_clip_number(get_explosion_vclip(obj, ExplosionStage::hit)); break;
    case OBJECT_TYPE_REACTOR:
        paging_touch_weapon(WEAPON_REACTOR_SHOT);
        paging_touch_model(Dead_modelnums[obj.polyobj.model_num]);
        break;
    case OBJECT_TYPE_ROBOT: paging_touch_robot(obj.id); break;
    }
}

void paging_touch_side(const segment& seg, int sidenum) {
    // A side that is not drawn needs no textures.
    if (!(side_passability(seg, sidenum) & DOORWAY_RENDER))
        return;
    const side& sd = seg.sides[sidenum];
    paging_touch_wall_effects(sd.tmap_num);
    if (sd.tmap_num2 == 0) {
        touch_texture(sd.tmap_num);
        return;
    }
    // With an overlay the side shows one merged bitmap, so that is requested in place of the plain
    // texture. Effects are looked up for both layers, since either can be animated.
    texmerge_get_cached_bitmap(sd.tmap_num, sd.tmap_num2);
    paging_touch_wall_effects(overlay_texture(sd));
}

void paging_touch_segment(const segment& seg) {
    if (seg.special == SEGMENT_SPECIAL_ROBOT_MAKER)
        paging_touch_robot_maker(seg);
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum)
        paging_touch_side(seg, sidenum);
    // The objects of a segment form a list linked by index, which ends at -1.
    for (int objnum = seg.objects; objnum != -1; objnum = Objects[objnum].next)
        paging_touch_object(Objects[objnum]);
}

void paging_touch_walls() {
    // A wall whose clip is not an index into WallAnims has no animation to load.
    for (const wall& w : std::span(Walls).first(Num_walls))
        if (is_index_of(w.clip, WallAnims))
            for (int i = 0; i < WallAnims[w.clip].frame_count; ++i)
                touch_texture(WallAnims[w.clip].frames[i]);
}

void touch_powerups() {
    for (const powerup_type_info& powerup : std::span(Powerup_info).first(N_powerup_types))
        touch_clip_number(powerup.powerup_clip);
}

// If it does not all fit, what comes last stays.
void touch_everything() {
    // Highest_segment_index is itself a valid segment, hence the <=.
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum)
        paging_touch_segment(Segments[segnum]);
    paging_touch_walls();
    touch_powerups();
    // Takes in all weapon types, not only those carried by robots of this level.
    for (int weapon_type = 0; weapon_type < N_weapon_types; ++weapon_type)
        paging_touch_weapon(weapon_type);
    touch_powerups(); // the weapons may have emptied the cache
    for (int gauge : Gauges)
        touch_bitmap(gauge);
    touch_clip_number(VCLIP_PLAYER_APPEARANCE);
    touch_clip_number(VCLIP_POWERUP_DISAPPEARANCE);
}

} // namespace

void paging_touch_all() {
    // Lives to the end of the function, so the whole load falls within its scope.
    const TimeStopped loading;
    // Remembered before the palette is loaded, so that the end of the function can go by the state
    // at entry.
    const bool was_dark = gr_palette_faded_out;
    if (was_dark) {
        // Clearing comes before the palette, or the old picture would show up again for a moment.
        gr_clear_canvas(0);
        gr_palette_load(gr_palette);
    }
    show_boxed_message(txt(TXT_LOADING));

    touch_everything();

    clear_boxed_message();
    if (was_dark) {
        gr_palette_clear();
        gr_clear_canvas(0);
    }
    // Comes last, after the message and the clearing have drawn over the screen.
    reset_cockpit();
}
