// From a point on a side to the pixel of its texture.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

struct texture_coords {
    fix u, v;
};

texture_coords find_hitpoint_uv(const vms_vector& point, int segnum, int sidenum, int facenum);

// Whether the side, overlay included, has a hole at this point.
bool check_trans_wall(const vms_vector& point, int segnum, int sidenum, int facenum);
// Whether the side's overlay leaves this point uncovered. Its texture number must be valid.
bool is_overlay_transparent_at(const vms_vector& point, int segnum, int sidenum);
