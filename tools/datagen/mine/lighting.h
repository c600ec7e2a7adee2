// Bakes the light of lamps and glowing surfaces into the corners of the sides, with soft shadows.
#pragma once

#include "datagen/format/level.h"

#include <span>

namespace datagen {

struct Lamp {
    SideRef side;
    double power = 1; // about the light it casts on a wall right next to it
};

void bake_light(Level& level, std::span<const Lamp> lamps, double ambient);

} // namespace datagen
