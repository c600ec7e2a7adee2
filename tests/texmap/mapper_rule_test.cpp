// The polygon mappers against a plain walk of the same rules: top and bottom corners, edges that turn row by row,
// steps by 1 / height and 1 / width, the clip window, and the spans handed to the fillers. Polygons of any shape,
// partly off the canvas and across the window, show where the quick walk could skip or repeat a row.
#include "graphics2d/draw.h"
#include "graphics2d/palette.h"
#include "support/test_screen.h"
#include "texmap/fillers.h"
#include "texmap/texmap.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

fix per(int d) { return d <= 0 ? FIX_ONE : FIX_ONE / d; } // 1 / d; a bent polygon's 0 or less counts as 1

// What the mapper takes: the corners by address.
std::vector<g3_point*> pointers_to(std::vector<g3_point>& points) {
    std::vector<g3_point*> pointers;
    for (g3_point& p : points)
        pointers.push_back(&p);
    return pointers;
}

// Corner i carries values[0] = x and what the mapper interpolates after it.
struct Corner {
    int row;
    std::vector<fix> values;
};

class Side {
public:
    Side(const std::vector<Corner>& corners, int upper, int direction) : corners_(corners), direction_(direction) {
        load(upper);
    }

    const std::vector<fix>& values() const { return values_; }

    void move_on_at(int row) {
        if (corners_[lower_].row != row)
            return;
        int upper = lower_;
        while (corners_[next(upper)].row == row)
            upper = next(upper);
        load(upper);
    }

    void step() {
        for (size_t i = 0; i < values_.size(); ++i)
            values_[i] += steps_[i];
    }

private:
    int next(int i) const { return (i + direction_ + int(corners_.size())) % int(corners_.size()); }

    void load(int upper) {
        lower_ = next(upper);
        values_ = corners_[upper].values;
        steps_.resize(values_.size());
        for (size_t i = 0; i < values_.size(); ++i)
            steps_[i] =
                fixmul(corners_[lower_].values[i] - values_[i], per(corners_[lower_].row - corners_[upper].row));
    }

    const std::vector<Corner>& corners_;
    int direction_, lower_ = 0;
    std::vector<fix> values_, steps_;
};

// Calls span(row, left values, right values) for each row from the top corner's to last_row, or to the bottom
// corner's if that comes first; rows above first_row only step, except the last.
template <class Span> void walk(const std::vector<Corner>& corners, int first_row, int last_row, Span span) {
    const int n = int(corners.size());
    int top = 0, bottom_row = corners[0].row;
    for (int i = 1; i < n; ++i) {
        const auto place = [&](int k) { return std::pair(corners[k].row, f2i(corners[k].values[0])); };
        if (place(i) < place(top))
            top = i;
        bottom_row = std::max(bottom_row, corners[i].row);
    }
    int right_top = top;
    while (corners[(right_top + 1) % n].row == corners[top].row && (right_top + 1) % n != top)
        right_top = (right_top + 1) % n;
    if ((right_top + 1) % n == top) // every corner in one row: the walk came back round
        right_top = top;

    Side left(corners, top, -1), right(corners, right_top, 1);
    last_row = std::min(last_row, bottom_row);
    int row = corners[top].row;
    for (; row < last_row; ++row) {
        left.move_on_at(row);
        right.move_on_at(row);
        if (row >= first_row)
            span(row, left.values(), right.values());
        left.step();
        right.step();
    }
    if (row == last_row)
        span(row, left.values(), right.values());
}

class MapperRule : public testing::Test {
protected:
    MapperRule() {
        open_test_screen();
        std::ranges::generate(gr_fade_table, [&] { return uint8_t(random_()); });
        for (int i = 0; i < 64 * 64; ++i)
            texture_.data[i] = uint8_t(random_());
        select_tmap("c");
        Current_seg_depth = 0;
        Max_perspective_depth = Max_linear_depth = 100;
    }

    int between(int low, int high) { return low + int(random_() % uint32_t(high - low + 1)); }

