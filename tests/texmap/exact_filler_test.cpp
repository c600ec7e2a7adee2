// The exact perspective filler against two divisions a pixel, on spans built to sit on the edges of its shortcuts:
// depths at the ends of the carried range, steps just inside and outside what one pixel may move, coordinates that
// change sign or wrap around, and spans of one, two and the widest canvas's pixels. Each way the filler can take on
// this machine is held to it in turn.
#include "graphics2d/bitmap.h"
#include "graphics2d/palette.h"
#include "texmap/each_exact_way.h"
#include "texmap/fillers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int WIDEST = 640;
constexpr uint8_t BACKGROUND = 77;
using Row = std::array<uint8_t, WIDEST + 1>; // one more, to see that nothing is drawn past the end

class ExactFiller : public OnEachExactWay<> {
protected:
    ExactFiller() {
        std::ranges::generate(texture_, [&] { return uint8_t(random_()); });
        std::ranges::generate(gr_fade_table, [&] { return uint8_t(random_()); });
    }

    int between(int low, int high) { return low + int(random_() % uint32_t(high - low + 1)); }
    template <class T, size_t N> T pick(const T (&values)[N]) { return values[random_() % N]; }

    // Depths where the filler changes its ways: too near to carry, where one texel covers many pixels, too far.
    int32_t awkward_z() {
        constexpr int32_t CLOSE = 1 << 20, FAR = 1 << 24;
        const int32_t edges[] = {1, 2, 3, 4, 64, CLOSE - 1, CLOSE, CLOSE + 1, FAR - 2, FAR - 1, FAR, FAR + 1, 0, -1};
        return between(0, 2) ? pick(edges) : between(2, FAR + 8);
    }

    // A numerator for z: near 0, near the ends of a word, or on a multiple of z, and a step that moves it by about
    // some number of texels a pixel, give or take one.
    void awkward_ramp(fix& value, fix& step, int32_t z, int count, int scale) {
        const int32_t near[] = {0, 1, -1, z - 1, -z, -z + 1, z, INT32_MAX, INT32_MIN, INT32_MAX - z, INT32_MIN + z};
        value = between(0, 2) ? pick(near) : fix(random_()) >> between(0, 31);
        const int texels[] = {0, 1, -1, 4, -4, 16, -16, 17, -17, 64, -64};
        step = fix(int64_t(pick(texels)) * z / scale) + between(-1, 1);
        if (between(0, 3) == 0) // towards a change of sign at a chosen pixel
            step = -fix((int64_t(value) + between(-1, 1)) / std::max(between(1, count), 1));
        if (between(0, 7) == 0)
            step = fix(random_()) >> between(0, 31);
    }

    tmap_span awkward_span() {
        const int counts[] = {1, 2, 3, 4, 5, 17, 18, 19, 63, 64, 65, 320, WIDEST};
        const int count = between(0, 3) ? pick(counts) : between(1, WIDEST);
        const fix light = between(0, 31.5_fx);
        const fix last_light = between(0, 2) ? between(0, 31.5_fx) : light;
        tmap_span span{.dest = drawn_.data(),
                       .count = count,
                       .pixptr = texture_.data(),
                       .transparent = between(0, 1) == 1,
                       .fx_l = light,
                       .fx_dl_dx = (last_light - light) / std::max(count - 1, 1)};
        const int32_t z = awkward_z(), last_z = between(0, 1) ? z : awkward_z();
        span.fx_z = z;
        span.fx_dz_dx = (last_z - z) / std::max(count - 1, 1) + (between(0, 4) ? 0 : between(-1, 1));
        const int32_t nearest = std::max(std::min(z, last_z), 1);
        awkward_ramp(span.fx_u, span.fx_du_dx, nearest, count, 1);
        awkward_ramp(span.fx_v, span.fx_dv_dx, nearest, count, 64);
        return span;
    }

    // Texel column (U / Z) & 63 and row offset (64 V / Z) & 0xFC0, by truncating division; any texel where Z is 0.
    int divided_index(const tmap_span& span, int x) const {
        const auto at = [&](fix start, fix step) { return int32_t(uint32_t(start) + uint32_t(x) * uint32_t(step)); };
        const int64_t u = at(span.fx_u, span.fx_du_dx), v = int32_t(uint32_t(at(span.fx_v, span.fx_dv_dx)) << 6);
        const int64_t z = at(span.fx_z, span.fx_dz_dx);
        return z == 0 ? -1 : (int32_t(v / z) & 0xFC0) + (int32_t(u / z) & 63);
    }

    Row expected(const tmap_span& span, bool lit) const {
        Row row;
        row.fill(BACKGROUND);
        return expected(span, lit, row);
    }

    // The span drawn over these pixels.
    Row expected(const tmap_span& span, bool lit, Row row) const {
        for (int x = 0; x < span.count; ++x) {
            const int at = divided_index(span, x);
            const int level = std::max((span.fx_l >> 8) + x * (span.fx_dl_dx >> 8), 0) >> 8;
            if (at < 0)
                row[x] = drawn_[x];
            else if (const uint8_t texel = texture_[at]; !span.transparent || texel != TRANSPARENCY_COLOR)
                row[x] = lit ? gr_fade_row(level)[texel] : texel;
        }
        return row;
    }

