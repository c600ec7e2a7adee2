// A mine that is hard on the geometry: a block of cubes whose corners are all pushed out of place.
#pragma once

#include "core/fix.h"

// Replaces the corridor's mine and objects. Cell (x, y, z) is segment x + size (y + size z), around 20 (x, y, z).
// `closed_share` in 100 of the inner sides are rock. No corner moves further than `twist` along an axis.
constexpr fix DEFAULT_LATTICE_TWIST = 3_fx;
void build_lattice(int size, int closed_share, unsigned seed, fix twist = DEFAULT_LATTICE_TWIST);
