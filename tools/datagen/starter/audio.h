// The sound effects and the songs.
#pragma once

#include "datagen/format/archive.h"
#include "datagen/format/game_data.h"

namespace datagen::starter {

void add_sounds(GameData& data);
void add_songs(Archive& archive);

} // namespace datagen::starter
