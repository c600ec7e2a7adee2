// What the exit sequence shows: the tunnel, then the world outside.

#include "core/scoped_value.h"
#include "graphics2d/canvas.h"
#include "graphics3d/draw.h"
#include "graphics3d/view.h"
#include "main/cockpit/exit_data.h"
#include "main/cockpit/exit_explosions.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/readout.h"
#include "main/cockpit/stars.h"
#include "main/data/game_tables.h"
#include "main/render/draw_model.h"
#include "main/render/draw_object.h"
#include "main/render/render.h"
#include "main/weapons/explosion.h"
#include "main/world/object.h"
#include "main/world/segment_search.h"
#include "texmap/texmap.h"

namespace {

// A turn in heading alone, applied to the view and not to the camera object.
constexpr vms_angvec LOOK_BACK{0, 0, 0x7FFF};
constexpr fix EXIT_MODEL_OFFSET = 15_fx;

void endlevel_render_mine(fix eye_offset) {
    const object& viewer = *Viewer;
    Viewer_eye = viewer.pos + viewer.orient.right * eye_offset;
    // From the ship, the eye sits three quarters of its size ahead of its centre; the camera
    // object looks from its own position.
    if (viewer.type == OBJECT_TYPE_PLAYER)
        Viewer_eye += viewer.orient.forward * (viewer.size * 3 / 4);

    // In this phase the camera still flies nose first, because the autopilot steers by its
    // orientation. Just the view is turned round.
    const bool looking_back = Endlevel_sequence == ENDLEVEL_LOOKING_BACK;
    g3_set_view_matrix(Viewer_eye,
                       looking_back ? vm_matrix_x_matrix(viewer.orient, vm_angles_2_matrix(LOOK_BACK)) : viewer.orient,
                       Render_zoom);
    // The shifted eye can lie in another segment than its object, or in none; then the object's
    // own segment has to do.
    const int eye_segment = find_point_seg(Viewer_eye, viewer.segnum);
    render_mine(eye_segment >= 0 ? eye_segment : viewer.segnum, eye_offset);
}

void draw_sky(const ExitScene& scene) {
    gr_clear_canvas(closest_color(READOUT_BLACK));
    // The stars are drawn in the ground's frame, so they keep their place relative to the terrain
    // while the camera rolls.
    g3_start_instance_matrix(vmd_zero_vector, &scene.ground.surface_orient);
    draw_stars();
    g3_done_instance();
}

void draw_satellite(const ExitScene& scene) {
    g3_point bottom;
    g3_point top;
    g3_rotate_point(bottom, scene.satellite_pos);
    // The top is the bottom plus the rotated up vector, which saves transforming a second
    // position.
    g3_add_delta_vec(top, bottom, g3_rotate_delta_vec(scene.satellite_upvec));
    if (bottom.codes & G3_CLIP_BEHIND)
        return;
    // Holds for this one bitmap; the previous method returns at the end of the scope.
    const ScopedValue<int> method(Interpolation_method, INTERPOLATE_BY_DEPTH);
    g3_draw_rod_tmap(scene.satellite_bitmap, bottom, scene.satellite_size, top, scene.satellite_size, FIX_ONE);
}

void draw_exit_model(const ExitScene& scene) {
    draw_polygon_model(scene.mine_exit_point + scene.mine_exit_orient.forward * EXIT_MODEL_OFFSET,
                       scene.mine_exit_orient, nullptr, is_exit_destroyed() ? destroyed_exit_modelnum : exit_modelnum,
                       0, FIX_ONE);
}

void render_external_scene(fix eye_offset) {
    const ExitScene& scene = Exit_scene;
    Viewer_eye = Viewer->pos + Viewer->orient.right * eye_offset;
    g3_set_view_matrix(Viewer->pos, Viewer->orient, Render_zoom);

    // Drawn from the back forwards, sky first and ship last. The mine is handed to render_terrain
    // as a callback, to be drawn in the course of the terrain.
    draw_sky(scene);
    draw_satellite(scene);
    render_terrain(scene.ground, scene.terrain_bitmap, Viewer->pos, [&] { render_mine(scene.exit_segnum, 0); });
    draw_exit_model(scene);
    if (const object* fireball = mine_explosion())
        draw_fireball(*fireball);

    // The ship's light would still be that of the mine.
    const ScopedValue unlit(Lighting_on, false);
    render_object(*ConsoleObject);
}

} // namespace

void render_endlevel_frame(fix eye_offset) {
    g3_start_frame();
    // Relies on the order of EndlevelPhase: the phases before ENDLEVEL_OUTSIDE are seen from
    // within the mine.
    if (Endlevel_sequence < ENDLEVEL_OUTSIDE)
        endlevel_render_mine(eye_offset);
    else
        render_external_scene(eye_offset);
    g3_end_frame();
}
