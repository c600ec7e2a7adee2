/*
 * Draws one side of a segment as a quadrilateral or as two triangles, with light worked out at
 * each corner. render_side drops sides that are not rendered or lie off the view, measures how the
 * planes face the eye and picks the polygons; render_face then lights and textures each one. Both
 * read Segment_points, so rotation comes first. flash_frame changes the shared flash_scale, which
 * is applied to the static light only after the reactor is destroyed.
 */
#include "main/render/faces.h"

#include "core/bounds.h"
#include "core/error.h"
#include "graphics3d/draw.h"
#include "main/cockpit/exit_sequence.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/texmerge.h"
#include "main/game/game_clock.h"
#include "main/game/palette_tint.h"
#include "main/render/lighting.h"
#include "main/render/render.h"
#include "main/render/vertex_cache.h"
#include "main/render/visibility.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "main/world/wall.h"

#include <algorithm>
#include <initializer_list>

fix flash_scale = FIX_ONE;

namespace {

constexpr fix flash_rate = FIX_ONE;    // swings a second
constexpr int WHITEOUT_BLUE_TINT = 10; // beyond this the mine is going up, and the light stands still
constexpr fix Face_reflectivity = 0.5_fx;

// When the two triangles of a side may be drawn as one quadrilateral.
constexpr fix Min_n0_n1_dot = 0.9375_fx;
constexpr fix Tulate_min_dot = 0.25_fx;
constexpr fix SAME_FACING = FIX_ONE / 256;

fixang flash_ang = 0;

const raster_bitmap& side_bitmap(side& sd) {
    // The repair is written to the side itself and lasts. An overlay out of range is only passed
    // over, leaving the base texture.
    if (!in_range(sd.tmap_num, NumTextures))
        sd.tmap_num = 0;
    if (sd.tmap_num2 != 0 && in_range(overlay_texture(sd), NumTextures))
        return texmerge_get_cached_bitmap(sd.tmap_num, sd.tmap_num2);
    return piggy_resident_bitmap(Textures[sd.tmap_num]);
}

// Draws the polygon between some of a side's corners.
void render_face(segment& seg, int sidenum, std::initializer_list<int> corners, const vms_vector& normal) {
    side& sd = seg.sides[sidenum];
    const fix reflect = fixmul(-vm_vec_dotprod(Viewer->orient.forward, normal), Face_reflectivity);

    std::array<g3_point*, CORNERS_PER_SIDE> points;
    std::array<uvl, CORNERS_PER_SIDE> uvls;
    size_t count = 0;
    for (const int corner : corners) {
        const int vertex = seg.verts[Side_to_verts[sidenum][corner]];
        uvl lit = sd.uvls[corner];
        // Works on a copy, so the stored light stays as it was. Dynamic light and the headlight
        // are added after the scaling and do not flash.
        if (Fuelcen_control_center_destroyed)
            lit.l = fixmul(lit.l, flash_scale);
        lit.l += Dynamic_light[vertex] + compute_headlight_light(Segment_points[vertex], reflect);
        lit.l = std::min(lit.l, FIX_ONE);
        points[count] = &Segment_points[vertex];
        uvls[count++] = lit;
    }
    g3_draw_tmap({points.data(), count}, uvls.data(), side_bitmap(sd));
}

// One polygon is cheaper than two, and looks the same if the side is nearly flat and is seen either evenly or
// well from the front.
bool looks_flat(int segnum, const side& sd, fix facing0, fix facing1) {
    const auto [low, high] = std::minmax(facing0, facing1);
    // Facings of 0.3 and 0.5 pass, as 0.5 is below 0.6; 0.3 and 0.7 do not.
    const bool from_the_front = segnum != Viewer->segnum && low > Tulate_min_dot && high < 2 * low;
    return (high < low + SAME_FACING || from_the_front) &&
           vm_vec_dotprod(sd.normals[0], sd.normals[1]) >= Min_n0_n1_dot;
}

// Whether the plane passes so close to the eye that rounding decides which way it faces.
bool is_edge_on(const vms_vector& to_eye, const vms_vector& normal) {
    // Combining the bits gives at least the largest component and at most about twice it, near
    // enough for a tolerance: at 512.0, a distance to the plane below about 0.504 counts as
    // edge-on. From 4096 on the answer is yes without computing the product.
    const uint32_t longest = fix_magnitude(to_eye.x) | fix_magnitude(to_eye.y) | fix_magnitude(to_eye.z);
    return longest >= 4096_fx || fix_magnitude(vm_vec_dotprod(to_eye, normal)) < longest / 1024 + FIX_ONE / 256;
}

} // namespace

void flash_frame() {
    if (!Fuelcen_control_center_destroyed || Endlevel_sequence || PaletteBlueAdd > WHITEOUT_BLUE_TINT)
        return;
    flash_ang = fixang(flash_ang + fixmul(flash_rate, FrameTime));
    // Maps the sine from between -1 and 1 to between 0 and 1, so the light swings from dark to
    // full. The cast above wraps the angle after a full turn.
    flash_scale = (fix_fastsincos(flash_ang).sin + FIX_ONE) / 2;
}

void render_side(int segnum, int sidenum) {
    segment& seg = Segments[segnum];
    if (!(side_passability(seg, sidenum) & DOORWAY_RENDER))
        return;
    clip_summary off_view; // the corners are rotated already
    for (const int slot : Side_to_verts[sidenum])
        off_view.add(Segment_points[seg.verts[slot]].codes);
    if (off_view.all)
        return;

    const side& sd = seg.sides[sidenum];
    const auto& [normal0, normal1] = sd.normals;
    vms_vector to_eye = Viewer_eye - reference_corner(seg, sidenum);
    // looks_flat compares the facings as cosines, so a side of two triangles needs a unit vector
    // in any case.
    if (sd.type != SIDE_QUAD || is_edge_on(to_eye, normal0)) // or else only the sign matters
        vm_vec_normalize(to_eye);
    const fix facing0 = vm_vec_dotprod(to_eye, normal0), facing1 = vm_vec_dotprod(to_eye, normal1);

    switch (sd.type) {
    case SIDE_QUAD:
        if (facing0 >= 0)
            render_face(seg, sidenum, {0, 1, 2, 3}, normal0);
        break;
    case SIDE_TRIANGLES_02:
        if (looks_flat(segnum, sd, facing0, facing1))
            return render_face(seg, sidenum, {0, 1, 2, 3}, normal0);
        if (facing0 >= 0)
            render_face(seg, sidenum, {0, 1, 2}, normal0);
        if (facing1 >= 0)
            render_face(seg, sidenum, {0, 2, 3}, normal1);
        break;
    // Split along corners 1 and 3: normals[0] belongs to corners 0, 1, 3 and normals[1] to 1, 2,
    // 3. On a folded side one triangle may face the eye without the other.
    case SIDE_TRIANGLES_13:
        if (looks_flat(segnum, sd, facing0, facing1))
            return render_face(seg, sidenum, {0, 1, 2, 3}, normal0);
        if (facing1 >= 0)
            render_face(seg, sidenum, {1, 2, 3}, normal1);
        if (facing0 >= 0)
            render_face(seg, sidenum, {0, 1, 3}, normal0);
        break;
    default:
        Error("Illegal side type in render_side, type = %i, segment # = %i, side # = %i\n", sd.type, segnum, sidenum);
    }
}
