/*
 * Draws shapes given as rotated points by projecting them and passing screen coordinates to
 * replaceable 2D drawers. Clip codes steer the path: a shape whose corners are all beyond one
 * plane is dropped, one wholly in view is projected directly, and the rest goes through the
 * clipper first. Projection results stay in the points, so corners shared between polygons are
 * projected once. Points that the clipper took from its pool are given back here, after the drawer
 * has returned.
 */
#include "graphics3d/draw.h"

#include "graphics2d/draw.h"
#include "graphics3d/clip.h"
#include "graphics3d/view.h"
#include "texmap/texmap.h"

#include <array>

namespace {

// The drawers in force, shared by all calls below and read at each draw.
tmap_drawer tmap_drawer_ptr = draw_tmap;
flat_drawer flat_drawer_ptr = gr_upoly_tmap;
line_drawer line_drawer_ptr = gr_line;

bool project(g3_point& point) {
    if (!(point.flags & G3_PROJECTED)) // most corners are shared, and spare the call
        g3_project_point(point);
    return !(point.codes & G3_CLIP_BEHIND) && !(point.flags & G3_OVERFLOW);
}

bool project_all(g3_polygon polygon) {
    for (g3_point* point : polygon)
        if (!project(*point))
            return false;
    return true;
}

// In the summary, `any` tells whether some corner is outside a plane. `all` holds the planes that
// every corner is outside of, and if it is not zero nothing can be visible.
clip_summary summarize(g3_polygon polygon) {
    clip_summary codes;
    for (const g3_point* point : polygon)
        codes.add(point->codes);
    return codes;
}

// Hands what is visible of the polygon, projected, to `draw`. Returns whether there was anything.
template <class Draw> bool draw_visible_part(g3_polygon polygon, clip_summary codes, Draw draw) {
    const auto draw_if_projected = [&](g3_polygon part) {
        // The size limit protects the fixed Vertex_list in draw_flat. One corner that cannot be
        // projected drops the whole part.
        const bool visible = part.size() <= MAX_POLYGON_POINTS && project_all(part);
        if (visible)
            draw(part);
        return visible;
    };
    if (!codes.any) // most are wholly in view, and keep their codes out of memory
        return draw_if_projected(polygon);
    polygon = clip_polygon(polygon, codes);
    const bool visible = !codes.all && draw_if_projected(polygon);
    // Only now, because the drawer reads the pool points. It also runs when nothing was visible,
    // or the pool would slowly drain.
    free_temp_points(polygon);
    return visible;
}

void draw_flat(g3_polygon polygon) {
    // Static, so the span that the drawer receives holds only until the next flat polygon.
    static std::array<screen_point, MAX_POLYGON_POINTS> Vertex_list;
    for (size_t i = 0; i < polygon.size(); ++i)
        Vertex_list[i] = {polygon[i]->sx, polygon[i]->sy};
    flat_drawer_ptr({Vertex_list.data(), polygon.size()});
}

// The 2D drawer clips, so a line only needs clipping in space if an end cannot be projected.
std::optional<int> draw_projected_line(g3_point& from, g3_point& to) {
    if (from.codes & to.codes)
        return 0;
    // An empty result means that the line must be cut first, which g3_draw_line has to tell apart
    // from a 0 that the line drawer returned.
    if (((from.codes | to.codes) & G3_CLIP_BEHIND) || !project(from) || !project(to))
        return std::nullopt;
    return line_drawer_ptr(from.sx, from.sy, to.sx, to.sy) & 0xff;
}

int must_clip_line(g3_point& from, g3_point& to) {
    // clip_line may swap or replace the ends, so it works on local pointers and the caller's
    // references keep their points.
    std::array ends{&from, &to};
    clip_line(ends[0], ends[1], from.codes | to.codes);
    const int result = draw_projected_line(*ends[0], *ends[1]).value_or(0);
    free_temp_points(ends);
    return result;
}

// A flat four-cornered strip around the axis from bottom to top, built in eye coordinates.
class Rod {
public:
    Rod(const g3_point& bottom, fix bottom_width, const g3_point& top, fix top_width) {
        const vms_vector side = sideways(bottom, top);
        // The corners run round the outline, top pair first and then the bottom pair in reverse,
        // so that the sides do not cross. The order also matches uvl_list in g3_draw_rod_tmap.
        g3_add_delta_vec(corners_[0], top, side * top_width);
        g3_add_delta_vec(corners_[1], top, -(side * top_width));
        g3_add_delta_vec(corners_[2], bottom, -(side * bottom_width));
        g3_add_delta_vec(corners_[3], bottom, side * bottom_width);
    }

