// The mine's vertices in view space. Each is rotated and projected at most once a frame, however many segments
// share it.
#pragma once

#include "graphics3d/point.h"
#include "main/world/segment.h"

extern std::array<g3_point, MAX_VERTICES> Segment_points;

void render_start_frame(); // forgets the rotations of the frame before

// Rotates those of the vertices that need it, and sums up the clip codes of all.
clip_summary rotate_list(std::span<const int16_t> vertices);
void project_list(std::span<const int16_t> vertices);
