// The landscape around the mine's exit: a square height map, lit once when it is loaded and drawn back to front.
#pragma once

#include "core/function_ref.h"
#include "core/vecmat.h"

struct raster_bitmap;

// Reads the heights from an IFF picture. An unreadable one is fatal; false when it is not a square of 2 to 64 points.
bool load_terrain(const char* filename);

// 0 to 255 at a point of the grid.
int terrain_height(int row, int column);
int terrain_light(int row, int column);

// Where the grid lies in the world: rows follow each other along the right vector, columns along the forward one.
struct TerrainPlacement {
    vms_matrix surface_orient;
    vms_vector mine_ground_exit_point;  // below the exit, at height 0
    int exit_point_bmx, exit_point_bmy; // the column and the row of that point
};

// Needs a started 3D frame with its view set. `draw_mine` is called once, when the cells around the exit are done, so
// that nearer ground covers the mine and farther ground does not.
void render_terrain(const TerrainPlacement& placement, const raster_bitmap& texture, const vms_vector& viewer,
                    FunctionRef<void()> draw_mine);