    g3_polygon polygon() const { return list_; }
    bool is_off_screen() const { return summarize(list_).all; }

private:
    // Square to both the rod and the line of sight, which has to be worked out without the window's scaling.
    static vms_vector sideways(const vms_vector& bottom, const vms_vector& top) {
        vms_vector axis = bottom - top, sight = top;
        axis.x = fixdiv(axis.x, Matrix_scale.x);
        axis.y = fixdiv(axis.y, Matrix_scale.y);
        vm_vec_normalize(axis);
        vm_vec_normalize(sight);
        vms_vector side = vm_vec_crossprod(axis, sight);
        vm_vec_normalize(side);
        // With z at 0, both corners of an end keep that end's depth.
        return {fixmul(side.x, Matrix_scale.x), fixmul(side.y, Matrix_scale.y), 0};
    }

    std::array<g3_point, 4> corners_;
    // These pointers refer to the object's own corners, so a copied Rod would still point into the
    // original.
    const std::array<g3_point*, 4> list_{&corners_[0], &corners_[1], &corners_[2], &corners_[3]};
};

} // namespace

void g3_set_special_render(tmap_drawer tmap, flat_drawer flat, line_drawer line) {
    tmap_drawer_ptr = tmap ? tmap : draw_tmap;
    flat_drawer_ptr = flat ? flat : gr_upoly_tmap;
    line_drawer_ptr = line ? line : gr_line;
}

bool do_facing_check(const vms_vector* normal, g3_polygon polygon, const vms_vector& point) {
    if (normal)
        return g3_check_normal_facing(point, *normal);
    // The eye is the origin of rotated points, so the corner itself serves as the line of sight,
    // and a negative product means that the face is turned towards it. This needs at least three
    // corners, already rotated; `point` is not used.
    return vm_vec_dotprod(vm_vec_perp(*polygon[0], *polygon[1], *polygon[2]), *polygon[1]) < 0;
}

int g3_draw_poly(g3_polygon polygon) {
    const clip_summary codes = summarize(polygon);
    return !codes.all && draw_visible_part(polygon, codes, draw_flat) ? G3_DRAWN : G3_NOT_DRAWN;
}

int g3_check_and_draw_poly(g3_polygon polygon, const vms_vector* normal, const vms_vector& point) {
    return do_facing_check(normal, polygon, point) ? g3_draw_poly(polygon) : G3_REJECTED;
}

int g3_draw_tmap(g3_polygon polygon, const uvl* uvls, const raster_bitmap& bitmap) {
    // The values are written into points that polygons may share, so a shared point carries those
    // of the polygon that set it last.
    for (g3_point* point : polygon) {
        point->u = uvls->u;
        point->v = uvls->v;
        point->l = uvls->l;
        point->flags |= G3_HAS_UV | G3_HAS_LIGHT;
        ++uvls;
    }
    return g3_draw_tmap_of_corners(polygon, bitmap);
}

