// The reticle as a square that floats ahead of the ship, for a view that turns with the pilot's head.
#pragma once

#include "core/fix.h"

void draw_3d_reticle(fix eye_offset);
