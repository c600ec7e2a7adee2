// Drawing one view of the mine into the current canvas.
#pragma once

#include "main/world/segment.h"

#include <array>
#include <cstdint>

struct object;

extern object* Viewer;
extern vms_vector Viewer_eye; // of the frame being drawn
extern int FrameCount;        // frames rendered so far

extern bool Rear_view;
extern bool Use_player_head_angles;
extern vms_angvec Player_head_angles;

constexpr fix DEFAULT_RENDER_ZOOM = 0x9000;
extern fix Render_zoom;
extern int Render_depth;             // how many segments deep the view reaches
extern int Max_linear_depth_objects; // stands in for Max_linear_depth while objects are drawn

enum : int { CLEAR_NOTHING = 0, CLEAR_CANVAS = 1, CLEAR_FAR_WINDOWS = 2 };
extern int Clear_window;

// For each segment: set to 1 whenever it is drawn.
extern std::array<uint8_t, MAX_SEGMENTS> Automap_visited;

// The eye offset moves the eye along the viewer's right vector.
void render_frame(fix eye_offset);
// Needs a started 3D frame with its view set, and Viewer_eye.
void render_mine(int start_segment, fix eye_offset);