int g3_draw_tmap_of_corners(g3_polygon polygon, const raster_bitmap& bitmap) {
    // The corners in view are projected as their codes are read: a polygon wholly in view needs them all, and the
    // part of one that is cut keeps them.
    clip_summary codes;
    uint8_t flags = 0;
    for (g3_point* point : polygon) {
        codes.add(point->codes);
        if (!point->codes) {
            project(*point);
            flags |= point->flags;
        }
    }
    // Counts only for a polygon wholly in view. One that is cut has its remaining corners checked
    // again by project_all.
    const bool projected = !(flags & G3_OVERFLOW);
    if (codes.all)
        return G3_NOT_DRAWN;
    const auto draw = [&](g3_polygon part) { tmap_drawer_ptr(bitmap, part); };
    if (codes.any) {
        draw_visible_part(polygon, codes, draw);
        return G3_DRAWN;
    }
    const bool visible = polygon.size() <= MAX_POLYGON_POINTS && projected;
    if (visible)
        draw(polygon);
    return visible ? G3_DRAWN : G3_REJECTED;
}

int g3_check_and_draw_tmap(g3_polygon polygon, const uvl* uvls, const raster_bitmap& bitmap, const vms_vector* normal,
                           const vms_vector& point) {
    return do_facing_check(normal, polygon, point) ? g3_draw_tmap(polygon, uvls, bitmap) : G3_REJECTED;
}

int g3_draw_line(g3_point& from, g3_point& to) {
    // Most of the work is tried without cutting; clipping in space is the fallback for an empty
    // result.
    const std::optional<int> result = draw_projected_line(from, to);
    return result ? *result : must_clip_line(from, to);
}

int g3_draw_sphere(g3_point& center, fix radius) {
    if (!project(center))
        return 0;
    // The radius shrinks with depth: with a scale of 1, radius 2 at depth 8 on a canvas with
    // Canv_w2 of 160 gives 40 pixels. An empty result means no disk is drawn.
    const auto screen_radius = checkmuldiv(fixmul(radius, Matrix_scale.x), Canv_w2, center.z);
    return screen_radius ? gr_disk(center.sx, center.sy, *screen_radius) : 0;
}

int g3_draw_rod_tmap(const raster_bitmap& bitmap, const g3_point& bottom, fix bottom_width, const g3_point& top,
                     fix top_width, fix light) {
    // Half a texel in from the edges, so that the opposite edge does not wrap into view.
    constexpr fix LOW = FIX_ONE / (2 * TEXTURE_SIZE), HIGH = FIX_ONE - LOW;
    // With 64 texels a side, LOW is 1/128 of the texture and HIGH 127/128. The first two entries
    // belong to the top of the rod, so v grows towards the bottom.
    const uvl uvl_list[] = {{LOW, LOW, light}, {HIGH, LOW, light}, {HIGH, HIGH, light}, {LOW, HIGH, light}};
    Rod rod(bottom, bottom_width, top, top_width);
    return rod.is_off_screen() ? 0 : g3_draw_tmap(rod.polygon(), uvl_list, bitmap);
}

int g3_draw_rod_flat(const g3_point& bottom, fix bottom_width, const g3_point& top, fix top_width) {
    Rod rod(bottom, bottom_width, top, top_width);
    return rod.is_off_screen() ? 0 : g3_draw_poly(rod.polygon());
}

int g3_draw_bitmap(const vms_vector& position, fix half_width, fix half_height, const raster_bitmap& bitmap) {
    g3_point center;
    g3_rotate_point(center, position);
    // Fails only for a centre behind the eye or one that overflows. A centre off to the side goes
    // on, since part of the sprite may still be in view.
    if (!project(center))
        return G3_NOT_DRAWN;
    // The size depends on the centre's depth alone: with a scale of 1, half_width 1 at depth 4 and
    // Canv_w2 of 160 reaches 40 pixels to each side.
    const auto across = checkmuldiv(half_width, Canv_w2, center.z), down = checkmuldiv(half_height, Canv_h2, center.z);
    if (!across || !down)
        return G3_NOT_DRAWN;
    const fix w = fixmul(*across, Matrix_scale.x), h = fixmul(*down, Matrix_scale.y);
    scale_bitmap(bitmap, {center.sx - w, center.sy - h}, {center.sx + w, center.sy + h});
    return G3_DRAWN;
}
