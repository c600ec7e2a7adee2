/*
 * Pins the fixed-point arithmetic to exact results, where 1.0 is 0x10000 and a whole turn is
 * 65536. Expected values come from hand-worked cases, from plain 64-bit division and from the
 * maths library. Rounding differs from function to function, and the tests hold each to its own
 * way, so a tidier rounding would fail here.
 */
#include "core/divider.h"
#include "core/fix.h"
#include "core/random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

namespace {

constexpr double TURN = 2 * std::numbers::pi;

TEST(Fix, ProductsAndQuotientsRoundAsPeersExpect) {
    // -3 times a half is -1.5, cut to -1.
    EXPECT_EQ(fixmul(-3, 0x8000), -1); // toward zero
    EXPECT_EQ(fixmul(-1, 1), 0);
    // The product, 65536.0, is 2 to the power 32 as a raw number, and its low 32 bits are 0.
    EXPECT_EQ(fixmul(256.0_fx, 256.0_fx), 0); // wraps
    EXPECT_EQ(fixdiv(1.0_fx, 3.0_fx), 0x5555);
    EXPECT_EQ(fixdiv(-1.0_fx, 3.0_fx), -0x5555);
    EXPECT_EQ(fixdiv(INT32_MIN, -1), 0);
    EXPECT_EQ(fixdiv(7.0_fx, 0), 1);
    EXPECT_EQ(fixmuldiv(FIX_MAX, 1000, 2000), FIX_MAX / 2);
    EXPECT_EQ(fixmuldiv(5, 6, 0), 1);
    quad sum = 0;
    // The sum is shifted down, so the tiny negative product stays -1, where fixmul above gives 0.
    EXPECT_EQ(fixquadadjust(fixmulaccum(sum, -1, 1)), -1);        // toward minus infinity
    EXPECT_EQ(fixdivquadlong(-(quad{3} << 32), 0x80000000u), -6); // the divisor has no sign
}

// Only a processor without a divide instruction takes the way by reciprocals, so this one counts on ARM.
TEST(Fix, DividersAgreeWithPlainDivision) {
    std::mt19937_64 random(1);
    // Shifting by a random count makes short numbers as common as long ones, and the exclusive or
    // with -1 flips the sign. One value in eight starts as INT64_MIN, which gives powers of two,
    // or one less once flipped.
    const auto of_any_size = [&](int bits) {
        const quad value = random() % 8 ? quad(random()) : INT64_MIN;
        return (value >> (64 - bits) >> random() % bits) ^ -quad(random() % 2);
    };
    for (int i = 0; i < 300'000; ++i) {
        const auto divisor = int32_t(of_any_size(32)), word = int32_t(of_any_size(32));
        if (divisor == 0)
            continue;
        // Every other dividend lies within one of an exact multiple, where a reciprocal that is
        // slightly off gives the wrong quotient. The 63 bits keep the plain division by -1 from
        // overflowing.
        const quad dividend = i % 2 ? of_any_size(63) : quad{word} * divisor + i % 3 - 1;
        ASSERT_EQ(divide_quad(dividend, divisor), int32_t(dividend / divisor)) << dividend << " / " << divisor;
        if (divisor < 2 || divisor >= 1 << 30)
            continue;
        // The quotient is rounded down, so the remainder is never negative: -7 by 2 gives -4 and
        // 1.
        const auto [quotient, remainder] = FloorDivider(divisor).divide(word);
        ASSERT_TRUE(remainder >= 0 && remainder < divisor && quad{quotient} * divisor + remainder == word)
            << word << " / " << divisor;
    }
}

TEST(Fix, RootsRoundToNearestExceptJustBelowASquare) {
    for (quad n = 3; n < FIX_MAX; n += 1 + n / 37) {
        // For n = 3: 7 gives 3, 8 gives 2, 9 and 12 give 3, and 13 gives 4.
        const std::pair<quad, quad> cases[] = {
            {n * n - 2, n}, {n * n - 1, n - 1}, {n * n, n}, {n * n + n, n}, {n * n + n + 1, n + 1}};
        for (const auto& [value, root] : cases) {
            ASSERT_EQ(quad_sqrt(value), root) << value;
            if (value <= INT32_MAX) {
                ASSERT_EQ(long_sqrt(static_cast<int32_t>(value)), root) << value;
            }
        }
    }
    EXPECT_EQ(long_sqrt(3), 1);
    EXPECT_EQ(long_sqrt(INT32_MAX), 46341);
    EXPECT_EQ(long_sqrt(-4), 0);
    EXPECT_EQ(quad_sqrt(0), 0u);
    EXPECT_EQ(quad_sqrt(-1), 0u);
    // The true root, about 3.04 thousand million, is capped at FIX_MAX.
    EXPECT_EQ(quad_sqrt(INT64_MAX), uint32_t{FIX_MAX});
    EXPECT_EQ(fix_sqrt(6.25_fx), 2.5_fx);
    EXPECT_NEAR(fix_isqrt(4.0_fx), 0.5_fx, 0.001_fx); // three Newton steps from 0.35
    EXPECT_EQ(fix_isqrt(0), 0);
}

TEST(Fix, TablesMatchTheMathsLibrary) {
    for (int i = 0; i < 256; ++i) {
        const auto angle = static_cast<fixang>(i << 8);
        EXPECT_EQ(fix_sincos(angle).sin, 4 * std::lround(16384 * std::sin(TURN * i / 256))) << i;
        // The fast way drops the low eight bits, so 0xFF more still reads entry i.
        EXPECT_EQ(fix_fastsincos(angle | 0xFF).cos, 4 * std::lround(16384 * std::cos(TURN * i / 256))) << i;
        EXPECT_EQ(fix_asin(i << 8), std::lround(std::asin(i / 256.0) * 65536 / TURN)) << i;
        EXPECT_EQ(fix_acos(i << 8), std::lround(std::acos(i / 256.0) * 65536 / TURN)) << i;
    }
    // Half way from entry 0 to entry 1: sines 0 and 402, cosines 16384 and 16379.
    EXPECT_EQ(fix_sincos(0x80).sin, 4 * 201);
    EXPECT_EQ(fix_sincos(0x80).cos, 4 * 16381);
}

TEST(Fix, InverseFunctionsCoverEveryQuadrantAndBothEnds) {
    for (const fix beyond : {-FIX_ONE, INT32_MIN}) {
        EXPECT_EQ(fix_asin(beyond), -QUARTER_TURN);
        EXPECT_EQ(fix_acos(beyond), HALF_TURN);
    }
    EXPECT_EQ(fix_acos(FIX_ONE), 0);
    EXPECT_EQ(fix_atan2(0, 0), 0);
    EXPECT_EQ(fix_atan2(-FIX_ONE, 0), HALF_TURN);
    // Stops short of half a turn at both ends, where the sign of the angle flips. The cosine is
    // the first argument, unlike std::atan2.
    for (int angle = -0x7F00; angle < 0x8000; angle += 0x333) {
        const double radians = angle * TURN / 65536;
        EXPECT_NEAR(fix_atan2(std::lround(9e6 * std::cos(radians)), std::lround(9e6 * std::sin(radians))), angle, 2);
    }
}

TEST(Random, StartsAtSeedZeroAndRepeatsWhenReseeded) {
    for (int round = 0; round < 2; ++round) {
        // The first round counts on no earlier call of kv_rand in this process.
        for (const int expected : {0, 21468, 9988})
            EXPECT_EQ(kv_rand(), expected);
        kv_srand(0);
    }
}

} // namespace
