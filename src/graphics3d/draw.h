// Drawing rotated points: polygons, lines, spheres, rods and sprites, clipped to the view and projected.
#pragma once

#include "graphics2d/scale.h"
#include "graphics3d/point.h"
#include "graphics3d/uvl.h"
#include "graphics3d/view.h"

enum : int { G3_DRAWN = 0, G3_NOT_DRAWN = 1, G3_REJECTED = 255 };

using tmap_drawer = void (*)(const raster_bitmap& bitmap, g3_polygon polygon);
using flat_drawer = void (*)(std::span<const screen_point> corners);
using line_drawer = int (*)(fix x0, fix y0, fix x1, fix y1);

// Replaces the 2D drawers behind the calls below; null selects the usual one.
void g3_set_special_render(tmap_drawer tmap, flat_drawer flat, line_drawer line);

// Whether a face turns towards the viewer. Both vectors are in the coordinates of the current instance.
inline bool g3_check_normal_facing(const vms_vector& point, const vms_vector& normal) {
    return vm_vec_dotprod(View_position - point, normal) > 0;
}
// Without a normal, goes by the polygon's first three corners.
bool do_facing_check(const vms_vector* normal, g3_polygon polygon, const vms_vector& point);

// In the canvas's colour.
int g3_draw_poly(g3_polygon polygon);
int g3_check_and_draw_poly(g3_polygon polygon, const vms_vector* normal = nullptr, const vms_vector& point = {});

// With one uvl for each corner, which is stored in the corner's point.
int g3_draw_tmap(g3_polygon polygon, const uvl* uvls, const raster_bitmap& bitmap);
// The same for corners that carry their uvl already, and the flags G3_HAS_UV and G3_HAS_LIGHT.
int g3_draw_tmap_of_corners(g3_polygon polygon, const raster_bitmap& bitmap);
int g3_check_and_draw_tmap(g3_polygon polygon, const uvl* uvls, const raster_bitmap& bitmap,
                           const vms_vector* normal = nullptr, const vms_vector& point = {});

int g3_draw_line(g3_point& from, g3_point& to);   // the line drawer's result, or 0 if it was not called
int g3_draw_sphere(g3_point& center, fix radius); // gr_disk's result, or 0 if it was not called

// A strip between two points, always turned towards the viewer. The widths are half-widths in world units.
int g3_draw_rod_tmap(const raster_bitmap& bitmap, const g3_point& bottom, fix bottom_width, const g3_point& top,
                     fix top_width, fix light);
int g3_draw_rod_flat(const g3_point& bottom, fix bottom_width, const g3_point& top, fix top_width);

// An upright sprite centred on a world position.
int g3_draw_bitmap(const vms_vector& position, fix half_width, fix half_height, const raster_bitmap& bitmap);
