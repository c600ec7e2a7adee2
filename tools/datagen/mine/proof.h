// Checks a finished level from its data alone, knowing nothing of how it was made: it fits the game's tables, and a
// ship can collect the keys and hostages, reach the reactor and get out in time.
#pragma once

#include "datagen/format/level.h"

#include <string>

namespace datagen {

// What is wrong with the level; empty when nothing is.
std::string find_flaw(const Level& level);

} // namespace datagen
