/*
 * Rotates and projects mine vertices on request and shares the results through Segment_points. A
 * stamp per vertex tells whether its rotation belongs to the current frame; vertices must be
 * rotated before they are projected.
 */
#include "main/render/vertex_cache.h"

#include "graphics3d/view.h"

std::array<g3_point, MAX_VERTICES> Segment_points;

namespace {

std::array<uint16_t, MAX_VERTICES> Rotated_last;
uint16_t RL_framecount = UINT16_MAX;

} // namespace

void render_start_frame() {
    if (++RL_framecount == 0) {
        // A stamp from before the counter wrapped could match again, so 0 is kept for "not
        // rotated".
        Rotated_last.fill(0);
        RL_framecount = 1;
    }
}

clip_summary rotate_list(std::span<const int16_t> vertices) {
    clip_summary codes;
    for (const int vertex : vertices) {
        if (Rotated_last[vertex] != RL_framecount) {
            g3_rotate_point(Segment_points[vertex], Vertices[vertex]);
            Rotated_last[vertex] = RL_framecount;
        }
        codes.add(Segment_points[vertex].codes);
    }
    return codes;
}

void project_list(std::span<const int16_t> vertices) {
    // Most corners are shared by several sides, and have been projected already.
    for (const int vertex : vertices)
        if (!(Segment_points[vertex].flags & G3_PROJECTED))
            g3_project_point(Segment_points[vertex]);
}
