// What lies outside a level's exit, as its ".end" file describes it: the ground, a satellite and a station.
#pragma once

#include "graphics2d/bitmap.h"
#include "main/cockpit/terrain.h"

// A file that leaves out a line keeps what the last one said.
struct ExitScene {
    int exit_segnum = 0;               // the first segment that opens to the outside
    vms_vector mine_exit_point{};      // its centre
    vms_vector mine_side_exit_point{}; // the centre of its open side
    vms_matrix mine_exit_orient{};

    vms_angvec exit_angles{-2560, 0, 0}; // of the ground, seen from the exit
    TerrainPlacement ground{};
    OwnedBitmap terrain_bitmap;

    vms_vector station_pos{995.0625_fx, 961.75_fx, 13.78125_fx};
    vms_vector satellite_pos{};
    vms_vector satellite_upvec{}; // from its bottom to its top
    fix satellite_size = 400_fx;
    OwnedBitmap satellite_bitmap;
};

extern ExitScene Exit_scene;
extern bool endlevel_data_loaded; // the scene is the current level's, and complete
