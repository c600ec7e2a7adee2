/*
 * Draws a square textured in four hues through g3_draw_tmap, then counts pixels and samples hues
 * to tell which mapper ran and how far the clip window held it. The fixture sets the mapper's
 * globals, the frame and the view before a test body changes depth, method or filler family. Its
 * first member has by then copied the old settings, and puts them back at the end. The last test
 * skips the 3D step and hands random corners straight to draw_tmap on a guarded canvas.
 */
#include "graphics2d/draw.h"
#include "graphics2d/rle.h"
#include "graphics3d/draw.h"
#include "graphics3d/view.h"
#include "support/test_screen.h"
#include "texmap/fillers.h"
#include "texmap/texmap.h"

#include <gtest/gtest.h>
#include <random>

namespace {

constexpr TestHue QUADRANTS[] = {HUE_RED, HUE_GREEN, HUE_BLUE, HUE_YELLOW};
// A corner at x = 1 and depth 4 lands 30 columns from the centre column 160, and both end columns
// are drawn, hence 61 and not 60.
constexpr int SQUARE_PIXELS = 61 * 61; // columns 130..190 of rows 90..150

// The mapper's settings are globals, which these tests change: each leaves them as it found them.
class MapperSettings {
public:
    MapperSettings() = default;
    MapperSettings(const MapperSettings&) = delete;
    MapperSettings& operator=(const MapperSettings&) = delete;
    ~MapperSettings() {
        Interpolation_method = method_, Current_seg_depth = depth_;
        Max_perspective_depth = perspective_depth_, Max_linear_depth = linear_depth_;
        cur_tmap_scanline_per = filler_, cur_tmap_scanline_per_nolight = unlit_filler_;
        Gr_scanline_darkening_level = darkening_;
    }

private:
    // These initializers take the snapshot, so an object must exist before the first setting is
    // changed.
    int method_ = Interpolation_method, depth_ = Current_seg_depth;
    int perspective_depth_ = Max_perspective_depth, linear_depth_ = Max_linear_depth;
    tmap_filler filler_ = cur_tmap_scanline_per, unlit_filler_ = cur_tmap_scanline_per_nolight;
    int darkening_ = Gr_scanline_darkening_level;
};

class Square : public testing::Test {
protected:
    Square() {
        open_test_screen();
        // Texel (40, 10) gives 10 / 32 * 2 + 40 / 32 = 1, the green upper right quarter.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                texture_.row(y)[x] = test_color(QUADRANTS[y / 32 * 2 + x / 32]);
        // No texel has this hue, so finding it on the screen means that the polygon was filled
        // flat.
        texture_.avg_color = test_color(HUE_CYAN);
        select_tmap("c");
        Interpolation_method = INTERPOLATE_BY_DEPTH;
        Current_seg_depth = 0;
        // With these limits depth 1 is still drawn in perspective, 2 linearly and 3 flat.
        Max_perspective_depth = 1;
        Max_linear_depth = 2;
        g3_start_frame();
        g3_set_view_matrix({}, vmd_identity_matrix, FIX_ONE);
    }

    // Returns the number of pixels drawn.
    int draw(fix right_depth = 4_fx) {
        // Colour 0 stands for "not drawn" in the count below, so the texture's colours must not
        // come out as 0.
        gr_clear_canvas(0);
        g3_point p[4];
        g3_rotate_point(p[0], {-1_fx, 1_fx, 4_fx});
        g3_rotate_point(p[1], {1_fx, 1_fx, right_depth});
        g3_rotate_point(p[2], {1_fx, -1_fx, right_depth});
        g3_rotate_point(p[3], {-1_fx, -1_fx, 4_fx});
        // Light 0.5 is level 16 of 32, the shade that the tests pass to test_color.
        const uvl uvls[] = {{0, 0, 0.5_fx}, {1_fx, 0, 0.5_fx}, {1_fx, 1_fx, 0.5_fx}, {0, 1_fx, 0.5_fx}};
        EXPECT_EQ(g3_draw_tmap(std::array{&p[0], &p[1], &p[2], &p[3]}, uvls, texture_), G3_DRAWN);
        return 320 * 240 - count_pixels(grd_curcanv->bitmap, 0);
    }

    static uint8_t quadrant(int index) { return screen_pixel(145 + index % 2 * 30, 105 + index / 2 * 30); }

