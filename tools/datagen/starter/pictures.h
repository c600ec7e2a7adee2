// The palette files and every picture that is a file of its own: titles, menus, briefings and the mines' outsides.
#pragma once

#include "datagen/format/archive.h"

namespace datagen::starter {

void add_pictures(Archive& archive);

} // namespace datagen::starter