    // Mostly convex and clockwise on the screen, sometimes anything at all; often partly off the canvas.
    std::vector<g3_point> any_polygon(int largest_radius = 60) {
        const int count = between(1, 7);
        std::vector<g3_point> points(static_cast<size_t>(count));
        const bool convex = between(0, 3) != 0, even_light = between(0, 1) == 1;
        const fix cx = between(-10_fx, fix(width_ + 10) << 16), cy = between(-10_fx, fix(height_ + 10) << 16);
        const int radius = between(0, largest_radius), start = between(0, 359);
        const fix light = between(0, 1.2_fx);
        for (int i = 0; i < count; ++i) {
            g3_point& p = points[size_t(i)];
            const int angle = start + 360 * i / count;
            p.sx = convex ? cx + fix(radius * std::cos(angle * 0.01745) * FIX_ONE)
                          : between(-20_fx, fix(width_ + 20) << 16);
            p.sy = convex ? cy + fix(radius * std::sin(angle * 0.01745) * FIX_ONE)
                          : between(-20_fx, fix(height_ + 20) << 16);
            p.z = between(0, 5) ? between(1_fx / 4, 60_fx) : between(1, 300);
            p.u = between(-4_fx, 4_fx);
            p.v = between(-4_fx, 4_fx);
            p.l = even_light ? light : between(0, 1.2_fx);
        }
        if (between(0, 5) == 0) // a level top or bottom edge
            points[0].sy = points[size_t(count - 1)].sy;
        return points;
    }

    void any_window() {
        init_interface_vars_to_assembler();
        if (between(0, 1)) {
            Window_clip_left = between(0, width_ - 1), Window_clip_right = between(Window_clip_left, width_ - 1);
            Window_clip_top = between(0, height_ - 1), Window_clip_bot = between(Window_clip_top, height_ - 1);
        }
    }

    void fill(tmap_filler filler, tmap_span span, int row, int left, int right) {
        const raster_bitmap& canvas = grd_curcanv->bitmap;
        left = std::max(left, 0);
        if (row < 0 || row >= canvas.h || right < left)
            return;
        span.dest = canvas.row(row) + left;
        span.count = right - left + 1;
        filler(span);
    }

    static void limit_light(tmap_span& span, fix left, fix right, fix width_inverse, int width, fix lowest,
                            fix highest) {
        span.fx_l = std::clamp(left, lowest, highest);
        span.fx_dl_dx = fixmul(std::clamp(right, lowest, highest) - span.fx_l, width_inverse);
        if (span.fx_l + width * span.fx_dl_dx < lowest)
            span.fx_dl_dx += 12;
        else if (span.fx_l + width * span.fx_dl_dx > highest)
            span.fx_dl_dx -= 12;
    }

    void perspective_by_rule(std::vector<g3_point> points, bool lit) {
        std::vector<Corner> corners;
        for (const g3_point& p : points) {
            const fix z = fixdiv(12_fx, std::max(p.z, FIX_ONE / 256));
            corners.push_back({f2i(p.sy), {p.sx, fixmul(p.u << 6, z), fixmul(p.v << 6, z), p.l << 5, z}});
        }
        walk(corners, Window_clip_top, Window_clip_bot, [&](int row, const auto& l, const auto& r) {
            const int left = f2i(l[0]), right = f2i(r[0]);
            if (right < Window_clip_left || left > Window_clip_right || right < left || r[0] < 0 || r[0] < l[0])
                return;
            const int width = right - left;
            const fix inverse = per(width);
            tmap_span span{.pixptr = texture_.data, .transparent = transparent_};
            span.fx_u = l[1], span.fx_v = l[2], span.fx_z = l[4];
            span.fx_du_dx = fixmul(r[1] - l[1], inverse);
            span.fx_dv_dx = fixmul(r[2] - l[2], inverse);
            span.fx_dz_dx = fixmul(r[4] - l[4], inverse);
            limit_light(span, l[3], r[3], inverse, width, 0, 31.5_fx);
            fill(lit ? c_tmap_scanline_per : c_tmap_scanline_per_nolight, span, row, left,
                 std::min(right, Window_clip_right));
        });
    }

    void linear_by_rule(std::vector<g3_point> points, bool lit) {
        std::vector<Corner> corners;
        for (const g3_point& p : points)
            corners.push_back({f2i(p.sy), {p.sx, p.u << 6, p.v << 6, p.l << 5}});
        walk(corners, INT32_MIN, Window_clip_bot, [&](int row, const auto& l, const auto& r) {
            const int left = f2i(l[0]), right = f2i(r[0]);
            if (right < left || r[0] < 0 || r[0] < l[0])
                return;
            const int width = right - left;
            const fix inverse = per(width);
            tmap_span span{.pixptr = texture_.data, .transparent = transparent_};
            span.fx_u = l[1], span.fx_v = l[2];
            span.fx_du_dx = fixmul(r[1] - l[1], inverse);
            span.fx_dv_dx = fixmul(r[2] - l[2], inverse);
            limit_light(span, l[3], r[3], inverse, width, 0.5_fx, 31_fx);
            fill(lit ? c_tmap_scanline_lin : c_tmap_scanline_lin_nolight, span, row, left, std::min(right, width_ - 1));
        });
    }

