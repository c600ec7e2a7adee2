/*
 * Sends an object to the drawing routine for its render type and draws the kinds that are made of
 * bitmaps. Animated ones go through draw_vclip_object, which turns the remaining time into a frame
 * and hands its bitmap to the blob or the rod routine. draw_weapon_vclip sits in front of it and
 * makes a short clip repeat over a longer life. Robots drawn as polygon models are also tested
 * against the line of fire, using the view already set for the frame.
 */
#include "main/render/draw_object.h"

#include "core/bounds.h"
#include "core/error.h"
#include "core/scoped_value.h"
#include "graphics3d/draw.h"
#include "graphics3d/view.h"
#include "main/data/piggy.h"
#include "main/demo/demo_record.h"
#include "main/demo/demo_state.h"
#include "main/render/lighting.h"
#include "main/render/render.h"
#include "main/weapons/explosion.h"
#include "main/weapons/morph.h"
#include "main/weapons/powerup.h"
#include "main/weapons/projectile.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/hostage.h"
#include "main/world/object.h"
#include "texmap/texmap.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr fix LINE_OF_FIRE_RADIUS = 4.0_fx; // in view space

// Null if the number names no bitmap.
const raster_bitmap* drawable_bitmap(int index) {
    if (!is_index_of(index, GameBitmaps))
        return nullptr;
    const raster_bitmap& bitmap = piggy_resident_bitmap(index);
    return bitmap.data ? &bitmap : nullptr;
}

void draw_by_render_type(object& obj) {
    switch (obj.render_type) {
    case RENDER_TYPE_POLYGON_MODEL:
        draw_polygon_object(obj);
        if (obj.type == OBJECT_TYPE_ROBOT)
            set_robot_location_info(obj);
        break;
    case RENDER_TYPE_FIREBALL: draw_fireball(obj); break;
    case RENDER_TYPE_LASER: Laser_render(obj); break;
    case RENDER_TYPE_HOSTAGE: draw_hostage(obj); break;
    case RENDER_TYPE_POWERUP: draw_powerup(obj); break;
    case RENDER_TYPE_MORPH: draw_morph_object(obj); break;
    case RENDER_TYPE_WEAPON_VCLIP: draw_weapon_vclip(obj); break;
    default: Error("Unknown render_type <%d>", obj.render_type);
    }
}

} // namespace

void render_object(object& obj) {
    // What is skipped here is not recorded in the demo either.
    if (&obj == Viewer || obj.type == OBJECT_TYPE_NONE || obj.render_type == RENDER_TYPE_NONE)
        return;
    const ScopedValue depth_limit(Max_linear_depth, Max_linear_depth_objects);
    draw_by_render_type(obj);
    if (demo_recording())
        newdemo_record_render_object(obj);
}

void draw_object_blob(const object& obj, int bitmap) {
    const raster_bitmap* picture = drawable_bitmap(bitmap);
    if (!picture)
        return;
    const int longer = std::max(picture->w, picture->h);
    // The longer side gets the full object size: at size 4.0, a bitmap of 64 by 32 reaches 4.0 and
    // 2.0 from the centre.
    const auto half_extent = [&](int side) { return side == longer ? obj.size : fixmuldiv(obj.size, side, longer); };
    g3_draw_bitmap(obj.pos, half_extent(picture->w), half_extent(picture->h), *picture);
}

void draw_object_tmap_rod(const object& obj, int bitmap, bool lit) {
    const raster_bitmap* picture = drawable_bitmap(bitmap);
    if (!picture)
        return;
    const vms_vector half_height = obj.orient.up * obj.size;
    g3_point top, bottom;
    g3_rotate_point(top, obj.pos + half_height);
    g3_rotate_point(bottom, obj.pos - half_height);
    g3_draw_rod_tmap(*picture, bottom, obj.size, top, obj.size, lit ? compute_object_light(obj, &top) : FIX_ONE);
}

void draw_vclip_object(const object& obj, fix time_left, bool lit, int vclip_num) {
    if (!vclip_has_frames(vclip_num))
        return;
    const vclip& clip = Vclip[vclip_num];
    const int last = clip.frame_count - 1;
    // Frames are counted back from the last. With 5 frames over 1.0 second, 1.0 left gives frame
    // 0, 0.5 gives frame 2 and 0 gives frame 4; from 1.25 on, nothing is drawn. The product is
    // taken in 64 bits so that it cannot overflow, and a clip without a duration shows its last
    // frame.
    const int64_t frames_left = clip.duration > 0 ? int64_t(std::max(time_left, 0)) * last / clip.duration : 0;
    if (frames_left > last)
        return;
    const int bitmap = clip.frames[size_t(last - frames_left)];
    if (clip.flags & VCLIP_FLAG_ROD)
        draw_object_tmap_rod(obj, bitmap, lit);
    else
        draw_object_blob(obj, bitmap);
}

void draw_weapon_vclip(const object& obj) {
    const int clip = obj.id < MAX_WEAPON_TYPES ? Weapon_info[obj.id].body_vclip : int(VCLIP_NONE);
    if (!is_vclip_number(clip) || Vclip[clip].duration <= 0)
        return;
    const fix period = Vclip[clip].duration;
    // Folds a longer life into 1 to period, so that a whole multiple starts at the first frame
    // rather than the last: with a period of 100, 250 becomes 50 and 200 becomes 100.
    draw_vclip_object(obj, obj.lifeleft > period ? (obj.lifeleft - 1) % period + 1 : obj.lifeleft, false, clip);
}

void set_robot_location_info(object& robot) {
    if (!is_valid_object(Player_fired_laser_this_frame))
        return;
    g3_point seen;
    if (g3_rotate_point(seen, robot.pos) & G3_CLIP_BEHIND)
        return;
    // The offsets are not divided by depth, so the test covers a beam of constant width, not a
    // cone that widens with distance.
    if (std::abs(seen.x) < LINE_OF_FIRE_RADIUS && std::abs(seen.y) < LINE_OF_FIRE_RADIUS) {
        robot.ai.danger_object = int16_t(Player_fired_laser_this_frame);
        robot.ai.danger_signature = Objects[Player_fired_laser_this_frame].signature;
    }
}