    // Declared first, so it is initialised before the constructor's body sets the globals.
    const MapperSettings settings_;
    OwnedBitmap texture_{64, 64};
};

TEST_F(Square, LooksTheSameWithEveryMapper) {
    ASSERT_TRUE(gr_bitmap_rle_compress(texture_));
    for (auto [family, depth] : {std::pair{"c", 1}, {"fp", 1}, {"quad", 1}, {"c", 2}}) {
        select_tmap(family);
        Current_seg_depth = depth;
        EXPECT_EQ(draw(), SQUARE_PIXELS);
        // Opposite corners are looked at too, as a shifted square would have the same count.
        EXPECT_TRUE(screen_pixel(130, 90) && screen_pixel(190, 150));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(quadrant(i), test_color(QUADRANTS[i], 16)) << family;
    }
}

TEST_F(Square, IsInPerspectiveOnlyWhenNearOrAskedFor) {
    // The middle of the tilted square is at column 160; half-way across the screen it would be at 175.
    const struct {
        int method, depth;
        TestHue at_168;
    } cases[] = {{INTERPOLATE_BY_DEPTH, 1, HUE_GREEN},
                 {INTERPOLATE_BY_DEPTH, 2, HUE_RED},
                 {INTERPOLATE_LINEAR, 0, HUE_RED},
                 {INTERPOLATE_EXACT, 2, HUE_GREEN},
                 {4, 0, HUE_GRAY}};
    for (const auto& [method, depth, at_168] : cases) {
        Interpolation_method = method;
        Current_seg_depth = depth;
        // The right edge is now at 160 + 120 / 2 = 220, so the middle on the screen is (130 + 220)
        // / 2 = 175. Column 168 lies right of the true middle but left of that one: green in
        // perspective, red when linear.
        draw(2_fx);
        EXPECT_EQ(hue_of(screen_pixel(168, 105)), at_168) << method << " at depth " << depth;
    }
}

TEST_F(Square, FarAwayIsFlatUnlessItHasHoles) {
    Current_seg_depth = 3;
    draw();
    EXPECT_EQ(count_pixels(grd_curcanv->bitmap, test_color(HUE_CYAN, 16)), SQUARE_PIXELS);

    // Clears the upper two quadrants. The lower ones must then show their own unshaded hue and not
    // the average colour.
    std::fill_n(texture_.data, 64 * 32, TRANSPARENCY_COLOR);
    texture_.flags = BMF_TRANSPARENT | BMF_NO_LIGHTING;
    draw();
    EXPECT_EQ(quadrant(0), 0);
    EXPECT_EQ(quadrant(2), test_color(HUE_BLUE));
}

// Only the exact filler's spans are cut on the left, as the others would find other texels from a later start.
TEST_F(Square, KeepsToAsMuchOfTheClipWindowAsItsMapperKnows) {
    Window_clip_left = 140, Window_clip_top = 100, Window_clip_right = 169, Window_clip_bot = 129;
    // The window is 30 by 30. Spans that start at the square's own left edge cover columns
    // 130..169, which makes 40. The linear mapper heeds only the bottom, so it draws rows 90..129
    // in full width, and the flat one ignores the window.
    const struct {
        const char* family;
        int depth, pixels;
    } cases[] = {
        {"c", 1, 30 * 30}, {"fp", 1, 40 * 30}, {"quad", 1, 40 * 30}, {"c", 2, 61 * 40}, {"c", 3, SQUARE_PIXELS}};
    for (const auto& [family, depth, pixels] : cases) {
        select_tmap(family);
        Current_seg_depth = depth;
        EXPECT_EQ(draw(), pixels) << family << " at depth " << depth;
        EXPECT_TRUE(depth == 3 || hue_of(screen_pixel(165, 105)) == HUE_GREEN); // not squeezed into the window
    }
}

TEST_F(Square, AnyCornersStayOnTheCanvas) {
    const GuardedCanvas canvas(40, 30);
    g3_start_frame();
    std::mt19937 random(6);
    std::array<g3_point, 120> points{};
    for (int i = 0; i < 4000; ++i) {
        std::vector<g3_point*> polygon;
        // Mostly 0 to 6 corners, so empty and degenerate polygons occur; each fiftieth polygon may
        // have up to 119.
        for (size_t corner = 0, count = random() % (i % 50 ? 7 : points.size()); corner < count; ++corner) {
            g3_point& p = *polygon.emplace_back(&points[corner]);
            // The random shift mixes huge and tiny values of either sign, so depths of zero or
            // behind the viewer come up as well.
            for (fix* value : {&p.z, &p.u, &p.v, &p.l})
                *value = fix(random()) >> random() % 24;
            p.sx = fix(random() % 60_fx) - 10_fx;
            p.sy = fix(random() % 50_fx) - 10_fx;
        }
        Current_seg_depth = i % 4;
        // Periods of 3 and 4 have no common factor, so each depth is met with and without
        // darkening.
        Gr_scanline_darkening_level = i % 3 ? GR_DARKENING_OFF : 10;
        draw_tmap(texture_, polygon);
    }
    EXPECT_TRUE(canvas.guard_is_intact());
}

} // namespace
