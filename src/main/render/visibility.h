// The render list: the segments that can be seen from the eye, nearest first, found by looking through open sides.
// There is no depth buffer; drawing this list backwards is what makes near things cover far ones.
#pragma once

#include "main/world/segment.h"

constexpr int MAX_RENDER_SEGS = 500;

// The part of the canvas through which a segment is seen. Inclusive.
struct render_window {
    int16_t left, top, right, bot;

    bool operator==(const render_window&) const = default;
};

extern int N_render_segs;
extern std::array<int16_t, MAX_RENDER_SEGS> Render_list; // no segment is listed twice
extern std::array<int16_t, MAX_RENDER_SEGS> Seg_depth;
extern std::array<render_window, MAX_RENDER_SEGS> render_windows;
extern int first_terminal_seg; // from this entry on, the walk did not look through the sides

// Needs the view, Viewer_eye and render_start_frame.
void build_segment_list(int start_segment);

int render_pos(int segnum); // the segment's entry in the list, or -1

// The vertex that the planes of a side's faces are taken through.
inline const vms_vector& reference_corner(const segment& seg, int sidenum) {
    return Vertices[seg.verts[Side_to_verts[sidenum][seg.sides[sidenum].type == SIDE_TRIANGLES_13 ? 1 : 0]]];
}
