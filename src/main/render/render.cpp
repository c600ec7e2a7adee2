/*
 * Renders one view of the mine, or the end-of-level sequence in its place. render_frame hands over
 * to render_view, which sets the eye and the view matrix. render_mine then lists the segments,
 * sorts objects in among them, lights the vertices and draws from far to near. The lists and
 * FrameCount are shared with the lighting and object code, so the order of these steps matters.
 * Viewer must be set before the first frame.
 */
#include "main/render/render.h"

#include "core/cfile.h"
#include "graphics2d/draw.h"
#include "graphics3d/view.h"
#include "main/cockpit/exit_sequence.h"
#include "main/demo/demo_record.h"
#include "main/demo/demo_state.h"
#include "main/game/game_clock.h"
#include "main/render/faces.h"
#include "main/render/lighting.h"
#include "main/render/object_lists.h"
#include "main/render/reticle_3d.h"
#include "main/render/vertex_cache.h"
#include "main/render/visibility.h"
#include "main/world/object.h"
#include "main/world/segment_search.h"
#include "texmap/texmap.h"

object* Viewer = nullptr;
vms_vector Viewer_eye;
int FrameCount = 0;
bool Rear_view = false;
bool Use_player_head_angles = false;
vms_angvec Player_head_angles;
fix Render_zoom = DEFAULT_RENDER_ZOOM;
int Render_depth = 16;
int Max_linear_depth_objects = 0;
int Clear_window = CLEAR_FAR_WINDOWS;
std::array<uint8_t, MAX_SEGMENTS> Automap_visited;

namespace {

constexpr int MIN_DEMO_DISK_SPACE = 100001;
constexpr vms_angvec LOOKING_BACK{0, 0, 0x7fff};

int clear_window_color() {
    static const int Clear_window_color = gr_find_closest_color(0, 0, 0);
    return Clear_window_color;
}

void record_demo_frame() {
    // Too little disk space ends the recording, and this frame is not written.
    if (kv_getdiskfree() < MIN_DEMO_DISK_SPACE)
        return newdemo_stop_recording();
    newdemo_record_start_frame(FrameCount, FrameTime);
    newdemo_record_viewer_object(*Viewer);
}

vms_matrix view_orientation() {
    if (Viewer != ConsoleObject || !(Use_player_head_angles || Rear_view))
        return Viewer->orient;
    // Head angles win over the rear view, which otherwise puts its own into the shared
    // Player_head_angles.
    if (!Use_player_head_angles)
        Player_head_angles = LOOKING_BACK;
    return vm_matrix_x_matrix(Viewer->orient, vm_angles_2_matrix(Player_head_angles));
}

void render_view(fix eye_offset) {
    g3_start_frame();
    Viewer_eye = Viewer->pos + Viewer->orient.right * eye_offset;
    // The offset can carry the eye into a neighbouring segment, and the list has to begin where
    // the eye is. If no segment is found, the viewer's own serves.
    const int eye_segment = find_point_seg(Viewer_eye, Viewer->segnum);
    const int start_segment = eye_segment >= 0 ? eye_segment : Viewer->segnum;
    g3_set_view_matrix(Viewer_eye, view_orientation(), Render_zoom);

    if (Clear_window == CLEAR_CANVAS)
        gr_clear_canvas(clear_window_color());
    render_mine(start_segment, eye_offset);
    if (Use_player_head_angles)
        draw_3d_reticle(eye_offset);
    g3_end_frame();
}

// Where the view ends in the distance, the last frame would show through.
void clear_terminal_windows() {
    for (int entry = first_terminal_seg; entry < N_render_segs; ++entry) {
        const render_window& window = render_windows[entry];
        gr_setcolor(clear_window_color());
        gr_rect(window.left, window.top, window.right, window.bot);
    }
}

void set_clip_window(const render_window& window) {
    Window_clip_left = window.left;
    Window_clip_top = window.top;
    Window_clip_right = window.right;
    Window_clip_bot = window.bot;
}

void render_segment(int segnum) {
    if (rotate_list(Segments[segnum].verts).all)
        return;
    // A segment rejected above is not marked.
    Automap_visited[segnum] = 1;
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum)
        render_side(segnum, sidenum);
}

} // namespace

void render_frame(fix eye_offset) {
    if (Endlevel_sequence) {
        render_endlevel_frame(eye_offset);
    } else {
        // Of a stereo pair, only the eye with the positive offset records, so the demo gets the
        // frame once.
        if (demo_recording() && eye_offset >= 0)
            record_demo_frame();
        render_view(eye_offset);
    }
    ++FrameCount;
}

void render_mine(int start_segment, fix eye_offset) {
    // Cleared before the check, so that an invalid start leaves nobody noted as seen.
    Num_rendered_objects = 0;
    if (!is_valid_segment(start_segment))
        return;
    render_start_frame();
    // Fills Render_list and N_render_segs, which the object lists, the lights and the drawing loop
    // all read.
    build_segment_list(start_segment);
    build_object_lists(N_render_segs);
    // A positive offset reuses the light already there, so a stereo pair is lit once.
    if (eye_offset <= 0)
        set_dynamic_light();
    if (Clear_window == CLEAR_FAR_WINDOWS)
        clear_terminal_windows();

    const render_window whole_canvas{0, 0, int16_t(Canvas_width - 1), int16_t(Canvas_height - 1)};
    // Runs backwards, so that nearer segments paint over farther ones.
    for (int entry = N_render_segs - 1; entry >= 0; --entry) {
        Current_seg_depth = Seg_depth[entry];
        set_clip_window(render_windows[entry]);
        render_segment(Render_list[entry]);
        set_clip_window(whole_canvas); // objects can reach out of their segment
        render_object_row(entry);
    }
}
