/*
 * Draws the flat reticle as a textured square ahead of the viewer. paint_reticle renders it into a
 * canvas of its own, and draw_3d_reticle maps that picture onto the square. This needs a started
 * 3D frame with its view set, and comes after the mine so as not to be painted over.
 */
#include "main/render/reticle_3d.h"

#include "core/error.h"
#include "core/scoped_value.h"
#include "graphics2d/canvas.h"
#include "graphics3d/draw.h"
#include "graphics3d/view.h"
#include "main/cockpit/reticle.h"
#include "main/render/render.h"
#include "main/world/object.h"
#include "texmap/texmap.h"

#include <memory>

namespace {

constexpr fix RETICLE_DISTANCE = 4.0_fx;

const raster_bitmap& paint_reticle() {
    // Made on the first call, reused by later ones and freed at exit.
    static const std::unique_ptr<raster_canvas, decltype(&gr_free_canvas)> reticle_canvas(
        gr_create_canvas(TEXTURE_SIZE, TEXTURE_SIZE), gr_free_canvas);
    if (!reticle_canvas)
        Error("Couldn't malloc reticle_canvas");
    gr_set_transparent(reticle_canvas->bitmap, true);

    const CanvasScope scope(reticle_canvas.get());
    // Wipes the last reticle and leaves everything around the new one see-through.
    gr_clear_canvas(TRANSPARENCY_COLOR);
    show_reticle(true);
    return reticle_canvas->bitmap;
}

} // namespace

void draw_3d_reticle(fix eye_offset) {
    const auto& [right, up, forward] = Viewer->orient;
    // Shifted just as Viewer_eye is, so the square lies straight ahead of either eye.
    const vms_vector center = Viewer->pos + forward * RETICLE_DISTANCE + right * eye_offset;
    g3_point corners[4];
    // Clockwise from the top left, in the same order as UVLS.
    g3_rotate_point(corners[0], center - right + up);
    g3_rotate_point(corners[1], center + right + up);
    g3_rotate_point(corners[2], center + right - up);
    g3_rotate_point(corners[3], center - right - up);
    static constexpr uvl UVLS[] = {
        {0, 0, FIX_ONE}, {FIX_ONE, 0, FIX_ONE}, {FIX_ONE, FIX_ONE, FIX_ONE}, {0, FIX_ONE, FIX_ONE}};

    const raster_bitmap& picture = paint_reticle();
    const ScopedValue method(Interpolation_method, INTERPOLATE_EXACT);
    g3_draw_tmap(std::array{&corners[0], &corners[1], &corners[2], &corners[3]}, UVLS, picture);
}
