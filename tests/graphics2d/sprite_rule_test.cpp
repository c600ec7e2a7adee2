// Scaled sprites against a plain reading of the scaling rules: the clip to half a pixel inside the canvas, sampling
// when reducing, runs when magnifying, and the holes of run-length sprites, from every position and at every size.
#include "datagen/format/picture.h"
#include "graphics2d/scale.h"
#include "support/test_screen.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

using datagen::Image;
constexpr int WIDTH = 80, HEIGHT = 50;

// Runs of colours and holes, short enough to show every sampled pixel, long enough to encode smaller.
Image noise(int width, int height, std::mt19937& random) {
    Image image(width, height);
    for (size_t at = 0; at < image.pixels.size();) {
        // About one run in five is a hole. The colours stay within 1 to 250, so they cannot turn
        // into the transparent index by chance.
        const uint8_t color = random() % 5 ? uint8_t(1 + random() % 250) : TRANSPARENCY_COLOR;
        for (int run = 1 + random() % 6; run > 0 && at < image.pixels.size(); --run)
            image.pixels[at++] = color;
    }
    return image;
}

// Encoded data differs in length from width * height, so the allocation follows the data. An image
// that does not encode smaller has no encoded form and value() would throw, so callers check
// write_rle first.
OwnedBitmap bitmap_from(const Image& image, bool rle) {
    const std::vector<uint8_t> data = rle ? datagen::write_rle(image).value() : image.pixels;
    OwnedBitmap bitmap;
    gr_init_bitmap(bitmap, BM_INDEX8, 0, 0, image.width, image.height, image.width, gr_alloc_pixels(data.size()));
    std::ranges::copy(data, bitmap.data);
    bitmap.flags = rle ? BMF_RLE : 0;
    return bitmap;
}

// Each of the s + 1 source pixels from `first` on, in runs over d + 1 canvas pixels from `dest` on.
void slice(const uint8_t* first, int s, int d, uint8_t* dest) {
    // The first and last source pixels get about half a run, the ones between get whole or whole +
    // 1, and the error term spreads the remainder. For s = 3 and d = 10, whole is 3, rem is 1 and
    // error starts at -2; the runs are 2, 3, 4 and 2, which make the d + 1 = 11 canvas pixels.
    const int whole = d / s, rem = d % s, adjust_up = 2 * rem, adjust_down = 2 * s;
    int error = whole % 2 ? rem - s : rem - 2 * s;
    const auto run = [&](uint8_t color, int length) {
        for (int i = 0; i < length; ++i, ++dest)
            if (color != TRANSPARENCY_COLOR)
                *dest = color;
    };
    run(first[0], whole / 2 + 1 - (rem == 0 && whole % 2 == 0));
    for (int i = 1; i < s; ++i) {
        error += adjust_up;
        const bool longer = error > 0;
        if (longer)
            error -= adjust_down;
        run(first[i], whole + longer);
    }
    run(first[s], whole / 2 + 1);
}

