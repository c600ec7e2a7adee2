/*
 * Checks how pixels are packed, copied, scaled, cached and merged. Most tests build an Image with
 * a known pattern, turn it into a bitmap, run one routine and compare the result with pixels
 * worked out by a plain loop or written by hand. Tests that draw open a test screen first and then
 * put a GuardedCanvas on it, which receives the drawing and can tell whether anything was written
 * around it. Source bitmaps mostly come from exact_bitmap, so that reading too far shows up as
 * well as writing too far.
 */
#include "datagen/format/picture.h"
#include "graphics2d/blit.h"
#include "graphics2d/merge.h"
#include "graphics2d/rle.h"
#include "graphics2d/scale.h"
#include "graphics2d/texture_cache.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace {

using datagen::Bytes;
using datagen::Image;
using Pixels = std::vector<uint8_t>;

// Runs of all lengths, in colours on both sides of the run codes, with holes.
Image patchwork(int width, int height) {
    // The width is the seed, so a given size gives the same picture in each run.
    std::mt19937 random(width);
    Image image(width, height);
    for (size_t at = 0; at < image.pixels.size();) {
        // About a quarter of the runs are holes; the rest take a colour from 1 to 250.
        const uint8_t color = random() % 4 ? 1 + random() % 250 : TRANSPARENCY_COLOR;
        // Two runs in three are single pixels, the others 0 to 44 long. A length of 0 adds nothing
        // and the outer loop draws again. Runs go on across row ends, and those over 31 need more
        // than one run code.
        for (int run = random() % 3 ? 1 : random() % 45; run > 0 && at < image.pixels.size(); --run)
            image.pixels[at++] = color;
    }
    return image;
}

// In memory of the exact size, so that the sanitizer sees any read past the end.
OwnedBitmap exact_bitmap(const Image& image, bool rle) {
    // The value() call throws if the picture cannot be encoded, so a test that asks for RLE never
    // goes on with a plain bitmap.
    const Pixels data = rle ? datagen::write_rle(image).value() : image.pixels;
    OwnedBitmap bitmap;
    gr_init_bitmap(bitmap, BM_INDEX8, 0, 0, image.width, image.height, image.width, gr_alloc_pixels(data.size()));
    std::ranges::copy(data, bitmap.data);
    bitmap.flags = rle ? BMF_RLE : 0;
    return bitmap;
}

// Numbers the pixels from 1 and wraps from 255 to 0. Neighbours always differ, so there is nothing
// for run-length encoding to gain.
Image counting(int width, int height) {
    Image image(width, height);
    std::iota(image.pixels.begin(), image.pixels.end(), 1);
    return image;
}

TEST(Rle, EncodesRows) {
    // A run code is 0xE0 plus the length, and 0xE0 alone ends the row. Three 1s become 0xE3, 1. A
    // single 0xF0 would look like a code itself, so it is written as a run of one, while 5 stands
    // as it is. The longest run is 31 (0xFF), so 32 equal pixels leave one plain pixel over and 33
    // leave a run of two.
    const std::pair<Pixels, Pixels> cases[] = {
        {{1, 1, 1, 0xF0, 5}, {0xE3, 1, 0xE1, 0xF0, 5, 0xE0}},
        {Pixels(31, 7), {0xFF, 7, 0xE0}},
        {Pixels(32, 7), {0xFF, 7, 7, 0xE0}},
        {Pixels(33, 7), {0xFF, 7, 0xE2, 7, 0xE0}},
    };
    for (const auto& [row, expected] : cases) {
        // The buffer has exactly the size that gr_rle_getsize announces, so the two functions have
        // to agree to the byte.
        Pixels encoded(gr_rle_getsize(int(row.size()), row.data()));
        gr_rle_encode(int(row.size()), row.data(), encoded.data());
        EXPECT_EQ(encoded, expected);
    }
}

