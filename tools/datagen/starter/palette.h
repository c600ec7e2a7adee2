// The one palette of the starter data, and the way from full colour into it.
#pragma once

#include "datagen/art/image.h"
#include "datagen/art/painting.h"
#include "datagen/format/game_data.h"

namespace datagen::starter {

const Palette& game_palette();

// Never one of the two transparent indices.
uint8_t nearest_color(Color color);
Color color_of(uint8_t index);

// Smooth gradients want dithering; textures and small pictures are crisper without.
enum class Dither { none, ordered };

// A pixel that is less than half opaque becomes transparent; with dithering, in proportion to its alpha.
Image to_image(const Painting& painting, Dither dither = Dither::none);

// Each adds a bitmap with its flags and average colour, and returns its index.
int add_texture(GameData& data, const std::string& name, const Image& image, int frame = -1);
int add_sprite(GameData& data, const std::string& name, const Image& image, int frame = -1); // run-length encoded

} // namespace datagen::starter