    std::mt19937 random_{21};
    std::array<uint8_t, 4096> texture_;
    Row drawn_;
};

TEST_P(ExactFiller, MatchesDividingOnTheEdgesOfItsShortcuts) {
    for (int i = 0; i < 30'000; ++i) {
        const tmap_span span = awkward_span();
        const bool lit = i % 3 != 0;
        drawn_.fill(BACKGROUND);
        (lit ? c_tmap_scanline_per : c_tmap_scanline_per_nolight)(span);
        ASSERT_EQ(drawn_, expected(span, lit))
            << "span " << i << ": " << span.count << " pixels, u " << span.fx_u << " + " << span.fx_du_dx << ", v "
            << span.fx_v << " + " << span.fx_dv_dx << ", z " << span.fx_z << " + " << span.fx_dz_dx;
    }
}

// Texel by texel across a wall seen almost edge on: the texture repeats many times along one span and its
// coordinates cross zero in both directions.
TEST_P(ExactFiller, WrapsAroundTheTextureBothWays) {
    for (const fix du : {7_fx, -7_fx, 1, -1}) {
        for (const fix dv : {3_fx, -3_fx, 0}) {
            const tmap_span span{.dest = drawn_.data(),
                                 .count = WIDEST,
                                 .pixptr = texture_.data(),
                                 .fx_u = -300 * du,
                                 .fx_v = -200 * dv,
                                 .fx_z = 3_fx,
                                 .fx_du_dx = du,
                                 .fx_dv_dx = dv,
                                 .fx_dz_dx = -3_fx / WIDEST};
            drawn_.fill(BACKGROUND);
            c_tmap_scanline_per_nolight(span);
            ASSERT_EQ(drawn_, expected(span, false)) << du << ", " << dv;
        }
    }
}

// Where U or V changes its sign, division rounds the other way and a texel is one pixel wider at 0. Turns at either
// end of a span and inside it, of one coordinate or of both at the same pixel, each way, near and far.
TEST_P(ExactFiller, KeepsToTheRuleWhereItsCoordinatesChangeSign) {
    // A ramp that crosses 0 between pixels turn - 1 and turn, whichever way it goes.
    const auto turning = [&](fix& value, fix& step, int32_t z, int rate_per_mille, int turn) {
        step = fix(int64_t(z) * rate_per_mille / 1000);
        const fix past = between(1, std::max(int(fix_magnitude(step)) - 1, 1));
        value = -step * turn + (step > 0 ? past : -past);
    };
    for (const int count : {9, 64, WIDEST}) {
        for (const auto& [z, last_z] : {std::pair{3_fx, 1_fx}, {1_fx / 4, 1_fx}, {200, 900}}) {
            for (const int rate : {300, -300, 2500, -2500}) {
                for (const int u_turn : {1, count / 3, count - 1, count}) {
                    for (const int v_turn : {1, count / 2, u_turn}) {
                        tmap_span span{.dest = drawn_.data(),
                                       .count = count,
                                       .pixptr = texture_.data(),
                                       .transparent = between(0, 1) == 1,
                                       .fx_z = z,
                                       .fx_l = between(0, 31_fx),
                                       .fx_dz_dx = (last_z - z) / (count - 1)};
                        turning(span.fx_u, span.fx_du_dx, std::min(z, last_z), rate, u_turn);
                        turning(span.fx_v, span.fx_dv_dx, std::min(z, last_z), -rate / 2, v_turn);
                        const bool lit = between(0, 1) == 1;
                        drawn_.fill(BACKGROUND);
                        (lit ? c_tmap_scanline_per : c_tmap_scanline_per_nolight)(span);
                        ASSERT_EQ(drawn_, expected(span, lit))
                            << count << " pixels from z " << z << ", " << rate
                            << " a thousand texels a pixel, turns at " << u_turn << " and " << v_turn;
                    }
                }
            }
        }
    }
}

