// The game's five fonts, chosen anew for every video mode. A change of mode frees the old ones, so select a font from
// Gamefonts before drawing and keep no pointer to it.
#pragma once

#include "graphics2d/font.h"
#include "graphics2d/host.h"

#include <array>

enum : int { GFONT_BIG, GFONT_MEDIUM_1, GFONT_MEDIUM_2, GFONT_MEDIUM_3, GFONT_SMALL, MAX_FONTS };

extern std::array<raster_font*, MAX_FONTS> Gamefonts;
extern bool Gamefont_installed;
extern bool fixedfont; // "-fixedfont"

void gamefont_init();
void gamefont_close();
const char* gamefont_curfontname(int slot);

// Offers a slot a font for screens of at least this size, replacing the one it had for that size.
void addfontconf(int slot, int width, int height, const char* filename);
