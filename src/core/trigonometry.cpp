#include "core/fix.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int STEPS = 256; // to a turn in the sine table, and from 0 to 1.0 in the inverse tables
constexpr double TURN = 2 * std::numbers::pi;

// The tables are worked out by the compiler, so that they do not depend on any machine's maths library.
constexpr double sine(double radians) {
    double sum = 0, term = radians;
    for (int n = 2; n < 60; n += 2) {
        sum += term;
        term *= -radians * radians / (n * (n + 1));
    }
    return sum;
}

// The series settles quickly up to the sine of an eighth of a turn; beyond that the complement is used.
constexpr double arc_sine(double value) {
    if (value > 0.75) {
        double cosine = 1;
        for (int step = 0; step < 40; ++step)
            cosine = (cosine + (1 - value * value) / cosine) / 2;
        return TURN / 4 - arc_sine(cosine);
    }
    double sum = 0, term = value;
    for (int n = 1; n < 100; n += 2) {
        sum += term / n;
        term *= value * value * n / (n + 1);
    }
    return sum;
}

template <size_t Size> constexpr std::array<int16_t, Size> tabulate(auto function) {
    std::array<int16_t, Size> table{};
    for (size_t i = 0; i < Size; ++i) {
        const double value = function(static_cast<double>(i) / STEPS);
        table[i] = static_cast<int16_t>(value < 0 ? value - 0.5 : value + 0.5);
    }
    return table;
}

// 2.14 fixed point. A quarter turn longer than a turn, so that the cosine is read further along.
constexpr auto sincos_table = tabulate<STEPS + STEPS / 4 + 1>([](double x) { return 0x4000 * sine(x * TURN); });
constexpr auto asin_table = tabulate<STEPS + 1>([](double x) { return arc_sine(x) / TURN * 0x10000; });
constexpr auto acos_table = tabulate<STEPS + 1>([](double x) { return QUARTER_TURN - arc_sine(x) / TURN * 0x10000; });

// The position has eight fraction bits.
template <size_t Size> int interpolate(const std::array<int16_t, Size>& table, uint32_t position) {
    const int here = table[position >> 8], next = table[(position >> 8) + 1];
    return here + (((next - here) * static_cast<int>(position & 0xFF)) >> 8);
}

} // namespace

SinCos fix_sincos(fixang angle) {
    const uint32_t position = static_cast<uint16_t>(angle);
    return {interpolate(sincos_table, position) << 2, interpolate(sincos_table, position + QUARTER_TURN) << 2};
}

SinCos fix_fastsincos(fixang angle) {
    const unsigned step = static_cast<uint16_t>(angle) >> 8;
    return {sincos_table[step] << 2, sincos_table[step + STEPS / 4] << 2};
}

fixang fix_asin(fix value) {
    const uint32_t size = fix_magnitude(value);
    const int angle = size >= FIX_ONE ? QUARTER_TURN : interpolate(asin_table, size);
    return static_cast<fixang>(value < 0 ? -angle : angle);
}

fixang fix_acos(fix value) {
    const uint32_t size = fix_magnitude(value);
    const int angle = size >= FIX_ONE ? 0 : interpolate(acos_table, size);
    return static_cast<fixang>(value < 0 ? HALF_TURN - angle : angle);
}

fixang fix_atan2(fix cos, fix sin) {
    const double x = cos, y = sin, length = std::sqrt(x * x + y * y);
    if (length == 0)
        return 0;
    // Invert whichever of the two is smaller: that is where its curve is steep and the table is accurate.
    if (fix_magnitude(sin) < fix_magnitude(cos)) {
        const fixang angle = fix_asin(static_cast<fix>(y / length * FIX_ONE));
        return static_cast<fixang>(cos < 0 ? HALF_TURN - angle : angle);
    }
    const fixang angle = fix_acos(static_cast<fix>(x / length * FIX_ONE));
    return static_cast<fixang>(sin < 0 ? -angle : angle);
}
