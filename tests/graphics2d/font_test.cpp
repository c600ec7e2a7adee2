/*
 * Checks measuring and drawing of text with two tiny fonts that are built here, written to a file
 * and loaded by the game's own reader. The Text fixture opens the screen first and owns the loaded
 * font, which the gr_ text calls then use without being given it. Drawn rows are turned into
 * strings of digits, so that each expectation can be read as a picture. The last test feeds in
 * damaged files, which must either be refused or draw within the canvas.
 */
#include "datagen/format/font.h"
#include "graphics2d/font.h"
#include "support/process.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using datagen::FontInfo;

// 'A' to 'C' are 2, 3 and 10 wide and 4 high. Only the top row has ink, in all but its last pixel.
FontInfo small_font() {
    // The kerning entry makes B take 1 pixel instead of 3 in front of A, so "BA" is 1 + 2 = 3
    // wide.
    FontInfo font{.width = 4, .baseline = 0, .first_char = 'A', .kerning = {{'B', 'A', 1}}};
    for (const int width : {2, 3, 10}) {
        datagen::Image& glyph = font.glyphs.emplace_back(width, 4);
        std::fill_n(glyph.pixels.begin(), width - 1, 1);
    }
    return font;
}

// A has ink only in its first pixel and B in both. Ink 1 is an index into the font's own palette,
// not into the game's.
FontInfo color_font() {
    FontInfo font{.width = 2, .first_char = 'A', .proportional = false, .palette = datagen::Palette{}};
    (*font.palette)[1] = {4, 4, 4};
    font.glyphs.emplace_back(2, 1, datagen::TRANSPARENT).at(0, 0) = 1;
    font.glyphs.emplace_back(2, 1, 1);
    return font;
}

class Text : public testing::Test {
protected:
    Text() { open_test_screen(64, 64); }

    void load(const datagen::Bytes& file) {
        datagen::write_file("test.fnt", file);
        // The new font is loaded before the old one is closed, and a test may load as often as it
        // likes.
        font_.reset(gr_init_font("test.fnt"));
    }

    // A row of the current canvas, with a digit for each colour.
    static std::string row(int y) {
        std::string text;
        // Works for colours 0 to 9 only, since the colour is the index into the string.
        for (int x = 0; x < grd_curcanv->bitmap.w; ++x)
            text += ".123456789"[grd_curcanv->bitmap.row(y)[x]];
        return text;
    }

    std::unique_ptr<raster_font, decltype(&gr_close_font)> font_{nullptr, gr_close_font};
};

TEST_F(Text, IsMeasuredWithKerningAndEveryByte) {
    load(write_font(small_font()));
    // A character that the font lacks takes 2 pixels, half the font's width, so "A\xE9&" is 2 + 2
    // + 2. The widest line counts: "AC" gives 12. A newline at the end opens one more line, which
    // makes the height 3 * 4. A null text is 0 wide but still one line high.
    for (auto [text, width, height] :
         {std::tuple{"ABC", 15, 4}, {"BA", 3, 4}, {"A\xE9&", 6, 4}, {"B\nAC\n", 12, 12}, {nullptr, 0, 4}}) {
        EXPECT_EQ(gr_get_string_size(text).width, width);
        EXPECT_EQ(gr_get_string_size(text).height, height);
    }
    EXPECT_EQ(font_->avg_width, 2.0f);
}

TEST_F(Text, IsDrawnInOneColor) {
    load(write_font(small_font()));
    // Here y is the row to look at, not where the text goes. Code 1 sets the colour to the next
    // byte less one, so \1\6 draws in 5, and code 4 goes back to 7. Codes take no room when
    // centring: B, 3 wide, starts at 6. In a text without background, & underlines the next
    // letter, as row 2 shows below B in columns 2 to 4.
    const struct {
        int x;
        const char* text;
        int background, y;
        const char* expected;
    } cases[] = {
        {0, "AC", -1, 0, "7.777777777....."},
        {1, "A?B", 2, 0, ".72..772........"},
        {0, "BAB", -1, 0, "77.77..........."},
        {0, "A&BA&", -1, 2, "..777..........."},
        {0, "A&\nB", -1, 4, "77.............."},
        {TEXT_CENTERED, "C\nA", -1, 4, ".......7........"},
        {TEXT_CENTERED, "\1\6B", -1, 0, "......55........"},
        {0, "A\1\4A\4A", -1, 0, "7.3.7..........."},
        {0, "A\2\4A\1", -1, 0, "7.7............."},
        {0, "A\1\13A", 2, 0, "72....72........"},   // an opaque text has no colour codes...
        {-1, "B\1\13A", -1, 0, "7.....7........."}, // ...and nor has a clipped one
        {10, "C", -1, 0, "..........777777"},
        {TEXT_CENTERED, "\1\4\1\4AB", 2, 0, ".............727"},
    };
    for (const auto& [x, text, background, y, expected] : cases) {
        const GuardedCanvas canvas(16, 8);
        gr_set_fontcolor(7, background);
        gr_string(x, 0, text);
        EXPECT_EQ(row(y), expected) << text;
        EXPECT_TRUE(canvas.guard_is_intact()) << text;
    }
}

TEST_F(Text, InAColorFontTakesTheGamePalette) {
    load(write_font(color_font()));
    const GuardedCanvas canvas(8, 1);
    // The text starts one pixel off the left edge, so only the second half of the first B shows.
    // The padding of 2000 spaces makes it run far past the right edge. Ink 1 of the file appears
    // as 2, the matching game colour.
    gr_printf(-1, 0, "B&A%s%2000s", "B", "");
    EXPECT_EQ(row(0), "2..2.22.");
    EXPECT_TRUE(canvas.guard_is_intact());
}

TEST_F(Text, ADamagedFontIsFatalOrHarmless) {
    EXPECT_TRUE(contains(fatal_error_of([] { gr_init_font("no.fnt"); }), "Can't open font file no.fnt"));
    std::mt19937 random(3);
    for (const datagen::Bytes& whole : {write_font(small_font()), write_font(color_font())}) {
        // Every length up to 64 is tried, then steps of 51 and more, so that the start of the file
        // is covered closely and the rest quickly.
        for (size_t size = 1; size < whole.size(); size += 1 + size / 64 * 50) {
            const datagen::Bytes cut(whole.begin(), whole.begin() + size);
            EXPECT_TRUE(contains(fatal_error_of([&] { load(cut); }), "File test.fnt is not a font file")) << size;
        }
        for (int i = 0; i < 300; ++i) {
            datagen::Bytes damaged = whole;
            // Only the first 64 bytes are damaged. The new byte may still give a loadable font,
            // and in that case drawing with it must not leave the canvas.
            damaged[random() % std::min<size_t>(whole.size(), 64)] = uint8_t(random());
            const GuardedCanvas canvas(16, 8);
            if (fatal_error_of([&] { load(damaged); }).empty())
                gr_ustring(0, 0, "ABAC\xff");
            EXPECT_TRUE(canvas.guard_is_intact());
        }
    }
}

} // namespace
