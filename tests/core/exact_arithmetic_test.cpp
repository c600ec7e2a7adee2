// The quick divisions and roots against the plain rules they stand for, over the inputs where estimates go wrong:
// the ends of the ranges, the edges of the reciprocal table, quotients near a word's limits, and one below a square.
// The console build is the one that takes the quick ways, so these count most there.
#include "core/divider.h"
#include "core/fix.h"
#include "core/vecmat.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The division truncates toward zero in 64 bits and the cast keeps the low word, so 2^32 + 5 over
// 1 gives 5. The divisor must not be zero.
int32_t plain_quotient(quad dividend, int32_t divisor) { return int32_t(dividend / divisor); }

// Divisors whose leading bits sit at each end of every step of the reciprocal table, at several sizes, both signs.
std::vector<int32_t> awkward_divisors() {
    std::vector<int32_t> divisors{1, -1, 2, 3, 7, 0x10000, INT32_MIN, INT32_MAX, INT32_MIN + 1, 0x40000000};
    constexpr int STEPS = 1 << RECIPROCAL_BITS, STEP_SHIFT = 31 - RECIPROCAL_BITS;
    for (uint32_t step = 0; step < STEPS; ++step) {
        // The first and last 32-bit values of a step, with bit 31 set and the step number in the
        // bits below it. For the last step the shifted sum wraps to 0, and taking 1 gives
        // 0xFFFFFFFF, the correct end.
        for (const uint32_t scaled : {(STEPS + step) << STEP_SHIFT, ((STEPS + step + 1) << STEP_SHIFT) - 1}) {
            for (const int shift : {0, 6, 14, 21}) {
                // A shift by 21 leaves 11 bits, 1024 to 2047; unshifted, bit 31 becomes the sign,
                // so 0xFFFFFFFF is entered as -1 and then 1.
                const uint32_t magnitude = scaled >> shift;
                divisors.push_back(int32_t(magnitude));
                divisors.push_back(-int32_t(magnitude));
            }
        }
    }
    return divisors;
}

TEST(ExactArithmetic, QuotientsTruncateTowardZeroAndKeepTheLowWord) {
    for (const int32_t divisor : awkward_divisors()) {
        const uint64_t magnitude = fix_magnitude(divisor);
        // The largest dividend that the reciprocal serves, its neighbours, and quotients at a word's limits.
        std::vector<uint64_t> magnitudes{0, 1, magnitude - 1, magnitude, (magnitude << 32) - 1, magnitude << 32};
        // Remainders 0 and magnitude - 1 are the two ends of the dividends that share a quotient.
        // At the largest magnitude, 2^31, the top one is (2^32 - 1) * 2^31 + 2^31 - 1 = 2^63 - 1,
        // which still fits a quad.
        for (const uint64_t quotient : {uint64_t{1} << 31, (uint64_t{1} << 31) - 1, (uint64_t{1} << 32) - 1})
            for (const uint64_t remainder : {uint64_t{0}, magnitude - 1})
                magnitudes.push_back(quotient * magnitude + remainder);
        for (const uint64_t n : magnitudes) {
            for (const quad dividend : {quad(n), -quad(n)}) {
                // Quotients wider than a word must agree in the low word too: 2^32 - 1 comes out
                // as -1 on both sides.
                ASSERT_EQ(divide_quad(dividend, divisor), plain_quotient(dividend, divisor))
                    << dividend << " / " << divisor;
            }
        }
    }
}