TEST(Rle, CompressesInPlaceOnlyWhatFits) {
    const Image image = patchwork(90, 30);
    OwnedBitmap bitmap = bitmap_of(image);
    ASSERT_TRUE(gr_bitmap_rle_compress(bitmap));
    // The block starts with its own size, low byte first. Only that many bytes are compared,
    // because the bitmap's memory still has the length of the plain picture.
    EXPECT_TRUE(
        std::ranges::equal(*datagen::write_rle(image), std::span(bitmap.data, bitmap.data[0] | bitmap.data[1] << 8)));

    // Each picture fails for its own reason. The 2 by 2 one is smaller than the size field and row
    // table alone, and the counting one has no runs. A row of 4000 equal pixels takes 129 full
    // runs, one pixel and the end code, 260 bytes, which a one-byte row length cannot hold. A
    // refused bitmap must keep its pixels.
    for (const Image& awkward : {Image(2, 2, 1), counting(200, 3), Image(4000, 2, 1)}) {
        OwnedBitmap plain = bitmap_of(awkward);
        EXPECT_FALSE(gr_bitmap_rle_compress(plain));
        EXPECT_EQ(image_of(plain).pixels, awkward.pixels);
    }
}

TEST(Rle, RefusesDamagedBlocks) {
    // A block is a four-byte size that counts itself, one length byte for each row, then the rows.
    // In the good block that is 4 + 2 + 3 + 2 = 11. Its second row has one pixel out of four, so a
    // short row is valid.
    const auto block = [](int size, Pixels rest) { return Bytes().u32(size).append(rest); };
    EXPECT_TRUE(gr_rle_block_is_valid(block(11, {3, 2, 0xE4, 9, 0xE0, 5, 0xE0}), 4, 2));
    for (const Bytes& bad : {
             Bytes{5, 0}, block(5, {3, 2, 0xE4, 9, 0xE0, 5, 0xE0}), // no room for the row table
             block(12, {3, 2, 0xE4, 9, 0xE0, 5, 0xE0}),             // longer than the data
             block(11, {3, 3, 0xE4, 9, 0xE0, 5, 0xE0}),             // a row leaves the block
             block(11, {3, 2, 0xE5, 9, 0xE0, 5, 0xE0}),             // too many pixels
             block(11, {3, 2, 0xE4, 9, 0xE0, 0xE1, 0xE0}),          // what looks like the end is a run's colour
         })
        EXPECT_FALSE(gr_rle_block_is_valid(bad, 4, 2));
}

TEST(Blit, PlainAndRleSpritesAreClippedAlikeAtEveryEdge) {
    open_test_screen(64, 64);
    const Image sprite = patchwork(50, 20);
    for (const int variant : {0, 1, 2, 3}) {
        // Bit 0 of the variant chooses RLE and bit 1 the masked copy, which gives all four
        // combinations.
        const bool rle = variant & 1, masked = variant & 2;
        const OwnedBitmap bitmap = exact_bitmap(sprite, rle);
        // The sprite is 50 by 20 and the canvas 40 by 30. At (-49, -19) and (39, 29) a single
        // corner pixel remains; at -50, 40 and row 30 the sprite lies just outside.
        for (auto [left, top] : {std::pair{-3, 2}, {-49, -19}, {-50, 0}, {17, 25}, {39, 29}, {40, 5}, {0, 30}}) {
            const GuardedCanvas canvas(40, 30);
            (masked ? gr_bitmapm : gr_bitmap)(left, top, bitmap);
            Image expected(40, 30);
            // Works out each canvas pixel from the sprite. A plain copy brings the transparent
            // colour along, while a masked one leaves the 0 that was there.
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    if (bitmap.contains(x - left, y - top) && !(masked && sprite.at(x - left, y - top) == 255))
                        expected.at(x, y) = sprite.at(x - left, y - top);
            EXPECT_EQ(image_of(canvas.bitmap()).pixels, expected.pixels) << variant << ": " << left << ", " << top;
            EXPECT_TRUE(canvas.guard_is_intact());
        }
    }
}

