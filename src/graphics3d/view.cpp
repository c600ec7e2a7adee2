/*
 * Keeps the current viewer in globals, turns world points into view space by them and projects the
 * results onto the canvas. g3_start_frame has to come before g3_set_view_matrix, which builds the
 * scaled matrix from the Window_scale set there. Models are placed by moving the viewer rather
 * than their points: starting an instance saves the view on a stack and re-expresses it in the
 * model's coordinates, and finishing it restores the saved copy.
 */
#include "graphics3d/view.h"

#include "core/divider.h"
#include "core/error.h"
#include "graphics2d/screen.h"
#include "graphics3d/clip.h"
#include "texmap/texmap.h"

#include <array>

vms_vector View_position;
vms_matrix View_matrix;
vms_matrix Unscaled_matrix;
fix View_zoom;
vms_vector Window_scale;
vms_vector Matrix_scale;
fix Canv_w2, Canv_h2;
int Canvas_width, Canvas_height;

namespace {

struct SavedView {
    vms_matrix matrix;
    vms_vector position;
};

std::array<SavedView, MAX_INSTANCE_DEPTH> instance_stack;
int instance_depth = 0;

vms_vector rotate_axis_delta(fix vms_vector::*axis, fix distance) {
    return vms_vector{View_matrix.right.*axis, View_matrix.up.*axis, View_matrix.forward.*axis} * distance;
}

// Whether product / divisor is safely within a fix. Never for a divisor that is not positive.
bool quotient_fits(quad product, fix divisor) {
    constexpr uint32_t ROUND_UP_FROM = 0x8000;
    const quad magnitude = product < 0 ? -product : product;
    // Twice the high word is magnitude / 2^31 but for the low word's top bit, so the left side
    // never falls below that quotient's whole part. With a divisor of 3, a high word of 1 and a
    // low word of 0 give 2 and fit; a low word of 0x8000 gives 3 and is refused, on the cautious
    // side.
    return divisor > 0 && 2 * uint32_t(magnitude >> 32) + (uint32_t(magnitude) >= ROUND_UP_FROM) < uint32_t(divisor);
}

} // namespace

void g3_init() { init_free_points(); }

void g3_start_frame() {
    Canvas_width = grd_curcanv->bitmap.w;
    Canvas_height = grd_curcanv->bitmap.h;
    Canv_w2 = i2f(Canvas_width) / 2;
    Canv_h2 = i2f(Canvas_height) / 2;

    const fix shape = fixmuldiv(grd_curscreen->aspect, Canvas_height, Canvas_width);
    // One axis is shrunk and none stretched: a shape of 0.75 scales x by 0.75, and a shape of 2
    // scales y by 0.5.
    Window_scale =
        shape > FIX_ONE ? vms_vector{FIX_ONE, fixdiv(FIX_ONE, shape), FIX_ONE} : vms_vector{shape, FIX_ONE, FIX_ONE};
    init_free_points();
    init_interface_vars_to_assembler();
}

void g3_end_frame() { free_point_num = 0; }

void g3_set_view_matrix(const vms_vector& position, const vms_matrix& orientation, fix zoom) {
    View_zoom = zoom;
    View_position = position;
    // Instances leave this alone, so g3_point_2_vec gives world directions even inside one.
    Unscaled_matrix = orientation;

    // Only ever scale down, so that rotated points cannot overflow.
    Matrix_scale = Window_scale;
    // A smaller zoom magnifies: 0.5 halves z, so |x| <= z admits half the width. A zoom of 2
    // halves x and y instead, which admits twice as much.
    if (zoom <= FIX_ONE) {
        Matrix_scale.z = fixmul(Matrix_scale.z, zoom);
    } else {
        const fix shrink = fixdiv(FIX_ONE, zoom);
        Matrix_scale.x = fixmul(Matrix_scale.x, shrink);
        Matrix_scale.y = fixmul(Matrix_scale.y, shrink);
    }
    View_matrix = {orientation.right * Matrix_scale.x, orientation.up * Matrix_scale.y,
                   orientation.forward * Matrix_scale.z};
}

void g3_set_view_angles(const vms_vector& position, const vms_angvec& angles, fix zoom) {
    g3_set_view_matrix(position, vm_angles_2_matrix(angles), zoom);
}

uint8_t g3_rotate_point(g3_point& dest, const vms_vector& world) { return g3_rotate_point_inline(dest, world); }

uint8_t g3_add_delta_vec(g3_point& dest, const g3_point& source, const vms_vector& view_delta) {
    return g3_place_point(dest, source + view_delta);
}

std::optional<fix> checkmuldiv(fix a, fix b, fix c) {
    if (!quotient_fits(quad{a} * b, c))
        return std::nullopt;
    return fixmuldiv(a, b, c);
}