    void flat_by_rule(const std::vector<g3_point>& points) {
        std::vector<Corner> corners;
        for (const g3_point& p : points)
            corners.push_back({f2i(p.sy), {p.sx}});
        walk(corners, INT32_MIN, INT32_MAX, [&](int row, const auto& l, const auto& r) {
            const int left = std::max(f2i(l[0]), 0), right = std::min(f2i(r[0]), width_ - 1);
            if (r[0] < l[0] || row < 0 || row >= height_ || right < left)
                return;
            uint8_t* const pixels = grd_curcanv->bitmap.row(row) + left;
            if (Gr_scanline_darkening_level < GR_DARKENING_OFF)
                gr_linear_darken(pixels, Gr_scanline_darkening_level, right - left + 1);
            else
                gr_linear_stosd(pixels, uint8_t(grd_curcanv->color), right - left + 1);
        });
    }

    // Draws the polygon both ways on the same background and compares the canvases. Left of the column given, the
    // mapper may leave a pixel as it was, as a perspective mapper does left of the window.
    template <class ByRule, class ByMapper>
    void compare(int i, ByRule by_rule, ByMapper by_mapper, int may_leave_out_before = 0) {
        const raster_bitmap& canvas = grd_curcanv->bitmap;
        std::vector<uint8_t> background(width_ * height_), expected(width_ * height_), drawn(width_ * height_);
        std::ranges::generate(background, [&] { return uint8_t(random_()); });
        const auto copy = [&](std::vector<uint8_t>& pixels, bool to_canvas) {
            for (int y = 0; y < height_; ++y)
                to_canvas ? std::copy_n(&pixels[y * width_], width_, canvas.row(y))
                          : std::copy_n(canvas.row(y), width_, &pixels[y * width_]);
        };
        copy(background, true);
        by_rule();
        copy(expected, false);
        copy(background, true);
        by_mapper();
        copy(drawn, false);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < std::min(may_leave_out_before, width_); ++x)
                if (const size_t at = size_t(y * width_ + x); drawn[at] == background[at])
                    expected[at] = drawn[at];
        ASSERT_EQ(drawn, expected) << "polygon " << i;
    }

    int width_ = 80, height_ = 60; // of the canvas
    std::mt19937 random_{31};
    OwnedBitmap texture_{64, 64};
    bool transparent_ = false;
};

TEST_F(MapperRule, PerspectiveAndLinearPolygonsGiveTheSpansOfThePlainWalk) {
    const GuardedCanvas canvas(width_, height_);
    for (int i = 0; i < 6000; ++i) {
        any_window();
        std::vector<g3_point> points = any_polygon();
        transparent_ = between(0, 3) == 0;
        texture_.flags = uint8_t(transparent_ ? BMF_TRANSPARENT : 0);
        if (transparent_)
            std::fill_n(texture_.data + between(0, 4000), 60, TRANSPARENCY_COLOR);
        const bool perspective = i % 2 == 0;
        Lighting_on = i % 5 != 0;
        Interpolation_method = perspective ? INTERPOLATE_PERSPECTIVE : INTERPOLATE_LINEAR;
        const std::vector<g3_point*> pointers = pointers_to(points);
        ASSERT_NO_FATAL_FAILURE(compare(
            i, [&] { perspective ? perspective_by_rule(points, Lighting_on) : linear_by_rule(points, Lighting_on); },
            [&] { draw_tmap(texture_, pointers); }, perspective ? Window_clip_left : 0));
    }
    EXPECT_TRUE(canvas.guard_is_intact());
}

// A transparent texture with a box of holes in its middle, as a door has while it opens, on polygons large enough that
// the mapper looks for the spans, and the parts of spans, that would only meet holes. The box is sometimes spoilt by a
// texel, and the texture repeats across the polygon, so that spans run out of the box and into it again.
TEST_F(MapperRule, TransparentPolygonsGiveTheSpansOfThePlainWalkAroundTheirHoles) {
    width_ = 320, height_ = 40; // wide enough for the mapper to look
    const GuardedCanvas canvas(width_, height_);
    Interpolation_method = INTERPOLATE_PERSPECTIVE;
    transparent_ = true;
    texture_.flags = BMF_TRANSPARENT;
    for (int i = 0; i < 3000; ++i) {
        for (int t = 0; t < 64 * 64; ++t)
            texture_.data[t] = uint8_t(random_() % 255);
        const int left = between(0, 32), right = between(32, 63), top = between(0, 32), bottom = between(32, 63);
        for (int row = top; row <= bottom; ++row)
            std::fill(texture_.data + row * 64 + left, texture_.data + row * 64 + right + 1, TRANSPARENCY_COLOR);
        if (i % 4 == 1)
            texture_.data[between(top, bottom) * 64 + between(left, right)] = uint8_t(between(0, 254));
        any_window();
        std::vector<g3_point> points = any_polygon(400);
        if (i % 3 == 0)
            for (g3_point& p : points)
                p.u /= 4, p.v /= 4; // within a tile or two
        Lighting_on = i % 5 != 0;
        const std::vector<g3_point*> pointers = pointers_to(points);
        ASSERT_NO_FATAL_FAILURE(compare(
            i, [&] { perspective_by_rule(points, Lighting_on); }, [&] { draw_tmap(texture_, pointers); },
            Window_clip_left));
    }
    EXPECT_TRUE(canvas.guard_is_intact());
}

