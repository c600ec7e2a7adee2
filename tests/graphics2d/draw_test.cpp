/*
 * Checks shapes and lines by looking at the pixels they leave on a small canvas. Shapes are
 * compared with hand-drawn sketches, and lines with a distance rule. Ends far outside are tried on
 * a GuardedCanvas, whose guard shows whether a write left it. The test screen has to be open
 * before a canvas is made or drawn on.
 */
#include "graphics2d/draw.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>
#include <random>

namespace {

constexpr uint8_t INK = 1;

// The current canvas, with '#' for every pixel that is not 0.
std::string sketch() {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    std::string text;
    // Each row is followed by a space, the last one too, which is why the expected sketches end in
    // one.
    for (int y = 0; y < canvas.h; ++y, text += ' ')
        for (int x = 0; x < canvas.w; ++x)
            text += canvas.row(y)[x] ? '#' : '.';
    return text;
}

TEST(Shapes, AreClippedToTheCanvas) {
    open_test_screen();
    // The scanline takes its ends in either order. The box is cut to the canvas before its outline
    // is drawn, so (1, -4) to (9, 3) shows a top edge in row 0 and a right edge in column 4. A
    // rectangle wholly outside leaves no trace.
    const std::pair<void (*)(), const char*> cases[] = {
        {[] { gr_scanline(3, -5, 1); }, "..... ####. ..... ..... ..... "},
        {[] { gr_rect(3, 3, 99, 99); }, "..... ..... ..... ...## ...## "},
        {[] { gr_rect(5, 0, 9, 4); }, "..... ..... ..... ..... ..... "},
        {[] { gr_box(1, -4, 9, 3); }, ".#### .#..# .#..# .#### ..... "},
        {[] { gr_circle(2_fx, 2_fx, 2_fx); }, ".#.#. #...# #...# #...# .#.#. "},
        {[] { gr_circle(0, 0, 0); }, "#.... ..... ..... ..... ..... "},
        {[] { gr_disk(4_fx, 2_fx, 2_fx); }, "...## ..### ..### ..### ...## "},
    };
    for (const auto& [draw, expected] : cases) {
        const GuardedCanvas canvas(5, 5);
        gr_setcolor(INK);
        draw();
        EXPECT_EQ(sketch(), expected);
        EXPECT_TRUE(canvas.guard_is_intact());
    }
}

TEST(Shapes, DarkenInsteadOfPainting) {
    open_test_screen();
    gr_clear_canvas(test_color(HUE_RED));
    Gr_scanline_darkening_level = 16;
    gr_disk(50_fx, 50_fx, 5_fx);
    // Row 52 is darkened once, to 16. A second pass halves that to the 8 found in the centre row.
    EXPECT_EQ(screen_pixel(50, 52), test_color(HUE_RED, 16));
    EXPECT_EQ(screen_pixel(50, 50), test_color(HUE_RED, 8)); // the centre row is drawn twice
}

TEST(Lines, HaveOnePixelForEachStepNearTheTrueLine) {
    open_test_screen();
    // Lines start in the middle of a 29 by 29 canvas, so an end up to 14 away in any direction is
    // still on it.
    constexpr int REACH = 14;
    const GuardedCanvas canvas(2 * REACH + 1, 2 * REACH + 1);
    for (int dy = -REACH; dy <= REACH; ++dy) {
        for (int dx = -REACH; dx <= REACH; ++dx) {
            gr_clear_canvas(0);
            gr_setcolor(INK);
            gr_universal_uline(REACH, REACH, REACH + dx, REACH + dy);
            // A line has one pixel for each step along its longer axis plus the first: 3 across
            // and 1 down gives 4.
            const int steps = std::max(std::abs(dx), std::abs(dy));
            ASSERT_EQ(count_pixels(canvas.bitmap(), INK), steps + 1) << dx << ", " << dy;
            // The cross product divided by steps is the distance from the true line along the
            // shorter axis, so the limit is half a pixel. For (4, 2), pixel (1, 1) gives 2 * 2 <=
            // 4 and passes, while (1, 2) gives 2 * 6 and fails.
            for (int y = -REACH; y <= REACH; ++y)
                for (int x = -REACH; x <= REACH; ++x)
                    ASSERT_TRUE(!gr_gpixel(canvas.bitmap(), REACH + x, REACH + y) ||
                                2 * std::abs(x * dy - y * dx) <= steps)
                        << dx << ", " << dy;
        }
    }
}

TEST(Lines, StayOnTheCanvasFromAnywhere) {
    open_test_screen(340, 240);
    const GuardedCanvas canvas(320, 200);
    gr_setcolor(INK);
    EXPECT_EQ(gr_line(i2f(-10), 5_fx, 10_fx, 5_fx), LINE_SHORTENED);
    // Of the columns from -10 to 10, only 0 to 10 are on the canvas.
    EXPECT_EQ(count_pixels(canvas.bitmap(), INK), 11);
    EXPECT_EQ(gr_line(0, i2f(-9), 99_fx, i2f(-1)), LINE_NOT_DRAWN);
    EXPECT_EQ(gr_line(0, 0, 319_fx, 199_fx), LINE_WHOLE);
    gr_line(i2f(-8164), i2f(-23140), i2f(10699), i2f(20423));

    std::mt19937 random(1);
    // The random shift mixes huge coordinates with small ones, so that some lines cross the canvas
    // and others pass far from it.
    const auto anywhere = [&] { return fix(random()) >> random() % 10; };
    for (int i = 0; i < 20000; ++i)
        gr_line(anywhere(), anywhere(), anywhere(), anywhere());
    EXPECT_TRUE(canvas.guard_is_intact());
}

} // namespace
