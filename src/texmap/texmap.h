// The texture mapper: fills projected polygons on the frame's canvas with a texture, a colour or a shadow.
#pragma once

#include "graphics2d/scale.h"
#include "graphics3d/point.h"

enum : int { INTERPOLATE_BY_DEPTH = 0, INTERPOLATE_LINEAR = 1, INTERPOLATE_PERSPECTIVE = 2, INTERPOLATE_EXACT = 3 };
extern int Interpolation_method;

// Counted in segments from the viewer. Faces are mapped in perspective up to the first limit and linearly up to the
// second; beyond that, opaque ones are filled with their average colour.
extern int Current_seg_depth;
extern int Max_perspective_depth;
extern int Max_linear_depth;

extern bool Lighting_on;

// Inclusive, and the whole canvas at the start of a frame. It only saves work: polygons can reach outside it.
extern int Window_clip_left, Window_clip_top, Window_clip_right, Window_clip_bot;

// Chooses the perspective fillers: "c" (also for null), "fp" or "quad".
void select_tmap(const char* name);

// Aims the mapper at the current canvas and opens the clip window. Called by g3_start_frame.
void init_interface_vars_to_assembler();

void draw_tmap(const raster_bitmap& bitmap, g3_polygon polygon);
void draw_tmap_flat(const raster_bitmap& bitmap, g3_polygon polygon); // the average colour in the mean light
void gr_upoly_tmap(std::span<const screen_point> corners);            // the canvas's colour, or darkening