TEST(ExactArithmetic, FractionsOfADivisorTruncateTowardZero) {
    // The seed is fixed, so a failure comes back with the same inputs.
    std::mt19937 random(14);
    for (const int32_t divisor : awkward_divisors()) {
        if (divisor <= 0)
            continue;
        const FractionDivider divider(divisor);
        std::vector<int32_t> values{0, 1, divisor - 1, divisor, divisor / 2, divisor / 3, int32_t(random() % divisor)};
        if (divisor < INT32_MAX)
            values.push_back(divisor + 1); // beyond what the estimate serves
        for (const int32_t value : values) {
            for (const int32_t signed_value : {value, -value}) {
                // A value equal to the divisor must give exactly FIX_ONE, and a negated value the
                // negated quotient, as truncation is symmetric about zero.
                ASSERT_EQ(divider.divide(signed_value), plain_quotient(quad{signed_value} * FIX_ONE, divisor))
                    << signed_value << " / " << divisor;
            }
        }
        // Tried apart from the list, because the loop negates its values and -INT32_MIN does not
        // fit 32 bits.
        ASSERT_EQ(divider.divide(INT32_MIN), plain_quotient(quad{INT32_MIN} * FIX_ONE, divisor)) << divisor;
    }
}

TEST(ExactArithmetic, FixQuotientsFollowTheirRules) {
    std::mt19937_64 random(11);
    const fix extremes[] = {0, 1, -1, 2, FIX_ONE, -FIX_ONE, FIX_HALF, INT32_MAX, INT32_MIN, INT32_MIN + 1, 0x7FFF, 3};
    // One index in four draws an extreme; the others shift a random word by 0 to 31 bits, so that
    // small sizes come up as often as large ones. The operands use neighbouring indexes, so three
    // rounds in four hold exactly one deliberate extreme.
    const auto any = [&](int i) { return i % 4 ? fix(random()) >> random() % 32 : extremes[random() % 12]; };
    for (int i = 0; i < 200'000; ++i) {
        const fix a = any(i), b = any(i + 1), c = any(i + 2);
        // A zero divisor must give 1 rather than divide.
        ASSERT_EQ(fixdiv(a, b), b ? plain_quotient(quad{a} * FIX_ONE, b) : 1) << a << " / " << b;
        ASSERT_EQ(fixmuldiv(a, b, c), c ? plain_quotient(quad{a} * b, c) : 1) << a << " * " << b << " / " << c;
    }
}

TEST(ExactArithmetic, VectorsScaleAndNormaliseComponentByComponent) {
    std::mt19937_64 random(12);
    const auto any = [&] {
        return random() % 16 ? fix(random()) >> random() % 32 : random() % 2 ? INT32_MIN : FIX_MAX;
    };
    for (int i = 0; i < 20'000; ++i) {
        const vms_vector v{any(), any(), any()};
        // Every fiftieth round forces a zero denominator, where each component must follow
        // fixmuldiv's rule and become 1.
        const fix numerator = any(), denominator = i % 50 ? any() : 0;
        const vms_vector scaled = vm_vec_scale2(v, numerator, denominator);
        for (const auto axis : {&vms_vector::x, &vms_vector::y, &vms_vector::z})
            ASSERT_EQ(scaled.*axis, fixmuldiv(v.*axis, numerator, denominator));

        using Normalize = fix (*)(vms_vector&, const vms_vector&);
        using Magnitude = fix (*)(const vms_vector&);
        // Each normaliser is paired with the magnitude it must agree with; the pointer types also
        // pick the right overloads.
        for (const auto& [normalize, magnitude] : {std::pair<Normalize, Magnitude>{vm_vec_copy_normalize, vm_vec_mag},
                                                   {vm_vec_copy_normalize_quick, vm_vec_mag_quick}}) {
            // Marker values: when the length is not positive, the normaliser must leave its output
            // untouched, and the check below looks for 5, 6, 7 again.
            vms_vector unit = {5, 6, 7};
            const fix length = normalize(unit, v);
            ASSERT_EQ(length, magnitude(v));
            for (const auto axis : {&vms_vector::x, &vms_vector::y, &vms_vector::z})
                ASSERT_EQ(unit.*axis, length > 0 ? fixdiv(v.*axis, length) : (vms_vector{5, 6, 7}.*axis));
        }
    }
}

