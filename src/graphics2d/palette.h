// The game palette with its fade table, the search for the closest colour, and the palette on display.
#pragma once

#include <array>
#include <cstdint>

struct raster_bitmap;

constexpr int PALETTE_COLORS = 256;
constexpr int MAX_COLOR_COMPONENT = 63;
constexpr int MAX_GAMMA = 16;
constexpr int GR_FADE_LEVELS = 34; // row 0 is black, row 31 full light
constexpr int GR_FADE_STEPS = 32;  // the length of every fade in the game

using Palette = std::array<uint8_t, PALETTE_COLORS * 3>; // red, green, blue; each 0..63
using ColorMap = std::array<uint8_t, PALETTE_COLORS>;

// ---- The game palette

extern Palette gr_palette;
extern std::array<uint8_t, GR_FADE_LEVELS * PALETTE_COLORS> gr_fade_table;

inline const uint8_t* gr_fade_row(int level) { return gr_fade_table.data() + level * PALETTE_COLORS; }

// Reads gr_palette and gr_fade_table. The display keeps its colours until the next load or fade.
void gr_use_palette_table(const char* filename);

// ---- Colour search. The two transparent colours are never the answer.

// Once the cache is full a miss draws a random number, so calls can shift the game's random sequence.
int gr_find_closest_color(int red, int green, int blue);
int gr_find_closest_color_15bpp(int rgb);
int gr_find_closest_color_current(int red, int green, int blue); // in gr_current_pal, uncached
void init_computed_colors();                                     // forgets the cached answers

// For each colour of the game palette, the closest to that colour tinted by the offsets.
ColorMap gr_make_cthru_table(int red, int green, int blue);
// For each colour of another palette, the closest in the game palette.
ColorMap build_colormap_good(const Palette& palette);

// Moves a picture from its own palette to the game's. The two given indices (-1: none) become the transparent
// colours, and set the bitmap's flag if they occur.
void gr_remap_bitmap_good(raster_bitmap& bitmap, const Palette& palette, int transparent, int super_transparent);
inline void gr_remap_bitmap(raster_bitmap& bitmap, const Palette& palette, int transparent, int super_transparent) {
    gr_remap_bitmap_good(bitmap, palette, transparent, super_transparent);
}

// ---- The display

extern Palette gr_current_pal; // the palette last loaded or faded
extern bool gr_palette_faded_out;

int gr_palette_get_gamma();
void gr_palette_set_gamma(int gamma); // clamped to 0..MAX_GAMMA

void gr_palette_load(const Palette& palette);
void gr_palette_read(Palette& palette);
void gr_palette_clear();
void gr_palette_step_up(int red, int green, int blue); // shows gr_palette tinted

// A fade is `steps` palette loads in a row; no key cuts it short. 0, or -1 if the display has no palette.
int gr_palette_fade_out(const Palette& palette = gr_current_pal, int steps = GR_FADE_STEPS);
int gr_palette_fade_in(const Palette& palette, int steps = GR_FADE_STEPS);
