/*
 * Holds the game palette and its fade table, and maps arbitrary colours to the nearest palette
 * entry. gr_find_closest_color keeps recent answers in a small cache in front of the linear
 * search_palette. The colour maps are built with one such lookup for each of their entries, and
 * gr_remap_bitmap_good then applies a map to a bitmap's pixels in place.
 */
#include "graphics2d/palette.h"

#include "core/byte_stream.h"
#include "core/cfile.h"
#include "core/error.h"
#include "core/random.h"
#include "graphics2d/bitmap.h"

#include <algorithm>
#include <climits>

Palette gr_palette;
alignas(PALETTE_COLORS) std::array<uint8_t, GR_FADE_LEVELS * PALETTE_COLORS> gr_fade_table; // see texmap/pen.h

namespace {

constexpr int MAX_COMPUTED_COLORS = 32;
constexpr int SETTLED_COLORS = 5; // a hit further back moves one place to the front

struct ComputedColor {
    // Outside the 0..63 range of palette components.
    static constexpr uint8_t FORGOTTEN = 255; // as red

    uint8_t red, green, blue, index;
};

std::array<ComputedColor, MAX_COMPUTED_COLORS> Computed_colors;
int Num_computed_colors = 0;

void add_computed_color(int red, int green, int blue, int index) {
    // Fills the slots in order, then overwrites a random one.
    const int slot =
        Num_computed_colors < MAX_COMPUTED_COLORS ? Num_computed_colors++ : kv_rand_below(MAX_COMPUTED_COLORS);
    Computed_colors[slot] = {uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(index)};
}

int search_palette(const Palette& palette, int red, int green, int blue) {
    int best = 0, best_distance = INT_MAX;
    const uint8_t* color = palette.data();
    // Ends before the super-transparent index and stops early at an exact match. On a tie the
    // lower index wins, because only a smaller distance replaces the best.
    for (int i = 0; i < SUPER_TRANSPARENCY_COLOR && best_distance > 0; ++i, color += 3) {
        const int r = red - color[0], g = green - color[1], b = blue - color[2];
        if (const int distance = r * r + g * g + b * b; distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace

void gr_use_palette_table(const char* filename) {
    const auto file = cfload(filename);
    if (!file)
        Error("Can't open palette file <%s>", filename);
    if (file->size() < gr_palette.size() + gr_fade_table.size())
        Error("Palette file <%s> is cut short", filename);
    ByteReader{*file}(gr_palette, gr_fade_table);
    // Maps the transparent colour to itself at every light level, so that shading does not turn it
    // into a visible one.
    for (int level = 0; level < GR_FADE_LEVELS; ++level)
        gr_fade_table[level * PALETTE_COLORS + TRANSPARENCY_COLOR] = TRANSPARENCY_COLOR;
}

// Cached answers are indices into gr_palette as it was when they were found. The count is kept, so
// a full cache stays full and misses go on replacing random slots.
void init_computed_colors() {
    for (ComputedColor& entry : Computed_colors)
        entry.red = ComputedColor::FORGOTTEN;
}

int gr_find_closest_color(int red, int green, int blue) {
    for (int i = 0; i < Num_computed_colors; ++i) {
        // A copy, because the swap below puts another colour in this slot before the index is
        // returned.
        const ComputedColor entry = Computed_colors[i];
        if (entry.red == red && entry.green == green && entry.blue == blue && red != ComputedColor::FORGOTTEN) {
            if (i >= SETTLED_COLORS)
                std::swap(Computed_colors[i], Computed_colors[i - 1]);
            return entry.index;
        }
    }
    const int index = search_palette(gr_palette, red, green, blue);
    add_computed_color(red, green, blue, index);
    return index;
}

int gr_find_closest_color_15bpp(int rgb) {
    // Doubles five bits to the palette's six-bit range: 0x7C00 gives red 62, with green and blue
    // 0.
    const auto component = [rgb](int shift) { return (rgb >> shift & 0x1f) * 2; };
    return gr_find_closest_color(component(10), component(5), component(0));
}

int gr_find_closest_color_current(int red, int green, int blue) {
    return search_palette(gr_current_pal, red, green, blue);
}

ColorMap build_colormap_good(const Palette& palette) {
    ColorMap map;
    for (int i = 0; i < PALETTE_COLORS; ++i)
        map[i] = uint8_t(gr_find_closest_color(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
    return map;
}

ColorMap gr_make_cthru_table(int red, int green, int blue) {
    const int tint[] = {red, green, blue};
    Palette tinted;
    for (size_t i = 0; i < tinted.size(); ++i)
        tinted[i] = std::min<uint8_t>(uint8_t(gr_palette[i] + tint[i % 3]), MAX_COLOR_COMPONENT);
    return build_colormap_good(tinted);
}

void gr_remap_bitmap_good(raster_bitmap& bitmap, const Palette& palette, int transparent, int super_transparent) {
    ColorMap map = build_colormap_good(palette);
    // An index of -1 turns into a huge unsigned number and is skipped. The transparent colour is
    // set second, so it wins if both indices are the same.
    if (unsigned(super_transparent) < map.size())
        map[super_transparent] = SUPER_TRANSPARENCY_COLOR;
    if (unsigned(transparent) < map.size())
        map[transparent] = TRANSPARENCY_COLOR;

    uint8_t found = 0;
    for (int y = 0; y < bitmap.h; ++y) {
        for (uint8_t& pixel : std::span(bitmap.row(y), size_t(bitmap.w))) {
            // Compares the pixel before it is remapped, since both indices refer to the picture's
            // own palette.
            found |=
                (pixel == transparent ? BMF_TRANSPARENT : 0) | (pixel == super_transparent ? BMF_SUPER_TRANSPARENT : 0);
            pixel = map[pixel];
        }
    }
    // Flags are only added; those already set stay.
    bitmap.flags |= found;
}
