// Font files.
#pragma once

#include "datagen/art/image.h"
#include "datagen/format/bytes.h"

#include <optional>

namespace datagen {

struct KerningPair {
    char first, second;
    int spacing; // from the left edge of the first to that of the second
};

struct FontInfo {
    int width = 0; // nominal; a character outside a proportional font takes half of it
    int baseline = 0;
    int first_char = ' ';
    bool proportional = true;
    // One for each character, all of one height, each with the gap that follows it. In a one-colour font any pixel
    // but 0 is ink.
    std::vector<Image> glyphs{};
    std::vector<KerningPair> kerning{};
    // Makes it a colour font, whose glyphs are in this palette and use TRANSPARENT.
    std::optional<Palette> palette{};
};

Bytes write_font(const FontInfo& font);

} // namespace datagen