// In the first case two pixels fall off the left, so the copy starts at source pixel 3, yet still
// writes five pixels, 3 to 7, rather than three. In the fourth, a source start of -3 moves the
// destination from 6 to 9, past the end of the 8 pixels, so nothing is copied. A negative width
// copies nothing either.
TEST(Blit, BetweenBitmapsMakesUpForWhatIsCutOffAtTheStart) {
    const OwnedBitmap source = exact_bitmap(counting(10, 1), false);
    const struct {
        int width, dx, sx;
        Pixels expected;
    } cases[] = {{5, -2, 0, {3, 4, 5, 6, 7, 0, 0, 0}},
                 {9, 6, 0, {0, 0, 0, 0, 0, 0, 1, 2}},
                 {9, 0, 7, {8, 9, 10, 0, 0, 0, 0, 0}},
                 {9, 6, -3, Pixels(8)},
                 {-1, 0, 0, Pixels(8)}};
    for (const auto& [width, dx, sx, expected] : cases) {
        const OwnedBitmap dest = exact_bitmap(Image(8, 1), false);
        gr_bm_bitblt(width, 1, dx, 0, sx, 0, source, dest);
        EXPECT_EQ(image_of(dest).pixels, expected);
    }
}

TEST(Blit, MaskedCopiesFadeByDestinationRow) {
    open_test_screen();
    const uint8_t levels[] = {0, 5, 10, 15};
    gr_bitblt_fade_table = levels;
    // Drawn from row -1, the sprite's last row lands on row 2. The masked copy shows level 10, the
    // entry for destination row 2, and not 15, the entry for source row 3. The plain copy ignores
    // the table.
    const OwnedBitmap red = bitmap_of(Image(1, 4, test_color(HUE_RED)));
    gr_bitmapm(0, -1, red);
    gr_bitmap(1, 0, red);
    EXPECT_EQ(screen_pixel(0, 2), test_color(HUE_RED, 10));
    EXPECT_EQ(screen_pixel(1, 2), test_color(HUE_RED));
}

TEST(Stretch, SpreadsTheRemainder) {
    // Seven columns from three are shared out as 2, 2 and 3, and three rows from two as 1 and 2,
    // so the later ones get the extra. The empty source comes last and must leave the smaller
    // bitmap as it was.
    const OwnedBitmap source = exact_bitmap(counting(3, 2), false);
    const OwnedBitmap larger = exact_bitmap(Image(7, 3), false), smaller = exact_bitmap(Image(2, 1), false);
    gr_bitmap_scale_to(source, larger);
    gr_bitmap_scale_to(source, smaller);
    gr_bitmap_scale_to(raster_bitmap{}, smaller);
    EXPECT_EQ(image_of(larger).pixels, (Pixels{1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 6, 4, 4, 5, 5, 6, 6, 6}));
    EXPECT_EQ(image_of(smaller).pixels, (Pixels{5, 6}));
}