void g3_project_point(g3_point& point) {
    if ((point.flags & G3_PROJECTED) || (point.codes & G3_CLIP_BEHIND))
        return;
    const quad x = quad{point.x} * Canv_w2, y = quad{point.y} * Canv_h2;
    // Codes of 0 mean |x| <= z and |y| <= z. The bound on z matters too, as a point exactly at the
    // eye has codes of 0 and a depth of 0.
    const bool surely_fits = point.codes == 0 && point.z >= FIX_ONE; // the quotients are within the canvas
    if (!surely_fits && (!quotient_fits(x, point.z) || !quotient_fits(y, point.z))) {
        point.flags |= G3_OVERFLOW;
        return;
    }
    const Divider by_depth(point.z);
    point.sx = Canv_w2 + by_depth.divide(x);
    // Rows count downwards while y points up: y = z / 2 on a canvas 480 high lands on row 240 -
    // 120 = 120.
    point.sy = Canv_h2 - by_depth.divide(y);
    point.flags |= G3_PROJECTED;
}

vms_vector g3_rotate_delta_vec(const vms_vector& direction) { return vm_vec_rotate(direction, View_matrix); }

vms_vector g3_rotate_delta_x(fix dx) { return rotate_axis_delta(&vms_vector::x, dx); }

vms_vector g3_rotate_delta_y(fix dy) { return rotate_axis_delta(&vms_vector::y, dy); }

vms_vector g3_rotate_delta_z(fix dz) { return rotate_axis_delta(&vms_vector::z, dz); }

vms_vector g3_point_2_vec(int column, int row) {
    // Undoes the projection and the matrix scale. Column 480 of 640 is (480 - 320) / 320 = 0.5,
    // and with scales of 1 for z and 0.75 for x the ray leans 0.5 * 1 / 0.75, about 0.67, to the
    // right.
    vms_vector ray{fixmuldiv(fixdiv(i2f(column) - Canv_w2, Canv_w2), Matrix_scale.z, Matrix_scale.x),
                   -fixmuldiv(fixdiv(i2f(row) - Canv_h2, Canv_h2), Matrix_scale.z, Matrix_scale.y), FIX_ONE};
    vm_vec_normalize(ray);
    return vm_vec_unrotate(ray, Unscaled_matrix);
}

fix g3_calc_point_depth(const vms_vector& world) { return vm_vec_dotprod(world - View_position, View_matrix.forward); }

bool g3_is_out_of_view(const vms_vector& world, fix reach) {
    // Allows for the roundings of the instances that lead down to a point.
    constexpr int64_t ROUNDING_MARGIN = FIX_ONE / 16;
    if (reach < 0)
        return false;
    const vms_vector center = vm_vec_rotate(world - View_position, View_matrix);
    // No row of the view matrix is longer than one, so an offset of length `reach`, turned any way, moves a sum or
    // difference of two coordinates by at most reach * sqrt(2). Twice that also covers a turn whose matrix is not
    // quite orthonormal.
    const int64_t margin = 2 * int64_t{reach} + ROUNDING_MARGIN;
    const int64_t x = center.x, y = center.y, z = center.z;
    // In turn: behind the eye, then past the left, right, bottom and top planes. A centre at x =
    // 10, z = 2 with a reach of 3 has a margin just over 6, and 10 - 2 = 8 exceeds it, so it is
    // off the right.
    return z + margin < 0 || x + z + margin < 0 || x - z > margin || y + z + margin < 0 || y - z > margin;
}

void g3_start_instance_matrix(const vms_vector& position, const vms_matrix* orientation) {
    if (instance_depth == MAX_INSTANCE_DEPTH)
        Error("More than %d nested model instances", MAX_INSTANCE_DEPTH);
    instance_stack[instance_depth++] = {View_matrix, View_position};
    View_position -= position;
    if (orientation) {
        // The offset is taken before this turn, as `position` is in the outer frame. The matrix
        // gets the transpose, the inverse of a rotation, so that a model's point ends up where
        // turning and moving it first would have put it.
        View_position = vm_vec_rotate(View_position, *orientation);
        View_matrix = vm_matrix_x_matrix(vm_copy_transpose_matrix(*orientation), View_matrix);
    }
}

void g3_start_instance_angles(const vms_vector& position, const vms_angvec* angles) {
    // Most sub-models are not turned. Their matrix would be the identity, which changes nothing.
    if (!angles || (angles->pitch == 0 && angles->bank == 0 && angles->heading == 0))
        return g3_start_instance_matrix(position, nullptr);
    const vms_matrix orientation = vm_angles_2_matrix(*angles);
    g3_start_instance_matrix(position, &orientation);
}

void g3_done_instance() {
    // Instances end in the reverse order of their starts. Restoring a copy brings the view back
    // exactly, without rounding.
    const SavedView& saved = instance_stack[--instance_depth];
    View_matrix = saved.matrix;
    View_position = saved.position;
}
