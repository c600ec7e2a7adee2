// Everything that a side of the mine can show: textures, their animated effects, and doors.
#pragma once

#include "datagen/art/painting.h"
#include "datagen/format/game_data.h"
#include "datagen/starter/catalog.h"

namespace datagen::starter {

// Fills data.textures, data.effects and data.wall_clips.
void add_walls(GameData& data);

// `progress` runs from 0, closed or whole, to 1.
Painting paint_wall_clip(WallClip clip, double progress);

} // namespace datagen::starter
