/*
 * Checks two ways of multiplying by a width's reciprocal against a wide product divided by
 * FIX_ONE.
 */
#include "texmap/edge_walk.h"

#include <gtest/gtest.h>

namespace {

TEST(SpanSteps, TheHighWordProductRoundsTowardsZeroAsThePlainOneDoes) {
    constexpr fix VALUES[] = {0,         1,         -1,       0xffff,      -0xffff,   0x10000,   -0x10000,
                              0x12345,   -0x12345,  31 << 16, -(31 << 16), INT32_MAX, INT32_MIN, INT32_MIN + 1,
                              0x7654321, -0x7654321};
    for (const int width : {3, 4, 7, 64, 319, 640, 641, 1000, 65536, 70000})
        for (const fix value : VALUES) {
            const fix per_pixel = reciprocal(width);
            // A right shift would round down: a product of -1 shifts to -1 but divides to 0.
            const auto exact = fix(quad{value} * per_pixel / FIX_ONE); // C++ division rounds towards zero
            EXPECT_EQ(times_reciprocal(value, per_pixel), exact) << value << " / " << width;
            // Shifted by 16, the reciprocal keeps its sign only below 0x8000.
            EXPECT_EQ(times_high_reciprocal(value, per_pixel << 16), exact) << value << " / " << width;
        }
}

} // namespace
