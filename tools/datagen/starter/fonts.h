// The game's ten fonts, drawn from the glyph sources in assets/fonts.
#pragma once

#include "datagen/format/archive.h"

namespace datagen::starter {

void add_fonts(Archive& archive);

} // namespace datagen::starter
