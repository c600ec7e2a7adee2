// Whether newly dug segments can stay: each must be a proper convex cell, and none may cut into another.
#pragma once

#include "datagen/format/level.h"

namespace datagen {

// How far the side's corners lie off its mean plane.
double warp_of(const Level& level, SideRef at);

bool is_well_formed(const Level& level, int segment);

// Whether the segments from `first` on are well formed and keep clear of every segment they share no vertex with.
bool new_segments_fit(const Level& level, int first);

} // namespace datagen
