#include "graphics2d/palette.h"
#include "texmap/each_exact_way.h"
#include "texmap/fillers.h"
#include "texmap/texmap.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

constexpr int LONGEST = 640;
constexpr uint8_t BACKGROUND = 77;
using Row = std::array<uint8_t, LONGEST>;

class Fillers : public testing::Test {
protected:
    // Noise in both tables, so that a wrong texel or a wrong light shows.
    Fillers() {
        std::ranges::generate(texture_, [&] { return uint8_t(random_()); });
        std::ranges::generate(gr_fade_table, [&] { return uint8_t(random_()); });
    }

    int between(int low, int high) { return low + int(random_() % (high - low + 1)); }
    fix of_any_size() { return fix(random_()) >> between(0, 31); }

    tmap_span lit_span(int count) {
        const fix light = between(0, 31.5_fx);
        return {.dest = drawn_.data(),
                .count = count,
                .pixptr = texture_.data(),
                .transparent = between(0, 1) == 1,
                .fx_l = light,
                .fx_dl_dx = (between(0, 1) * between(0, 31.5_fx) - light) / std::max(count - 1, 1)};
    }

    // A span across a wall, as the mapper makes them. Close to the eye its values wrap around.
    tmap_span wall_span() {
        tmap_span span = lit_span(between(1, 320));
        const int closest = between(0, 3) ? 3 : 14;
        const auto depth = [&] { return between(1_fx / 2, 300_fx) >> between(0, closest); };
        const auto texel = [&] { return between(-200_fx, 200_fx) >> between(0, 3); };
        const fix z0 = fixdiv(12_fx, depth()), z1 = between(0, 3) ? fixdiv(12_fx, depth()) : z0;
        span.fx_z = z0;
        span.fx_u = fixmul(texel(), z0);
        span.fx_v = fixmul(texel(), z0);
        span.fx_dz_dx = (z1 - z0) / span.count;
        span.fx_du_dx = (fixmul(texel(), z1) - span.fx_u) / span.count;
        span.fx_dv_dx = (fixmul(texel(), z1) - span.fx_v) / span.count;
        return span;
    }

    tmap_span wild_span() {
        tmap_span span = lit_span(between(0, 40));
        for (fix* value : {&span.fx_u, &span.fx_v, &span.fx_z, &span.fx_du_dx, &span.fx_dv_dx, &span.fx_dz_dx})
            *value = between(0, 20) ? of_any_size() : between(0, 1) ? INT32_MIN : INT32_MAX;
        return span;
    }

    const Row& draw(tmap_filler fill, const tmap_span& span) {
        drawn_.fill(BACKGROUND);
        fill(span);
        return drawn_;
    }

    // What a filler must draw, given the texel's index for each pixel; -1 where any will do.
    template <class Index> Row expected(const tmap_span& span, bool lit, Index index) {
        Row row;
        row.fill(BACKGROUND);
        const auto first = span.dest - drawn_.data();
        for (int x = 0; x < span.count; ++x) {
            const int at = index(x), level = std::max((span.fx_l >> 8) + x * (span.fx_dl_dx >> 8), 0) >> 8;
            if (at < 0)
                row[first + x] = drawn_[first + x];
            else if (const uint8_t texel = texture_[at]; !span.transparent || texel != 255)
                row[first + x] = lit ? gr_fade_row(level)[texel] : texel;
        }
        return row;
    }

    std::mt19937 random_{5};
    std::array<uint8_t, 4096> texture_;
    alignas(8) Row drawn_;
};

// The plain rule, with two divisions for each pixel.
int divided_index(const tmap_span& span, int x) {
    const fix u = span.fx_u + x * span.fx_du_dx, v = (span.fx_v + x * span.fx_dv_dx) * 64;
    const fix z = span.fx_z + x * span.fx_dz_dx;
    return z == 0 || z == -1 ? -1 : ((v / z) & 0xFC0) + ((u / z) & 63);
}