void scale_by_rule(const Image& source, bool rle, fix x0, fix y0, fix x1, fix y1) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    // On a canvas 80 wide xmax is 79.5, so a clipped right edge falls in column 79, the last one.
    const fix xmax = (canvas.w << 16) - 0x8000, ymax = (canvas.h << 16) - 0x8000;
    if (x0 >= x1 || y0 >= y1 || x0 >= xmax || x1 < 0 || y0 >= ymax || y1 < 0)
        return;
    fix u_left = 0, u_right = (source.width - 1) << 16, v_top = 0, v_bottom = (source.height - 1) << 16;
    int left = x0 >> 16, top = y0 >> 16;
    // The part of the source left of the canvas is skipped in proportion: from x0 = -10 to x1 = 30
    // with u_right = 8, u_left becomes 10 * 8 / 40 = 2. This must come before the right clip,
    // which shortens u_right, and both need the unclipped x1.
    if (x0 < 0)
        u_left = fixmuldiv(-x0, u_right, x1 - x0), left = 0;
    if (x1 > xmax)
        u_right = fixmuldiv(xmax - x0, u_right, x1 - x0), x1 = xmax;
    if (y0 < 0)
        v_top = fixmuldiv(-y0, v_bottom, y1 - y0), top = 0;
    if (y1 > ymax)
        v_bottom = fixmuldiv(ymax - y0, v_bottom, y1 - y0), y1 = ymax;
    const int right = x1 >> 16, bottom = y1 >> 16;
    // Edges in the same column or row draw nothing, which also keeps the divisions by d and by
    // bottom - top from dividing by zero.
    if (left >= right || top >= bottom)
        return;

    const int s = (u_right >> 16) - (u_left >> 16), d = right - left;
    // The division rounds down, so after bottom - top steps v has not passed v_bottom and the row
    // stays inside the source.
    const fix dv = (v_bottom - v_top) / (bottom - top);
    fix v = v_top;
    for (int y = top; y <= bottom; ++y, v += dv) {
        const uint8_t* const row = &source.pixels[size_t((v >> 16) * source.width)];
        uint8_t* const dest = canvas.row(y);
        // Magnifying lays out runs, and slice leaves holes open even for plain sprites. Two source
        // columns stretched over more than one step, s = 1, draw nothing at all. Sampling below
        // handles s = 0 and reductions, and there a plain sprite does copy its transparent pixels.
        if (s > 0 && s < d) {
            if (s > 1)
                slice(row + (u_left >> 16), s, d, dest + left);
            continue;
        }
        const fix du = (u_right - u_left) / d;
        fix u = u_left;
        for (int x = left; x <= right; ++x, u += du)
            if (const uint8_t pixel = row[u >> 16]; !rle || pixel != TRANSPARENCY_COLOR)
                dest[x] = pixel;
    }
}

TEST(SpriteRule, ScaledSpritesFollowThePlainRuleFromAnywhere) {
    open_test_screen(160, 120);
    const GuardedCanvas canvas(WIDTH, HEIGHT);
    // The fixed seed and the plain remainder in between() give the same sprites and corners on
    // each run, so a failing case can be repeated.
    std::mt19937 random(41);
    const auto between = [&](int low, int high) { return low + int(random() % uint32_t(high - low + 1)); };
    const Image images[] = {noise(37, 21, random), noise(64, 64, random), noise(120, 3, random),
                            noise(1, 1, random),   noise(2, 9, random),   noise(9, 2, random)};
    const raster_bitmap& pixels = canvas.bitmap();
    for (int i = 0; i < 8'000; ++i) {
        const Image& image = images[i % 6];
        // Rounds of six alternate between plain and encoded, so images that can be encoded are
        // tried both ways.
        const bool rle = i / 6 % 2 && datagen::write_rle(image); // the smallest do not encode smaller
        const OwnedBitmap sprite = bitmap_from(image, rle);
        // Corners from well off the canvas to its edges; sizes from below a pixel to many canvases.
        const auto corner = [&](int size) { return between(-3 * size, 4 * size) << 14 | between(0, 1) * 0x3FFF; };
        const auto extent = [&] { return between(0, 3) ? between(0, 40 << 16) : between(0, 2000 << 16); };
        const fix x0 = corner(WIDTH), y0 = corner(HEIGHT), x1 = x0 + extent(), y1 = y0 + extent();

        std::vector<uint8_t> background(WIDTH * HEIGHT), expected, drawn;
        // Over a random background, a pixel drawn wrongly or left out is unlikely to match by
        // accident.
        std::ranges::generate(background, [&] { return uint8_t(random()); });
        const auto take = [&](std::vector<uint8_t>& into) {
            into.clear();
            for (int y = 0; y < HEIGHT; ++y)
                into.insert(into.end(), pixels.row(y), pixels.row(y) + WIDTH);
        };
        const auto restore = [&] {
            for (int y = 0; y < HEIGHT; ++y)
                std::copy_n(&background[y * WIDTH], WIDTH, pixels.row(y));
        };
        // Both drawings share one canvas, so the same background has to be put back before each of
        // them.
        restore();
        scale_by_rule(image, rle, x0, y0, x1, y1);
        take(expected);
        restore();
        scale_bitmap(sprite, {x0, y0}, {x1, y1});
        take(drawn);
        ASSERT_EQ(drawn, expected) << "sprite " << i % 6 << (rle ? " encoded" : " plain") << " from (" << x0 << ", "
                                   << y0 << ") to (" << x1 << ", " << y1 << ")";
    }
    EXPECT_TRUE(canvas.guard_is_intact());
}

} // namespace
