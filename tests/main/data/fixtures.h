// What the tests of the loaders share.
#pragma once

#include "datagen/art/image.h"
#include "graphics2d/bitmap.h"
#include "support/mine_fixture.h"
#include "support/process.h"

#include <algorithm>
#include <gtest/gtest.h>

void set_options(std::vector<const char*> options);

// Every pixel differs from its neighbours, or with `run` from every so many.
datagen::Image patterned_image(int width, int height, int seed, int run = 1);
datagen::PigBitmap plain_bitmap(const std::string& name, const datagen::Image& image);
datagen::PigBitmap rle_bitmap(const std::string& name, const datagen::Image& image);

// The decoded pixels of a bitmap that is in memory.
std::vector<uint8_t> pixels_of(const raster_bitmap& bitmap);
bool is_resident(int bitmap);

// A textured square with two flat ones on joints. As stored, its second list is not aligned.
datagen::ModelInfo jointed_model();

int32_t int_at(const datagen::Bytes& bytes, size_t offset);
