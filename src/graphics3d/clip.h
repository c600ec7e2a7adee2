// Clipping against the four sides of the view pyramid, which also removes what lies behind the eye. The new points
// come from a small pool, and whoever draws the result gives them back.
#pragma once

#include "graphics3d/point.h"

extern int free_point_num; // points of the pool in use

void init_free_points();
void free_temp_points(g3_polygon points); // those of them that came from the pool

// Returns what is left of the polygon, valid until the next call, and updates the summary of its clip codes. Nothing
// is left of one that would outgrow the buffers or the pool.
g3_polygon clip_polygon(g3_polygon polygon, clip_summary& codes);

// Cuts the line at those of the given planes that it crosses. An end may be replaced, and the two may change places.
void clip_line(g3_point*& p0, g3_point*& p1, uint8_t planes);