// Models' polygons are lit evenly and mostly a few pixels across: one or two rows, one or two columns, level edges,
// corners within one row, and texture coordinates and ends that are far out and wrap around.
TEST_F(MapperRule, SmallEvenlyLitPolygonsGiveTheSpansOfThePlainWalk) {
    const GuardedCanvas canvas(width_, height_);
    Interpolation_method = INTERPOLATE_LINEAR;
    Lighting_on = true;
    texture_.flags = 0;
    for (int i = 0; i < 12000; ++i) {
        any_window();
        std::vector<g3_point> points = any_polygon(i % 4 == 0 ? 30 : 4);
        const fix light = between(-0.5_fx, 1.5_fx);
        for (g3_point& p : points) {
            p.l = light;
            if (i % 8 == 1) { // far out, so that the steps overflow and wrap, as the game's arithmetic does
                p.u = between(-0x7fffff00 / 64, 0x7fffff00 / 64);
                p.v = between(-0x7fffff00 / 64, 0x7fffff00 / 64);
            }
            if (i % 16 == 2) // ends far beyond the canvas, wider than the table of reciprocals
                p.sx = between(-2000_fx, 2000_fx);
        }
        const std::vector<g3_point*> pointers = pointers_to(points);
        ASSERT_NO_FATAL_FAILURE(compare(
            i, [&] { linear_by_rule(points, true); }, [&] { draw_tmap(texture_, pointers); }));
    }
    EXPECT_TRUE(canvas.guard_is_intact());
}

// Spans reach across canvases about as wide as the table of reciprocals, whether their polygons lie on them or not.
TEST_F(MapperRule, WideEvenlyLitPolygonsGiveTheSpansOfThePlainWalk) {
    Interpolation_method = INTERPOLATE_LINEAR;
    Lighting_on = true;
    texture_.flags = 0;
    height_ = 6;
    open_test_screen(720, 16);
    for (const int width : {640, 641, 642, 700}) {
        width_ = width;
        const GuardedCanvas canvas(width_, height_);
        for (int i = 0; i < 300; ++i) {
            any_window();
            std::vector<g3_point> points = any_polygon(width_);
            if (i % 4 == 1) { // from the first column to the last
                points.resize(4, points[0]);
                const fix right = i2f(width_) - 1 - between(0, FIX_ONE - 1), bottom = i2f(between(0, height_ - 1));
                for (const size_t k : {1, 2})
                    points[k].sx = right;
                for (const size_t k : {0, 3})
                    points[k].sx = between(0, FIX_ONE - 1);
                points[0].sy = points[1].sy = 0;
                points[2].sy = points[3].sy = bottom;
            }
            for (g3_point& p : points) {
                p.l = points[0].l;
                if (i % 4 == 3) { // on the canvas, to its edges
                    p.sx = between(0, i2f(width_) - 1);
                    p.sy = between(0, i2f(height_) - 1);
                }
            }
            const std::vector<g3_point*> pointers = pointers_to(points);
            ASSERT_NO_FATAL_FAILURE(compare(
                i, [&] { linear_by_rule(points, true); }, [&] { draw_tmap(texture_, pointers); }));
        }
        EXPECT_TRUE(canvas.guard_is_intact());
    }
}

TEST_F(MapperRule, FlatPolygonsFillTheRowsOfThePlainWalk) {
    const GuardedCanvas canvas(width_, height_);
    for (int i = 0; i < 3000; ++i) {
        init_interface_vars_to_assembler();
        const std::vector<g3_point> points = any_polygon();
        std::vector<screen_point> corners;
        for (const g3_point& p : points)
            corners.push_back({p.sx, p.sy});
        gr_setcolor(between(0, 255));
        Gr_scanline_darkening_level = i % 3 ? GR_DARKENING_OFF : between(0, GR_DARKENING_OFF - 1);
        ASSERT_NO_FATAL_FAILURE(compare(
            i, [&] { flat_by_rule(points); }, [&] { gr_upoly_tmap(corners); }));
    }
    EXPECT_TRUE(canvas.guard_is_intact());
}

} // namespace
