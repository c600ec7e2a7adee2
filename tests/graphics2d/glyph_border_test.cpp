// One-colour glyphs of every narrow width, with ink in every column, drawn across each edge of the canvas: only the
// ink within the canvas is painted, in its own place.
#include "datagen/format/font.h"
#include "graphics2d/font.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The canvas is larger than the biggest glyph, 10 by 5, so each glyph is seen whole as well as cut
// at every side.
constexpr int WIDTH = 12, HEIGHT = 9, GLYPH_HEIGHT = 5;
constexpr uint8_t INK = 7;

TEST(Glyphs, PaintTheirInkAndNothingElseOnAndOffTheCanvas) {
    open_test_screen(64, 64);
    // A fixed seed gives the same glyphs in each run, so a failure can be repeated.
    std::mt19937 random(51);
    datagen::FontInfo info{.width = 8, .first_char = 'A'};
    for (int width = 1; width <= 10; ++width) { // 9 and 10 take two bytes a row
        datagen::Image& glyph = info.glyphs.emplace_back(width, GLYPH_HEIGHT);
        for (uint8_t& pixel : glyph.pixels)
            pixel = random() % 2;
        // Without ink in the first and last column, a glyph cut one pixel too far at a side could
        // go unnoticed.
        glyph.at(0, 0) = glyph.at(width - 1, GLYPH_HEIGHT - 1) = 1; // ink at both ends
    }
    datagen::write_file("glyphs.fnt", datagen::write_font(info));
    const std::unique_ptr<raster_font, decltype(&gr_close_font)> font(gr_init_font("glyphs.fnt"), gr_close_font);

    for (size_t i = 0; i < info.glyphs.size(); ++i) {
        const datagen::Image& glyph = info.glyphs[i];
        const char text[] = {char('A' + i), 0};
        // Both ranges begin and end with the glyph just outside, where nothing may be painted. For
        // the glyph 10 wide that makes 23 columns by 15 rows of positions.
        for (int y = -GLYPH_HEIGHT; y <= HEIGHT; ++y) {
            for (int x = -glyph.width; x <= WIDTH; ++x) {
                // A new canvas for each position starts at 0, and without a background colour the
                // pixels between the ink have to stay 0.
                const GuardedCanvas canvas(WIDTH, HEIGHT);
                gr_set_fontcolor(INK, -1);
                gr_string(x, y, text);
                for (int row = 0; row < HEIGHT; ++row) {
                    for (int column = 0; column < WIDTH; ++column) {
                        // Turns a canvas pixel into a glyph pixel: with x at -3, column 0 shows
                        // glyph column 3. The range is tested before glyph.at is called.
                        const int gx = column - x, gy = row - y;
                        const bool inked =
                            gx >= 0 && gx < glyph.width && gy >= 0 && gy < GLYPH_HEIGHT && glyph.at(gx, gy) != 0;
                        // The first wrong pixel ends the test, so the message names one glyph and
                        // one place instead of thousands.
                        ASSERT_EQ(canvas.bitmap().row(row)[column], inked ? INK : 0)
                            << "glyph " << glyph.width << " wide at (" << x << ", " << y << "), pixel (" << column
                            << ", " << row << ")";
                    }
                }
                ASSERT_TRUE(canvas.guard_is_intact())
                    << "glyph " << glyph.width << " wide at (" << x << ", " << y << ")";
            }
        }
    }
}

} // namespace
