/*
 * Builds the input that the loader tests feed in and reads back what the loaders made of it.
 * Patterned images become plain or run-length encoded bitmaps, and pixels_of turns either kind
 * back into plain bytes, so a test can compare both ends. The jointed model carries its code
 * together with the submodel offsets that the assembler reported.
 */
#include "fixtures.h"

#include "core/args.h"
#include "core/byte_stream.h"
#include "datagen/format/model_code.h"
#include "datagen/format/picture.h"
#include "graphics2d/rle.h"
#include "main/data/piggy.h"
#include "support/test_screen.h"

using namespace datagen;

void set_options(std::vector<const char*> options) {
    options.insert(options.begin(), "korvane");
    InitArgs(static_cast<int>(options.size()), options.data());
}

// With run = 4 the columns 0 to 3 share a value and column 4 is 7 higher. The remainder keeps
// values within 0 to 250, and run must not be 0 because x is divided by it.
Image patterned_image(int width, int height, int seed, int run) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = static_cast<uint8_t>((x / run * 7 + y * 13 + seed) % 251);
    return image;
}

PigBitmap plain_bitmap(const std::string& name, const Image& image) {
    return {.name = name, .width = image.width, .height = image.height, .data = Bytes().append(image.pixels)};
}

PigBitmap rle_bitmap(const std::string& name, const Image& image) {
    return {.name = name,
            .width = image.width,
            .height = image.height,
            .flags = PigBitmap::RLE,
            .data = write_rle(image).value()};
}

std::vector<uint8_t> pixels_of(const raster_bitmap& bitmap) {
    // A plain bitmap is copied as one block, which takes its rows to lie w bytes apart with no
    // gap.
    if (!(bitmap.flags & BMF_RLE))
        return {bitmap.data, bitmap.data + bitmap.w * bitmap.h};
    std::vector<uint8_t> pixels(bitmap.w * bitmap.h);
    RleRows rows(bitmap);
    for (int y = 0; y < bitmap.h; ++y)
        gr_rle_decode(rows.seek(y), &pixels[y * bitmap.w]);
    return pixels;
}

bool is_resident(int bitmap) { return !(GameBitmaps[bitmap].flags & BMF_PAGED_OUT); }

ModelInfo jointed_model() {
    const std::vector<Vec3> square{{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}};
    // A limb numbers its points from first, so the three lists use 0 to 3, 4 to 7 and 8 to 11 and
    // none overwrites the points of another.
    const auto limb = [&](int first, int color) {
        const ModelFace face = face_of(square, {first, first + 1, first + 2, first + 3}, first);
        return ModelList().points(square, first).flat_polygon(face, color);
    };
    const ModelCode code =
        ModelList()
            .points(square)
            .textured_polygon(face_of(square, {0, 1, 2, 3}), 0, {{1, 0}, {1, 1}, {0, 1}, {0, 0}})
            .call(1, {3, 0, 0}, limb(4, test_color(HUE_RED)).call(2, {0, 3, 0}, limb(8, test_color(HUE_BLUE))))
            .assemble();
    return {.code = code.bytes,
            .submodels = {{},
                          {.code_offset = code.submodel_offsets[1], .parent = 0, .offset = {3, 0, 0}},
                          {.code_offset = code.submodel_offsets[2], .parent = 1, .offset = {0, 3, 0}}},
            .radius = 5,
            .textures = {0}};
}

int32_t int_at(const Bytes& bytes, size_t offset) {
    return ByteReader(std::span(bytes).subspan(offset)).read<int32_t>();
}