// The floating rule, worked pixel by pixel: exact pixels up to an address that is a multiple of 8, then blocks of 8
// that step evenly from the exact value at their start to the quotient at their end. -1 where no integer holds a
// coordinate.
std::vector<int> floating_indices(const tmap_span& span) {
    constexpr double UNIT = 1.0 / 65536;
    const double du = span.fx_du_dx * UNIT, dv = span.fx_dv_dx * UNIT * 64, dz = span.fx_dz_dx * UNIT;
    double u = span.fx_u * UNIT, v = span.fx_v * UNIT * 64, z = span.fx_z * UNIT;
    const auto index = [](double column, double fine_row) {
        const bool whole = std::fabs(column) < 0x1p31 && std::fabs(fine_row) < 0x1p31;
        return whole ? (int(fine_row) & 0xFC0) | (int(column) & 63) : -1;
    };
    std::vector<int> indices;
    for (int x = 0; x < span.count;) {
        const double r = 1 / z;
        const bool aligned = reinterpret_cast<uintptr_t>(span.dest + x) % 8 == 0;
        if (span.count - x < 8 || !aligned) {
            indices.push_back(index(u * r, v * r));
            u += du, v += dv, z += dz, ++x;
            continue;
        }
        double column = u * r, fine_row = v * r;
        const double end_column = (u + 8 * du) / (z + 8 * dz), end_row = (v + 8 * dv) / (z + 8 * dz);
        const double column_step = (end_column - column) / 8, row_step = (end_row - fine_row) / 8;
        for (int i = 0; i < 8; ++i, column += column_step, fine_row += row_step)
            indices.push_back(index(column, fine_row));
        u += 8 * du, v += 8 * dv, z += 8 * dz, x += 8;
    }
    return indices;
}

// A block's end taken from the reciprocal instead misses by a pixel in about one span of four thousand here.
TEST_F(Fillers, FloatingPointDividesAtTheEndOfEachBlock) {
    for (int i = 0; i < 40000; ++i) {
        tmap_span span = i % 3 ? wall_span() : wild_span();
        span.dest += between(0, 7);
        span.count = std::min(span.count, LONGEST - 7);
        const bool lit = i % 4 != 0;
        draw(lit ? c_fp_tmap_scanline_per : c_fp_tmap_scanline_per_nolight, span);
        const std::vector<int> indices = floating_indices(span);
        ASSERT_EQ(drawn_, expected(span, lit, [&](int x) { return indices[x]; })) << "span " << i;
    }
}

class ExactFillers : public OnEachExactWay<Fillers> {};

TEST_P(ExactFillers, WallAndWildSpansGiveTheSamePixelsAsDividing) {
    for (int i = 0; i < 120000; ++i) {
        const tmap_span span = i % 3 ? wild_span() : wall_span();
        const bool lit = i % 4 != 0;
        draw(lit ? c_tmap_scanline_per : c_tmap_scanline_per_nolight, span);
        ASSERT_EQ(drawn_, expected(span, lit, [&](int x) { return divided_index(span, x); })) << "span " << i;
    }
}