// Floor division by divisor << Scale, in 64 bits.
template <int Scale> void expect_floor_division(int32_t dividend, int32_t divisor) {
    const quad scaled = quad{divisor} << Scale;
    quad quotient = dividend / scaled;
    // Division truncates toward zero, so a negative inexact quotient is one too high. For -65 by 2
    // << 6 = 128 it gives 0; 0 > -65, so the floor is -1 and the remainder -65 + 128 = 63.
    if (quotient * scaled > dividend)
        --quotient;
    const Division result = FloorDivider(divisor).divide<Scale>(dividend);
    ASSERT_EQ(result.quotient, quotient) << dividend << " / " << divisor << " << " << Scale;
    ASSERT_EQ(result.remainder, dividend - quotient * scaled) << dividend << " / " << divisor << " << " << Scale;
}

TEST(ExactArithmetic, FloorDivisionRoundsDownAtEveryScale) {
    std::mt19937 random(13);
    const int32_t dividends[] = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1, 63, -63, 64, -64, -65};
    for (int i = 0; i < 100'000; ++i) {
        // Shifts of 3 to 31 bits spread the divisors from 2 to 2^29 + 1; the loop at the end adds
        // larger ones.
        const int32_t divisor = 2 + int32_t(random() >> (3 + random() % 29));
        const int32_t dividend = i % 3 ? int32_t(random()) >> random() % 32 : dividends[random() % 11];
        // An ASSERT in a helper returns only from that helper; this wrapper ends the test as well,
        // instead of going on to the next round.
        ASSERT_NO_FATAL_FAILURE(expect_floor_division<0>(dividend, divisor));
        // Keeps the divisor below 2^30 once shifted by 6.
        if (divisor < 1 << 24) {
            ASSERT_NO_FATAL_FAILURE(expect_floor_division<6>(dividend, divisor));
        }
    }
    for (const int32_t divisor : {2, 3, (1 << 24) - 1, (1 << 30) - 1})
        for (const int32_t dividend : dividends)
            ASSERT_NO_FATAL_FAILURE(expect_floor_division<0>(dividend, divisor));
}

// Integer Newton iteration, step for step.
constexpr uint8_t first_guess(uint32_t i) {
    uint8_t root = 0;
    while ((root + 1) * (root + 1) <= int(i))
        ++root;
    // Zero gives 1 because the guess becomes a divisor.
    return i == 0 ? 1 : root;
}

uint16_t newton_long_sqrt(int32_t a) {
    if (a <= 0)
        return 0;
    // The guess reads the eight bits starting at bit s, not the leading ones, so it can begin well
    // off. For 0x100, s is 4 and the guess is 4 << 4 = 64 against a root of 16; the steps then go
    // 34, 20, 16.
    const int s = a & 0xFF000000 ? 12 : a & 0xFF0000 ? 8 : a & 0xFF00 ? 4 : 0;
    int32_t r = first_guess((a >> s) & 0xFF) << s;
    r = (r + a / r) / 2;
    r = (r + a / r) / 2;
    for (;;) {
        const int32_t q = a / r, m = (r + q) / 2;
        if (q == r)
            return uint16_t(r);
        // The estimates have met without being equal, and m goes up by one unless it divides a.
        // For 7, r is 2 and q is 3, and 7 % 2 is 1, so the root is 3; 6 and 8 are multiples of 2,
        // so both give 2.
        if (m == q || m == r)
            return uint16_t(a % m ? m + 1 : m);
        r = m;
    }
}

