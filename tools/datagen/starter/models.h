// The polygon models with their textures, the ship and the reactor.
#pragma once

#include "datagen/format/game_data.h"

namespace datagen::starter {

// Fills data.models, data.object_bitmaps, data.ship, data.reactor and the exit models.
void add_models(GameData& data);

} // namespace datagen::starter