// Values at the ends of their range that do not wrap around, and depths that fall to 1 or pass 0 just past the end.
TEST_P(ExactFillers, SpansAtTheLimitsGiveTheSamePixelsAsDividing) {
    struct Case {
        fix u, du, v, dv, z, dz;
        int count;
    };
    constexpr fix MOST = INT32_MAX, LEAST = INT32_MIN;
    for (const auto [u, du, v, dv, z, dz, count] : {
             Case{LEAST, 0, LEAST / 64, 0, 1, 0, 9},                // the most negative quotients
             Case{MOST, 0, MOST / 64, 0, 1, 0, 7},                  // and the most positive ones
             Case{LEAST, 1 << 26, MOST / 64, -(1 << 20), 1, 0, 31}, // texels far apart, steeply
             Case{MOST, -(1 << 25), 0, 1 << 19, 21, -1, 21},        // the depth falls to 1 at the end
             Case{-300, 7, 500, -11, 41, -2, 21},                   // to 1 as well, and past 0 after the end
             Case{1 << 20, -(1 << 16), -(1 << 20), 1 << 15, 1 << 24, -(1 << 19), 32},
             Case{5, 0, -5, 0, MOST, 0, 6},                  // all but infinitely far
             Case{MOST - 5, 1, LEAST / 64 + 5, -1, 3, 1, 6}, // ending on the last values before wrapping
         }) {
        const tmap_span span{.dest = drawn_.data(),
                             .count = count,
                             .pixptr = texture_.data(),
                             .fx_u = u,
                             .fx_v = v,
                             .fx_z = z,
                             .fx_du_dx = du,
                             .fx_dv_dx = dv,
                             .fx_dz_dx = dz};
        draw(c_tmap_scanline_per_nolight, span);
        EXPECT_EQ(drawn_, expected(span, false, [&](int x) { return divided_index(span, x); })) << u << " " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, ExactFillers, EACH_EXACT_WAY);

TEST_F(Fillers, LinearSpansRepeatTheTextureBothWays) {
    for (int i = 0; i < 2000; ++i) {
        const tmap_span span = wild_span();
        const bool lit = i % 2;
        draw(lit ? c_tmap_scanline_lin : c_tmap_scanline_lin_nolight, span);
        ASSERT_EQ(drawn_, expected(span, lit, [&](int x) {
                      return (f2i(span.fx_v + x * span.fx_dv_dx) & 63) * 64 + (f2i(span.fx_u + x * span.fx_du_dx) & 63);
                  }));
    }
}

TEST_F(Fillers, ALongFadeToBlackStopsAtBlack) {
    tmap_span span = lit_span(300);
    span.fx_z = FIX_ONE;
    span.fx_l = FIX_ONE;
    span.fx_dl_dx = -FIX_HALF / 299;
    for (const tmap_filler fill :
         {c_tmap_scanline_lin, c_tmap_scanline_per, c_fp_tmap_scanline_per, c_tmap_scanline_quad})
        EXPECT_EQ(draw(fill, span)[299], gr_fade_row(0)[texture_[0]]);
}

// The depth falls from 4 to 1 while u runs from 0.5 to 60.5, so that the approximations show.
class SteepSpan : public Fillers {
protected:
    SteepSpan() {
        for (int i = 0; i < 4096; ++i)
            texture_[i] = gr_fade_table[i % 256] = uint8_t(i % 64);
        span_ = {.dest = &drawn_[3],
                 .count = 20,
                 .pixptr = texture_.data(),
                 .fx_u = 1.5_fx,
                 .fx_z = 3_fx,
                 .fx_du_dx = (726_fx - 1.5_fx) / 20,
                 .fx_dz_dx = 9_fx / 20};
    }

    double exact(int x) const { return (span_.fx_u + x * double(span_.fx_du_dx)) / (span_.fx_z + x * span_.fx_dz_dx); }

    tmap_span span_;
};

TEST_F(SteepSpan, FloatingPointIsLinearOnlyWithinAlignedBlocks) {
    draw(c_fp_tmap_scanline_per, span_);
    for (int x = 0; x < 20; ++x) {
        const double column = x > 5 && x < 13 ? std::lerp(exact(5), exact(13), (x - 5) / 8.0) : exact(x);
        EXPECT_EQ(span_.dest[x], int(column)) << x;
    }
}

TEST_F(SteepSpan, QuadraticFollowsTheParabolaThroughBothEndsAndTheMiddle) {
    draw(c_tmap_scanline_quad, span_);
    for (int x = 0; x < 20; ++x) {
        const double column =
            exact(0) * (x - 10) * (x - 20) / 200 - exact(10) * x * (x - 20) / 100 + exact(20) * x * (x - 10) / 200;
        EXPECT_EQ(span_.dest[x], int(column)) << x;
    }
}

TEST_F(Fillers, ApproximationsSurviveDegenerateSpans) {
    for (int i = 0; i < 5000; ++i) {
        const tmap_span span = wild_span();
        for (const tmap_filler fill : {c_fp_tmap_scanline_per, c_fp_tmap_scanline_per_nolight, c_tmap_scanline_quad})
            ASSERT_EQ(draw(fill, span)[span.count], BACKGROUND);
    }
}

TEST(SelectTmap, IgnoresCaseAndFallsBackToC) {
    select_tmap("QUAD");
    EXPECT_EQ(cur_tmap_scanline_per, c_tmap_scanline_quad);
    testing::internal::CaptureStdout();
    select_tmap("gl");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unknown tmap requested, using c tmap\n");
    EXPECT_EQ(cur_tmap_scanline_per, c_tmap_scanline_per);
}

} // namespace
