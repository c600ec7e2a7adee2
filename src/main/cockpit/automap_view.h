// One picture of the automap: the edges, the ships, the hostages and keys, and the level's name.
#pragma once

#include "core/vecmat.h"

// Fills the current canvas.
void draw_automap(const vms_vector& eye, const vms_matrix& orientation);
