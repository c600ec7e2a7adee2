/*
 * Opens a test screen, changes its mode, palette or bitmaps, and reads the outcome back. Palette
 * tests write a small file, load it and look at the levels in effect rather than at gr_palette, so
 * each gamma, tint and fade step builds on the state left by the one before. The colour search
 * tests depend on the cache and random seed that open_test_screen leaves.
 */
#include "core/args.h"
#include "core/random.h"
#include "datagen/format/picture.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "support/process.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

namespace {

using Levels = std::array<int, 3>;

Levels shown_color(int index) {
    Palette shown;
    gr_palette_read(shown);
    return {shown[3 * index], shown[3 * index + 1], shown[3 * index + 2]};
}

TEST(Screen, TheCanvasLiesInsideTheSurfaceInEveryMode) {
    open_test_screen();
    EXPECT_EQ(gr_init(0), -1);
    // The aspect is three quarters of width over height: 320x200 gives 0.75 * 1.6 = 1.2, and
    // 321x240 gives 1.003125, which is 65740 when cut to a fix.
    for (auto [width, height, aspect] : {std::tuple{640, 480, FIX_ONE}, {320, 200, 1.2_fx}, {321, 240, 65740}}) {
        gr_set_mode(make_screen_mode(width, height));
        gr_clear_canvas(7);
        gr_update();
        EXPECT_EQ(screen_pixel(width - 1, height - 1), 7);
        EXPECT_EQ(grd_curscreen->aspect, aspect);
        EXPECT_TRUE(gr_palette_faded_out);
    }
}

TEST(Screen, OptionsChooseTheWindowAndTheAspect) {
    Args = {"korvane", "-window", "-aspect16x9"};
    open_test_screen(640, 480);
    // A 16:9 picture in 640x480 pixels: 9 / 16 * 640 / 480 = 0.75.
    EXPECT_EQ(grd_curscreen->aspect, 0.75_fx);
    EXPECT_FALSE(gr_check_fullscreen());
    EXPECT_TRUE(gr_toggle_fullscreen());
    EXPECT_EQ(grd_curscreen->mode, 0u);
}

TEST(Screen, AnImpossibleModeIsFatal) {
    open_test_screen();
    EXPECT_TRUE(contains(fatal_error_of([] { gr_set_mode(make_screen_mode(40000, 200)); }), "set 40000x200x8 video"));
    EXPECT_TRUE(contains(fatal_error_of([] { gr_set_mode(make_screen_mode(320, 0)); }), "set 320x0x8 video"));
}

TEST(Palette, IsLoadedTintedAndFadedWithTheGamma) {
    open_test_screen();
    datagen::Palette colors{};
    colors[5] = {10, 20, 63};
    datagen::write_file("test.256", datagen::write_palette(colors, {}));
    gr_use_palette_table("test.256");
    EXPECT_EQ(gr_fade_row(12)[TRANSPARENCY_COLOR], TRANSPARENCY_COLOR);

    gr_palette_set_gamma(4);
    EXPECT_EQ(shown_color(5), (Levels{14, 24, 63}));
    // Level, tint and gamma are summed before the limits apply: blue is 63 - 30 + 4 = 37, while
    // cutting 63 + 4 to 63 first would give 33.
    gr_palette_step_up(30, 0, -30);
    EXPECT_EQ(shown_color(5), (Levels{44, 24, 37}));
    gr_palette_fade_out();
    EXPECT_EQ(shown_color(5), (Levels{0, 0, 0}));
    // A tint given while faded out shows nothing and is not remembered, so 30, 0, -30 still counts
    // as the last one further down.
    gr_palette_step_up(9, 9, 9);
    EXPECT_EQ(shown_color(5), (Levels{0, 0, 0}));
    gr_palette_fade_in(gr_palette, 0);
    EXPECT_EQ(shown_color(5), (Levels{14, 24, 63}));
    gr_palette_step_up(30, 0, -30); // the same tint as last time
    EXPECT_EQ(shown_color(5), (Levels{14, 24, 63}));
    gr_palette_set_gamma(20);
    EXPECT_EQ(gr_palette_get_gamma(), 16);
}

TEST(Palette, AMissingOrShortFileIsFatal) {
    EXPECT_TRUE(contains(fatal_error_of([] { gr_use_palette_table("no.256"); }), "Can't open palette file <no.256>"));
    datagen::write_file("short.256", datagen::Bytes(800));
    EXPECT_TRUE(contains(fatal_error_of([] { gr_use_palette_table("short.256"); }), "short.256"));
}

TEST(ClosestColor, IsCachedUntilTheNextLoadAndNeverTransparent) {
    open_test_screen();
    EXPECT_EQ(gr_find_closest_color(62, 31, 0), test_color(HUE_ORANGE, 29));
    EXPECT_EQ(gr_find_closest_color_15bpp(20 << 5), test_color(HUE_GREEN, 20));

    // The direct write makes colour 1 an exact match, yet the cached answer stands until
    // gr_palette_load.
    gr_palette[3] = 62, gr_palette[4] = 31, gr_palette[5] = 0;
    EXPECT_EQ(gr_find_closest_color(62, 31, 0), test_color(HUE_ORANGE, 29));
    gr_palette_load(gr_palette);
    EXPECT_EQ(gr_find_closest_color(62, 31, 0), 1);
}

TEST(ClosestColor, DrawsARandomNumberOnlyWhenTheCacheIsFull) {
    open_test_screen();
    // These are 32 colours, each asked for twice, which fit the cache; the 33rd has to replace
    // one.
    for (int i = 0; i < 64; ++i)
        gr_find_closest_color(i % 32, 0, 0);
    EXPECT_EQ(kv_rand_seed, 0u);
    gr_find_closest_color(40, 0, 0);
    EXPECT_NE(kv_rand_seed, 0u);
}

TEST(Remap, KeepsToAViewAndFlagsOnlyTheTransparencyThatOccurs) {
    open_test_screen();
    Palette own{};
    own[3 * 1 + 2] = 62;
    OwnedBitmap whole = bitmap_of(datagen::Image(4, 2, 1));
    whole.row(1)[2] = 9;
    raster_bitmap view;
    gr_init_sub_bitmap(view, whole, 1, 0, 2, 2);

    // Pixel 9 becomes the transparent index 255 and sets its flag. Index 8 does not occur, so no
    // second flag appears, and the columns outside the view keep their 1.
    gr_remap_bitmap_good(view, own, 9, 8);
    const uint8_t blue = test_color(HUE_BLUE);
    EXPECT_EQ(image_of(whole).pixels, (std::vector<uint8_t>{1, blue, blue, 1, 1, blue, 255, 1}));
    EXPECT_EQ(view.flags, BMF_TRANSPARENT);
}

} // namespace