// A wall seen far off or edge on moves a texel or more at every pixel, and the filler takes one or two of those moves
// in one step where it can. Each of U and V here is rate (x - far) + repeats z(x), where far is the pixel at
// which z is greatest, so that the least a quotient moves between two pixels, at that end, is rate over z at the pixel
// next to it. Rates of just under some number of times that z, just that, and just over, either way, with z growing
// and shrinking, and with U and V on one side of 0 or reaching it at the end. Just under, the quotient moves by one
// less at that one pixel.
TEST_P(ExactFiller, KeepsToTheRuleWhereItMovesTexelsAtEveryPixel) {
    for (const int count : {2, 3, 9, 64, 320}) {
        for (const int32_t z : {64, 1000, 1 << 16, 3 << 18, 1 << 22}) {
            for (const int32_t last_z : {200, 70'000, 3 << 18}) {
                const int32_t z_step = (last_z - z) / (count - 1), end_z = z + z_step * (count - 1);
                const int far = z_step < 0 ? 0 : count - 1;
                const int32_t least = std::max(z, end_z) - std::abs(z_step);
                for (const auto& [moves, off_by] : {std::pair{1, -1},
                                                    {1, 0},
                                                    {1, 1},
                                                    {2, -1},
                                                    {2, 0},
                                                    {2, 1},
                                                    {3, 0},
                                                    {4, -1},
                                                    {4, 0},
                                                    {4, 1},
                                                    {5, -1},
                                                    {5, 0},
                                                    {9, 0}}) {
                    for (const int way : {1, -1}) {
                        for (const int repeats : {0, 3, -3}) {
                            for (const bool rows_move : {false, true}) {
                                const int32_t rate = way * (moves * least + off_by);
                                // 64 V must stay within a word.
                                const int32_t row_rate =
                                    rows_move && int64_t(moves) * least * count < (1 << 24) ? -rate : way * 5;
                                tmap_span span{.dest = drawn_.data(),
                                               .count = count,
                                               .pixptr = texture_.data(),
                                               .transparent = between(0, 1) == 1,
                                               .fx_u = -rate * far + repeats * z,
                                               .fx_v = -row_rate * far - repeats * z,
                                               .fx_z = z,
                                               .fx_l = between(0, 31_fx),
                                               .fx_du_dx = rate + repeats * z_step,
                                               .fx_dv_dx = row_rate - repeats * z_step,
                                               .fx_dz_dx = z_step};
                                const bool lit = between(0, 1) == 1;
                                drawn_.fill(BACKGROUND);
                                (lit ? c_tmap_scanline_per : c_tmap_scanline_per_nolight)(span);
                                ASSERT_EQ(drawn_, expected(span, lit))
                                    << count << " pixels from z " << z << " to " << end_z << ", rate " << rate
                                    << " and " << row_rate << ", " << repeats << " repeats";
                            }
                        }
                    }
                }
            }
        }
    }
}

// Eight pixels at a time, wherever the texture lies against a word, for each count of pixels left over after the
// eights, and with light that fades from full, stays in one row, or runs out below black.
TEST_P(ExactFiller, DrawsEveryPixelOfAnyLengthOnceWhateverTheTexturesAlignment) {
    std::array<uint8_t, 4096 + 3> shifted;
    for (int offset = 0; offset < 4; ++offset) {
        std::fill_n(texture_.begin() + between(0, 4000), 90, TRANSPARENCY_COLOR);
        std::ranges::copy(texture_, shifted.begin() + offset);
        for (int count = 1; count <= 40; ++count) {
            for (const auto& [light, light_step] : {std::pair{31_fx, -0.9_fx}, {7.3_fx, 0x100}, {0.4_fx, -0.05_fx}}) {
                const tmap_span span{.dest = drawn_.data(),
                                     .count = count,
                                     .pixptr = shifted.data() + offset,
                                     .transparent = count % 2 == 0,
                                     .fx_u = 3_fx * 70,
                                     .fx_v = -2_fx * 90,
                                     .fx_z = 2_fx,
                                     .fx_l = light,
                                     .fx_du_dx = 0.7_fx,
                                     .fx_dv_dx = 0.45_fx,
                                     .fx_dz_dx = -1_fx / 64,
                                     .fx_dl_dx = light_step};
                for (const bool lit : {true, false}) {
                    std::ranges::generate(drawn_, [&] { return uint8_t(random_()); });
                    const Row expected_row = expected(span, lit, drawn_);
                    (lit ? c_tmap_scanline_per : c_tmap_scanline_per_nolight)(span);
                    ASSERT_EQ(drawn_, expected_row)
                        << "offset " << offset << ", " << count << " pixels, light " << light;
                }
            }
        }
    }
}

// A texture that begins a page, or a byte or three into it, after a page that cannot be read: every way of finding a
// texel at the start of a row keeps to what it may read.
TEST_P(ExactFiller, ReadsNothingBeforeATextureAtTheStartOfAPage) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* const pages = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages, page, PROT_NONE), 0);
    uint8_t* const start = static_cast<uint8_t*>(pages) + page;
    for (int offset = 0; offset < 4; ++offset) {
        std::ranges::copy(texture_, start + offset);
        for (const int count : {3, 40}) {
            const tmap_span span{.dest = drawn_.data(),
                                 .count = count,
                                 .pixptr = start + offset,
                                 .fx_z = 1_fx,
                                 .fx_l = 20_fx,
                                 .fx_du_dx = 1_fx / 8};
            for (const bool lit : {true, false}) {
                drawn_.fill(BACKGROUND);
                (lit ? c_tmap_scanline_per : c_tmap_scanline_per_nolight)(span);
                ASSERT_EQ(drawn_, expected(span, lit)) << "offset " << offset << ", " << count << " pixels";
            }
        }
    }
    munmap(pages, 3 * page);
}

INSTANTIATE_TEST_SUITE_P(EachWay, ExactFiller, EACH_EXACT_WAY);

} // namespace
