// Exact division for a processor without a divide instruction. The compiler's routines take a turn of their loop for
// each bit of the quotient. These estimate it by multiplying with a reciprocal, which one divisor can share among
// several dividends, and mend the estimate by its remainder.
#pragma once

#include "core/fix.h"

#include <array>
#include <bit>

constexpr uint32_t high_product(uint32_t a, uint32_t b) { return uint32_t(uint64_t{a} * b >> 32); }

constexpr int RECIPROCAL_BITS = 10;
// Kept in whole words, and already shifted, the entries cost a division two instructions fewer than in halves.
extern const std::array<uint32_t, 1 << RECIPROCAL_BITS> Reciprocals;

// 2^62 / value, good to 11 bits, for a value whose top bit is set.
inline uint32_t rough_reciprocal(uint32_t value) { return Reciprocals[value << 1 >> (32 - RECIPROCAL_BITS)]; }

// A step of Newton's method doubles the good bits of a reciprocal of `value`. Rounded like this, it always ends on the
// low side.
inline uint32_t refine_reciprocal(uint32_t reciprocal, uint32_t value) {
    return high_product(reciprocal * 2, ~(high_product(value, reciprocal) * 2 + 1));
}

// 2^62 / value, good to 30 bits and never above, for a value whose top bit is set.
inline uint32_t fine_reciprocal(uint32_t value) {
    return refine_reciprocal(refine_reciprocal(rough_reciprocal(value), value), value);
}

// Divides as divide_quad does.
class Divider {
public:
    // The divisor must not be zero.
    explicit Divider(int32_t divisor) : divisor_(divisor), magnitude_(fix_magnitude(divisor)) {
        if constexpr (!HAS_DIVIDE_INSTRUCTION) {
            shift_ = std::countl_zero(magnitude_);
            const uint32_t scaled = magnitude_ << shift_;
            reciprocal_ = fine_reciprocal(scaled);
        }
    }

    [[gnu::always_inline]] int32_t divide(quad dividend) const {
        if constexpr (HAS_DIVIDE_INSTRUCTION)
            return int32_t(dividend / divisor_);
        const uint64_t n = dividend < 0 ? -uint64_t(dividend) : uint64_t(dividend);
        const auto high = uint32_t(n >> 32), low = uint32_t(n);
        if (high >= magnitude_)
            return int32_t(dividend / divisor_);

        auto quotient = uint32_t(uint64_t{high << shift_ | low >> 1 >> (31 - shift_)} * reciprocal_ >> 30);
        for (uint64_t remainder = n - uint64_t{quotient} * magnitude_; remainder >= magnitude_; remainder -= magnitude_)
            ++quotient;
        return int32_t((dividend < 0) != (divisor_ < 0) ? -quotient : quotient);
    }

private:
    int32_t divisor_;
    uint32_t magnitude_;
    int shift_ = 0;
    uint32_t reciprocal_ = 0;
};

// Divides as fixes, value * FIX_ONE / divisor, rounded toward zero: quickly where the value is no larger than the
// divisor, as a fraction of a length is. Then the quotient has 17 bits at most, so one multiplication estimates it,
// and a single word holds the remainder that mends it. Larger values take the general division.
class FractionDivider {
public:
    // The divisor must be positive.
    explicit FractionDivider(int32_t divisor) : divisor_(uint32_t(divisor)) {
        if constexpr (!HAS_DIVIDE_INSTRUCTION) {
            // Good to 21 bits, which is enough for 17.
            shift_ = std::countl_zero(divisor_);
            const uint32_t scaled = divisor_ << shift_;
            reciprocal_ = refine_reciprocal(rough_reciprocal(scaled), scaled);
        }
    }

    [[gnu::always_inline]] int32_t divide(int32_t value) const {
        const uint32_t magnitude = fix_magnitude(value);
        if (HAS_DIVIDE_INSTRUCTION || magnitude > divisor_)
            return divide_quad(quad{value} * FIX_ONE, int32_t(divisor_));

        // Low by at most one, and what is left over lies below twice the divisor, which a word can hold.
        uint32_t quotient = high_product(magnitude << shift_, reciprocal_) >> 14;
        if (magnitude * uint32_t(FIX_ONE) - quotient * divisor_ >= divisor_)
            ++quotient;
        return value < 0 ? -int32_t(quotient) : int32_t(quotient);
    }

private:
    uint32_t divisor_;
    int shift_ = 0;
    uint32_t reciprocal_ = 0;
};

struct Division {
    int32_t quotient, remainder;
};

// Divides single words and rounds down, so that the remainder is never negative. Quicker than a Divider while the
// quotient is within a thousand or so.
class FloorDivider {
public:
    // The divisor must be at least 2.
    explicit FloorDivider(int32_t divisor) : divisor_(divisor) {
        if constexpr (!HAS_DIVIDE_INSTRUCTION) {
            const int zeros = std::countl_zero(uint32_t(divisor));
            shift_ = 30 - zeros;
            reciprocal_ = int32_t(rough_reciprocal(uint32_t(divisor) << zeros));
        }
    }

    // Divides by the divisor times 2^Scale, which must be below 2^30.
    template <int Scale = 0> [[gnu::always_inline]] Division divide(int32_t dividend) const {
        const int32_t divisor = divisor_ << Scale;
        if constexpr (!HAS_DIVIDE_INSTRUCTION) {
            const int32_t estimate = int32_t(quad{dividend} * reciprocal_ >> 32) >> (shift_ + Scale);
            Division result{estimate, dividend - estimate * divisor};
            if (uint32_t(result.remainder) < uint32_t(divisor)) [[likely]]
                return result;
            const int32_t nudge = result.remainder < 0 ? -1 : 1;
            result = {estimate + nudge, result.remainder - nudge * divisor};
            if (uint32_t(result.remainder) < uint32_t(divisor)) [[likely]]
                return result;
        }
        const int32_t quotient = dividend / divisor, remainder = dividend % divisor;
        return remainder < 0 ? Division{quotient - 1, remainder + divisor} : Division{quotient, remainder};
    }

private:
    int32_t divisor_;
    int shift_ = 0;
    int32_t reciprocal_ = 0;
};
