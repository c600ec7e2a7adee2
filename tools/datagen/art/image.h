// A picture of palette indices, as the file writers take it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace datagen {

constexpr uint8_t TRANSPARENT = 255;
constexpr uint8_t SUPER_TRANSPARENT = 254; // in an overlay: cuts through the texture below as well

// Components run from 0 to 63.
struct PaletteColor {
    uint8_t r, g, b;
};
using Palette = std::array<PaletteColor, 256>;

struct Image {
    Image() = default;
    Image(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

    uint8_t& at(int x, int y) { return pixels[y * width + x]; }
    uint8_t at(int x, int y) const { return pixels[y * width + x]; }

    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // row by row
};

} // namespace datagen
