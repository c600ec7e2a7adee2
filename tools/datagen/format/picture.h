// Palette files, run-length bitmaps, and PCX and IFF pictures.
#pragma once

#include "datagen/art/image.h"
#include "datagen/format/bytes.h"

#include <optional>

namespace datagen {

// For each light level, what every colour looks like in it. Level 0 is black and 31 full light.
using FadeTable = std::array<std::array<uint8_t, 256>, 34>;

// Never one of the two transparent colours. Components run from 0 to 63.
uint8_t closest_color(const Palette& palette, double r, double g, double b);
// Scales each colour evenly with the level. From full light on, every colour stays itself.
FadeTable linear_fade_table(const Palette& palette);

Bytes write_palette(const Palette& palette, const FadeTable& fades);

// Nothing when a row or the whole block would be longer than the game allows: store the image plain then.
std::optional<Bytes> write_rle(const Image& image);

Bytes write_pcx(const Image& image, const Palette& palette);

struct IffOptions {
    bool planar = false; // ILBM with eight planes instead of PBM
    bool compressed = true;
    bool mask_plane = false;
    int transparent_color = -1;
};
Bytes write_iff(const Image& image, const Palette& palette, IffOptions options = {});

} // namespace datagen