// The sums wrap at 32 bits, so this settles only for roots well below 2^31.
uint32_t newton_quad_sqrt(quad value) {
    if (value < 0)
        return 0;
    if (value < quad{1} << 31)
        return newton_long_sqrt(int32_t(value));
    const auto high = uint32_t(uint64_t(value) >> 32);
    // Here the guess does come from the leading byte of the high word. For 2^40, high is 0x100,
    // shift is 20 and the guess is 1 << 20, already the root.
    const int shift = high >> 24 ? 28 : high >> 16 ? 24 : high >> 8 ? 20 : 16;
    const auto divided = [&](uint32_t r) { return uint32_t(uint64_t(value) / r); };
    uint32_t r = uint32_t{first_guess(high >> 2 * (shift - 16))} << shift;
    for (int i = 0; i < 3; ++i)
        r = (r + divided(r)) >> 1;
    for (;;) {
        const uint32_t q = divided(r), m = (r + q) >> 1;
        if (q == r)
            return r;
        // The same divisibility rule as in newton_long_sqrt, written as a product in 64 bits.
        if (m == q || m == r)
            return uint64_t{m} * (uint64_t(value) / m) == uint64_t(value) ? m : m + 1;
        r = m;
    }
}

// Above, the rounded root as such: nearest, except that one below a square gives the lower.
uint32_t rounded_root(quad value) {
    uint64_t root = 0;
    // Builds the root rounded down, keeping each bit whose square still fits; the root stays below
    // 2^32, so the squares cannot overflow 64 bits.
    for (uint64_t bit = uint64_t{1} << 31; bit; bit >>= 1)
        if ((root | bit) * (root | bit) <= uint64_t(value))
            root |= bit;
    // For a root of 2, the values 6, 7 and 8 leave 2, 3 and 4: only 3 rounds up, which matches the
    // iteration.
    const uint64_t remainder = uint64_t(value) - root * root;
    return uint32_t(root + (remainder > root && remainder != 2 * root));
}

TEST(ExactArithmetic, RootsFollowNewtonsIterationStepForStep) {
    constexpr quad LAST_SETTLED_ROOT = 0x7E000000, LARGEST = quad{FIX_MAX} * FIX_MAX;
    const auto expect_root = [](quad value) {
        // Small and negative values go through both root functions.
        if (value <= INT32_MAX) {
            ASSERT_EQ(long_sqrt(int32_t(value)), newton_long_sqrt(int32_t(value))) << value;
        }
        // From FIX_MAX squared up the result stays at FIX_MAX. Below that, the iteration is the
        // reference as long as its sums settle, and the rounding rule takes over for the rest.
        const uint32_t expected = value >= LARGEST                                ? uint32_t{FIX_MAX}
                                  : value < LAST_SETTLED_ROOT * LAST_SETTLED_ROOT ? newton_quad_sqrt(value)
                                                                                  : rounded_root(value);
        ASSERT_EQ(quad_sqrt(value), expected) << value;
    };
    std::mt19937_64 random(14);
    for (int i = 0; i < 100'000; ++i)
        ASSERT_NO_FATAL_FAILURE(expect_root(quad(random() >> (1 + random() % 63))));
    // Powers of two are where the choice of shift changes; the lowest ones also reach below zero,
    // where the root must be 0.
    for (int bit = 0; bit < 63; ++bit)
        for (int offset = -3; offset <= 3; ++offset)
            ASSERT_NO_FATAL_FAILURE(expect_root((quad{1} << bit) + offset));
    // Takes each n up to 3000, then steps of about a 3000th. The four values surround the rounding
    // changes: for n = 3, 8 gives 2, 9 and 12 give 3, and 13 gives 4.
    for (quad n = 1; n <= FIX_MAX; n += 1 + n / 3000)
        for (const quad value : {n * n - 1, n * n, n * n + n, n * n + n + 1})
            ASSERT_NO_FATAL_FAILURE(expect_root(value));
    // The values just under the cap, judged by rounded_root.
    for (quad below = 0; below < 5000; ++below)
        ASSERT_NO_FATAL_FAILURE(expect_root(LARGEST - below));
    for (const quad value : {quad{0}, quad{-1}, quad{INT64_MIN}, quad{INT64_MAX}, LARGEST + 1, quad{INT32_MIN}})
        ASSERT_NO_FATAL_FAILURE(expect_root(value));
}

} // namespace
