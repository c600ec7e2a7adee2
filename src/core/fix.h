// The game's two number types and their arithmetic. Peers and demos rely on the exact rounding of every operation.
#pragma once

#include <cstdint>
#include <type_traits>

using fix = int32_t;    // 16.16 fixed point
using fixang = int16_t; // 0x10000 is a full turn
using quad = int64_t;   // an exact sum of products of fix values

constexpr fix FIX_ONE = 0x10000;
constexpr fix FIX_HALF = 0x8000;
constexpr fix FIX_MAX = INT32_MAX;

constexpr fixang QUARTER_TURN = 0x4000;
constexpr fixang HALF_TURN = -0x8000;

// A constant such as 2.5_fx, rounded toward zero.
consteval fix operator""_fx(long double value) { return static_cast<fix>(value * FIX_ONE); }
consteval fix operator""_fx(unsigned long long value) { return static_cast<fix>(value * FIX_ONE); }

constexpr fix i2f(int whole) { return whole << 16; }
constexpr int f2i(fix value) { return value >> 16; } // rounds down
constexpr int f2i_rounded(fix value) { return f2i(value + FIX_HALF); }

// The absolute value, which for the most negative fix only an unsigned number can hold.
constexpr uint32_t fix_magnitude(fix value) {
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// Rounds toward zero.
constexpr fix fixmul(fix a, fix b) { return static_cast<fix>(quad{a} * b / FIX_ONE); }

#if defined(__arm__) && !defined(__ARM_FEATURE_IDIV)
constexpr bool HAS_DIVIDE_INSTRUCTION = false;
#else
constexpr bool HAS_DIVIDE_INSTRUCTION = true;
#endif

[[gnu::const]] int32_t divide_by_reciprocal(quad dividend, int32_t divisor); // see core/divider.h

// The low word of the quotient, rounded toward zero. The divisor must not be zero.
constexpr int32_t divide_quad(quad dividend, int32_t divisor) {
    if (HAS_DIVIDE_INSTRUCTION || std::is_constant_evaluated())
        return static_cast<int32_t>(dividend / divisor);
    return divide_by_reciprocal(dividend, divisor);
}

// Both give the raw value 1 for a divisor of zero.
constexpr fix fixdiv(fix a, fix b) { return b ? divide_quad(quad{a} * FIX_ONE, b) : 1; }
constexpr fix fixmuldiv(fix a, fix b, fix c) { return c ? divide_quad(quad{a} * b, c) : 1; }

constexpr quad& fixmulaccum(quad& sum, fix a, fix b) { return sum += quad{a} * b; }
constexpr fix fixquadadjust(quad sum) { return static_cast<fix>(sum >> 16); } // rounds toward minus infinity
constexpr quad& fixquadnegate(quad& value) { return value = -value; }

// The divisor must not be zero.
constexpr int32_t fixdivquadlong(quad value, uint32_t divisor) { return static_cast<int32_t>(value / divisor); }
constexpr uint32_t fixdivquadlongu(uint64_t value, uint32_t divisor) { return static_cast<uint32_t>(value / divisor); }

// Roots round to the nearest integer, except that n * n - 1 gives n - 1. A negative value gives 0.
uint16_t long_sqrt(int32_t value);
uint32_t quad_sqrt(quad value);
fix fix_sqrt(fix value);  // good to 1/256
fix fix_isqrt(fix value); // the reciprocal of the root

struct SinCos {
    fix sin, cos;
};

SinCos fix_sincos(fixang angle);
SinCos fix_fastsincos(fixang angle); // in 256 steps, without interpolation
fixang fix_asin(fix value);
fixang fix_acos(fix value);
fixang fix_atan2(fix cos, fix sin); // uses floating point: keep it out of inner loops
