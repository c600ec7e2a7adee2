// The built-in mission: 27 levels and 3 secret ones, each generated from a line of a table and a seed.
#pragma once

#include "datagen/format/archive.h"
#include "datagen/format/level.h"

namespace datagen::starter {

constexpr int LAST_LEVEL = 27;
constexpr int LAST_SECRET_LEVEL = -3;

// Secret levels have negative numbers.
Level make_level(int number);

// Adds every level with its exit data.
void add_levels(Archive& archive);

} // namespace datagen::starter
