// The flat, animated things: explosions, glowing shots, powerups and hostages.
#pragma once

#include "datagen/art/painting.h"
#include "datagen/format/game_data.h"

namespace datagen::starter {

// Fills data.clips and data.powerups, and adds the animations that briefings show.
void add_sprites(GameData& data);

// A ball of light with a white core. `phase` runs from 0 to 1 as it flickers.
Painting paint_glow(Color color, int size, double phase = 0);

} // namespace datagen::starter
