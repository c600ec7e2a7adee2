/*
 * Defines the 256-colour palette and converts paintings and colours into it. The palette is greys,
 * then ramps, then exact colours, built once on first use; searches, averages and picture files
 * all read that one table. A painting passes through to_image, which settles transparency and asks
 * nearest_color for the remaining pixels, and nearest_color remembers its answers between calls.
 * add_texture and add_sprite then wrap the image in a bitmap with flags and an average colour and
 * hand it to the game data.
 */
#include "datagen/starter/palette.h"

#include "datagen/format/picture.h"

#include <cmath>

namespace datagen::starter {

namespace {

// Palette components have six bits, so they run from 0 to 63.
constexpr int MAX_COMPONENT = 63;
constexpr int GREYS = 32, RAMP_LENGTH = 16;

// Each ramp climbs from near black to its hue and on to a highlight, so that lighting keeps the hue.
struct Ramp {
    uint32_t hue, highlight;
};
constexpr Ramp RAMPS[] = {
    {0xA89078, 0xF0E4D0}, // warm stone
    {0xB88448, 0xF8D8A0}, // sand
    {0xB05C3C, 0xF0B090}, // rust
    {0x7C9468, 0xD0E4B8}, // moss
    {0x7C90B0, 0xD0E0F8}, // steel
    {0x58B4D0, 0xC8F8FC}, // ice
    {0x8878A8, 0xDCD0F0}, // amethyst
    {0xF01810, 0xFCA898}, // red
    {0xF87C08, 0xFCD890}, // orange
    {0xE8D020, 0xFCFCB8}, // yellow
    {0x10E028, 0xB8FCB0}, // green
    {0x2850F8, 0xA8C8FC}, // blue
    {0xD040F0, 0xF8C8FC}, // violet
};

// The players' colours, and the pure ones that the displays ask for.
constexpr PaletteColor EXACT[] = {{30, 30, 46}, {54, 0, 0},   {0, 46, 0},  {60, 22, 62}, {62, 32, 0},
                                  {48, 34, 12}, {28, 42, 24}, {58, 58, 0}, {0, 63, 0},   {0, 31, 0},
                                  {0, 63, 63},  {62, 18, 2},  {63, 44, 6}, {63, 63, 63}};
// 32 greys, 13 ramps of 16 and 14 exact colours make 254, which fills the palette right up to the
// first transparent index. Adding a ramp or colour means removing as many entries elsewhere.
static_assert(GREYS + std::size(RAMPS) * RAMP_LENGTH + std::size(EXACT) == SUPER_TRANSPARENT);

uint8_t component(double value) { return static_cast<uint8_t>(std::lround(saturate(value) * MAX_COMPONENT)); }

// Step 0 is about 0.09 of the hue, since (1.5 / 13.5) ^ 1.1 is 0.089; step 12 is the hue itself;
// steps 13 to 15 go a third, two thirds and all the way to the highlight.
Color ramp_color(const Ramp& ramp, int step) {
    constexpr int HUE_STEP = 12;
    if (step <= HUE_STEP)
        return rgb(ramp.hue) * std::pow((step + 1.5) / (HUE_STEP + 1.5), 1.1);
    return mix(rgb(ramp.hue), rgb(ramp.highlight), (step - HUE_STEP) / (RAMP_LENGTH - 1.0 - HUE_STEP));
}

// Squared distance with green weighted most and blue least. The strict comparison lets the lowest
// index win a tie, and stopping before SUPER_TRANSPARENT keeps the transparent indices out of the
// result.
uint8_t search(int r, int g, int b) {
    const Palette& palette = game_palette();
    int best = 0, best_distance = INT32_MAX;
    for (int index = 0; index < SUPER_TRANSPARENT; ++index) {
        const int dr = palette[index].r - r, dg = palette[index].g - g, db = palette[index].b - b;
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < best_distance) {
            best = index;
            best_distance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

// From just over 0 to just under 1.
double dither_threshold(int x, int y) {
    // An ordered 4 by 4 pattern that repeats across the picture; adding 0.5 puts the thresholds
    // between 0.03125 and 0.96875.
    constexpr int ORDER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (ORDER[y % 4][x % 4] + 0.5) / 16;
}

PigBitmap describe(const std::string& name, const Image& image, int frame) {
    PigBitmap bitmap{.name = name, .frame = frame, .width = image.width, .height = image.height};
    Color sum = BLACK;
    int opaque = 0;
    for (const uint8_t pixel : image.pixels) {
        if (pixel == TRANSPARENT) {
            bitmap.flags |= PigBitmap::TRANSPARENT;
        } else if (pixel == SUPER_TRANSPARENT) {
            bitmap.flags |= PigBitmap::SUPER_TRANSPARENT;
        } else {
            sum = sum + color_of(pixel);
            ++opaque;
        }
    }
    // Transparent pixels don't count. With no opaque pixel the divisor is 1 and the average is
    // that of black.
    bitmap.average_color = nearest_color(sum * (1.0 / std::max(opaque, 1)));
    return bitmap;
}

} // namespace

const Palette& game_palette() {
    static const Palette palette = [] {
        Palette colors{};
        auto next = colors.begin();
        // Steps of two, so the greys end at 62; pure white comes from EXACT.
        for (uint8_t grey = 0; grey < 2 * GREYS; grey += 2)
            *next++ = {grey, grey, grey};
        for (const Ramp& ramp : RAMPS)
            for (int step = 0; step < RAMP_LENGTH; ++step) {
                const Color color = ramp_color(ramp, step);
                *next++ = {component(color.r), component(color.g), component(color.b)};
            }
        std::copy(std::begin(EXACT), std::end(EXACT), next);
        return colors;
    }();
    return palette;
}

uint8_t nearest_color(Color color) {
    // One entry for each of the 2^18 six-bit colours. TRANSPARENT can mark an entry as not yet
    // searched because search doesn't return it.
    static std::vector<uint8_t> known(1 << 18, TRANSPARENT);
    const int r = component(color.r), g = component(color.g), b = component(color.b);
    uint8_t& index = known[r << 12 | g << 6 | b];
    if (index == TRANSPARENT)
        index = search(r, g, b);
    return index;
}

Color color_of(uint8_t index) {
    const auto [r, g, b] = game_palette()[index];
    return Color{1.0 * r, 1.0 * g, 1.0 * b} * (1.0 / MAX_COMPONENT);
}

Image to_image(const Painting& painting, Dither dither) {
    constexpr double SPREAD = 0.05; // about one step of a ramp
    Image image(painting.width(), painting.height());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Color color = painting.at(x, y);
            // Without dithering the threshold of 0.5 also makes the colour offset below zero. With
            // it, the offset stays within about 0.023 either way.
            const double threshold = dither == Dither::ordered ? dither_threshold(x, y) : 0.5;
            // A negative alpha is the painting's way to ask for SUPER_TRANSPARENT. Thresholds are
            // above zero, so an alpha of exactly 0 gives TRANSPARENT.
            if (color.alpha < threshold)
                image.at(x, y) = color.alpha < 0 ? SUPER_TRANSPARENT : TRANSPARENT;
            else
                image.at(x, y) = nearest_color(color + WHITE * ((threshold - 0.5) * SPREAD));
        }
    return image;
}

int add_texture(GameData& data, const std::string& name, const Image& image, int frame) {
    PigBitmap bitmap = describe(name, image, frame);
    bitmap.data.append(image.pixels);
    return data.add_bitmap(std::move(bitmap));
}

int add_sprite(GameData& data, const std::string& name, const Image& image, int frame) {
    const std::optional<Bytes> encoded = write_rle(image);
    // An image that write_rle declines is stored as plain pixels, without the RLE flag.
    if (!encoded)
        return add_texture(data, name, image, frame);
    PigBitmap bitmap = describe(name, image, frame);
    bitmap.flags |= PigBitmap::RLE;
    bitmap.data = *encoded;
    return data.add_bitmap(std::move(bitmap));
}

} // namespace datagen::starter