TEST(Sprites, AreMagnifiedInRunsAndReducedBySampling) {
    open_test_screen();
    // Scales a one-row sprite so that it covers columns 0 to right, both included: a right of 6
    // fills seven pixels. The row is copied out before the canvas goes away.
    const auto first_row = [](int source_width, int right) {
        const GuardedCanvas canvas(10, 2);
        scale_bitmap(exact_bitmap(counting(source_width, 1), false), {0, 0}, {i2f(right), 1_fx});
        return Pixels(canvas.bitmap().data, canvas.bitmap().data + 10);
    };
    EXPECT_EQ(first_row(4, 9), (Pixels{1, 1, 2, 2, 2, 3, 3, 3, 4, 4}));
    EXPECT_EQ(first_row(4, 6), (Pixels{1, 2, 2, 3, 3, 4, 4, 0, 0, 0}));
    EXPECT_EQ(first_row(9, 4), (Pixels{1, 3, 5, 7, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(first_row(2, 9), Pixels(10)); // a single step is not magnified
}

TEST(Sprites, ShowTheirTransparentColorOnlyWhenPlainAndReduced) {
    open_test_screen();
    // The sprite is 64 wide, so 32 reduces it and 128 magnifies it. The canvas is large enough to
    // hold either size whole.
    for (auto [rle, size, shows] : {std::tuple{false, 32, true}, {true, 32, false}, {false, 128, false}}) {
        const GuardedCanvas canvas(200, 200);
        scale_bitmap(exact_bitmap(patchwork(64, 64), rle), {0, 0}, {i2f(size), i2f(size)});
        EXPECT_EQ(count_pixels(canvas.bitmap(), TRANSPARENCY_COLOR) > 0, shows);
    }
}

TEST(Sprites, StayInsideSourceAndCanvasFromAnywhere) {
    open_test_screen(100, 100);
    const GuardedCanvas canvas(80, 50);
    std::mt19937 random(2);
    // Shifting a random value by 0 to 13 bits gives coordinates of very different magnitudes, far
    // away as well as close to the canvas.
    const auto anywhere = [&] { return fix(random()) >> random() % 14; };
    const OwnedBitmap sprites[] = {exact_bitmap(patchwork(37, 21), false), exact_bitmap(patchwork(64, 64), true),
                                   exact_bitmap(Image(3000, 3, 5), true), exact_bitmap(Image(1, 1, 5), false)};
    // The two corners are drawn independently, so boxes that are turned round occur too. No
    // picture is compared; what counts is that nothing outside is touched.
    for (int i = 0; i < 20000; ++i)
        scale_bitmap(sprites[i % 4], {anywhere(), anywhere()}, {anywhere(), anywhere()});
    EXPECT_TRUE(canvas.guard_is_intact());
}

TEST(TextureCache, CropsOrPadsAnySizeToATexture) {
    // The sizes cover an exact fit, cropping both ways, padding both ways, and padding in width
    // with cropping in height.
    for (auto [width, height, rle] : {std::tuple{64, 64, true}, {100, 70, true}, {40, 20, true}, {30, 90, false}}) {
        const Image image = patchwork(width, height);
        const OwnedBitmap bitmap = exact_bitmap(image, rle);
        Image expected(64, 64, TRANSPARENCY_COLOR);
        for (int y = 0; y < std::min(height, 64); ++y)
            for (int x = 0; x < std::min(width, 64); ++x)
                expected.at(x, y) = image.at(x, y);
        // Emptying the cache makes sure that no texture kept from an earlier size answers for this
        // one.
        rle_cache_flush();
        EXPECT_EQ(image_of(gr_plain_texture(bitmap)).pixels, expected.pixels) << width;
    }
}

TEST(TextureCache, DropsTheLeastRecentlyUsed) {
    std::vector<OwnedBitmap> bitmaps;
    for (int i = 0; i <= 32; ++i)
        bitmaps.push_back(exact_bitmap(Image(64, 64, i), true));
    for (int i = 0; i < 32; ++i)
        rle_expand_texture(bitmaps[i]);
    // The cache holds 32 textures and is full here. Asking for 0 is a hit and makes 1 the oldest,
    // so 32 pushes out 1. Then 0 and 2 are still there, and only asking for 1 again adds a miss.
    for (auto [index, misses] : {std::pair{0, 32}, {32, 33}, {0, 33}, {2, 33}, {1, 34}}) {
        EXPECT_EQ(rle_expand_texture(bitmaps[index]).data[100], index);
        EXPECT_EQ(rle_misses, misses);
    }
}

TEST(Merge, TurnsTheOverlay) {
    const Image base(64, 64, 1);
    Image overlay(64, 64, TRANSPARENCY_COLOR);
    overlay.at(2, 0) = SUPER_TRANSPARENCY_COLOR;
    // A single pixel close to one corner tells all the turns apart. With 63 as the last index, (x,
    // y) moves to (y, 63 - x), (63 - x, 63 - y) and (63 - y, x), so (2, 0) lands on (0, 61), (61,
    // 63) and (63, 2).
    for (auto [merge, x, y] : {std::tuple{&gr_merge_textures, 2, 0},
                               {&gr_merge_textures_1, 0, 61},
                               {&gr_merge_textures_2, 61, 63},
                               {&gr_merge_textures_3, 63, 2}}) {
        Image merged(64, 64), expected = base;
        expected.at(x, y) = SUPER_TRANSPARENCY_COLOR;
        merge(base.pixels.data(), overlay.pixels.data(), merged.pixels.data());
        EXPECT_EQ(merged.pixels, expected.pixels);
    }
}

} // namespace
