// The gauges and the cockpit pictures.
#pragma once

#include "datagen/format/game_data.h"

namespace datagen::starter {

// Fills data.gauges and data.cockpits.
void add_cockpit(GameData& data);

} // namespace datagen::starter
