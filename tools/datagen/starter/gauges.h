// The small pictures that the game draws over the cockpit and over the view.
#pragma once

#include "datagen/art/painting.h"

#include <vector>

namespace datagen::starter {

// In the order of the game's gauge table.
std::vector<Painting> paint_gauges();

// The game draws the unlit lamp only once after it was lit, so the dashboard holds a copy.
Painting paint_homing_light(bool lit);

} // namespace datagen::starter
