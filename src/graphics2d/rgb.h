// A colour by its components, for code that names its colours and draws with whatever palette is loaded.
#pragma once

#include "graphics2d/palette.h"

struct Rgb {
    int r, g, b; // 0..63
};

inline int closest_color(Rgb color) { return gr_find_closest_color(color.r, color.g, color.b); }
