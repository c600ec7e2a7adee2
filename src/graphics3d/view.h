// The 3D frame and its viewer: rotating points into view space, projecting them, and nested frames for models.
//
// A frame is g3_start_frame on the current canvas, g3_set_view_matrix, any drawing, then g3_end_frame.
#pragma once

#include "graphics3d/point.h"

#include <optional>

constexpr int MAX_INSTANCE_DEPTH = 16;

extern vms_vector View_position;   // in the coordinates of the current instance
extern vms_matrix View_matrix;     // likewise, each row scaled by Matrix_scale
extern vms_matrix Unscaled_matrix; // the orientation as it was given
extern fix View_zoom;
extern vms_vector Window_scale; // makes pixels square
extern vms_vector Matrix_scale; // Window_scale with the zoom
extern fix Canv_w2, Canv_h2;    // half the canvas
extern int Canvas_width, Canvas_height;

void g3_init();
void g3_start_frame();
void g3_end_frame();
void g3_set_view_matrix(const vms_vector& position, const vms_matrix& orientation, fix zoom);
void g3_set_view_angles(const vms_vector& position, const vms_angvec& angles, fix zoom);

// These four store the point's clip codes and return them.
inline uint8_t g3_code_point(g3_point& point) {
    const fix x = point.x, y = point.y, z = point.z;
    // Written so that each test becomes a comparison and a conditional or.
    unsigned codes = z < 0 ? G3_CLIP_BEHIND : 0;
    if (x < -z)
        codes |= G3_CLIP_LEFT;
    if (x > z)
        codes |= G3_CLIP_RIGHT;
    if (y < -z)
        codes |= G3_CLIP_BOTTOM;
    if (y > z)
        codes |= G3_CLIP_TOP;
    return point.codes = uint8_t(codes);
}

inline uint8_t g3_place_point(g3_point& dest, const vms_vector& view_position) {
    static_cast<vms_vector&>(dest) = view_position;
    dest.flags = 0;
    return g3_code_point(dest);
}

uint8_t g3_rotate_point(g3_point& dest, const vms_vector& world);
uint8_t g3_add_delta_vec(g3_point& dest, const g3_point& source, const vms_vector& view_delta);

// g3_rotate_point, for the loops of models, which rotate thousands of points a frame.
[[gnu::always_inline]] inline uint8_t g3_rotate_point_inline(g3_point& dest, const vms_vector& world) {
    return g3_place_point(dest, vm_vec_rotate(world - View_position, View_matrix));
}

// Sets G3_PROJECTED or G3_OVERFLOW. Leaves alone a point that is projected already or lies behind the eye.
void g3_project_point(g3_point& point);
std::optional<fix> checkmuldiv(fix a, fix b, fix c); // a * b / c, if it fits

vms_vector g3_rotate_delta_vec(const vms_vector& direction);
vms_vector g3_rotate_delta_x(fix dx);
vms_vector g3_rotate_delta_y(fix dy);
vms_vector g3_rotate_delta_z(fix dz);
vms_vector g3_point_2_vec(int column, int row); // the world direction through a pixel
fix g3_calc_point_depth(const vms_vector& world);

// Whether everything within `reach` of the point lies off one side of the view, so that nothing there can be seen.
// Never for an unknown (negative) reach.
bool g3_is_out_of_view(const vms_vector& world, fix reach);

// Until the matching g3_done_instance, coordinates are those of something placed so. Null means not turned.
void g3_start_instance_matrix(const vms_vector& position, const vms_matrix* orientation);
void g3_start_instance_angles(const vms_vector& position, const vms_angvec* angles);
void g3_done_instance();
