#include "core/divider.h"
#include "core/fix.h"

#include <algorithm>
#include <array>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// One bit of the root a turn; for building the tables.
constexpr uint32_t floor_root(uint64_t value) {
    uint32_t root = 0;
    for (uint32_t bit = 1u << 31; bit; bit >>= 1)
        if (uint64_t{root | bit} * (root | bit) <= value)
            root |= bit;
    return root;
}

#ifndef __SSE2__
// For each top byte, 2^30 / sqrt(x) in the middle of its range, where x is a word taken as a fraction from 1/4 to 1.
constexpr auto INVERSE_ROOTS = [] {
    std::array<uint32_t, 256> table{};
    for (unsigned top = 64; top < table.size(); ++top)
        table[top] = floor_root((uint64_t{1} << 49) / (2 * top + 1)) << 10;
    return table;
}();

// A step of Newton's method, which doubles the good bits without dividing.
uint32_t refine_inverse_root(uint32_t inverse, uint32_t x) {
    return high_product(inverse, (3u << 28) - high_product(high_product(inverse, x) * 2, inverse) / 2) << 3;
}
#endif

// The value must be positive, and below 2^62. The root is first estimated, then mended.
uint32_t rounded_root(quad value) {
#ifdef __SSE2__
    // A machine with a floating-point unit finds it in one instruction, from a double that rounds the value; this
    // one spares std::sqrt's test for a negative.
    const __m128d rounded = _mm_set_sd(double(value));
    uint32_t root = uint32_t(_mm_cvtsd_f64(_mm_sqrt_sd(rounded, rounded)));
#else
    const int shift = std::countl_zero(uint64_t(value)) / 2;
    const auto x = uint32_t(uint64_t(value) << 2 * shift >> 32);
    const uint32_t inverse = refine_inverse_root(refine_inverse_root(INVERSE_ROOTS[x >> 24], x), x);

    uint32_t root = high_product(x, inverse) << 2 >> shift;
#endif
    quad remainder = quad(uint64_t(value) - uint64_t{root} * root);
    for (; remainder < 0; --root)
        remainder += 2 * quad{root} - 1;
    for (; remainder > 2 * quad{root}; ++root)
        remainder -= 2 * quad{root} + 1;

    const bool one_below_a_square = remainder == 2 * quad{root};
    return root + (remainder > root && !one_below_a_square);
}

// Entry i is 2^24 / sqrt(i).
constexpr auto isqrt_guess_table = [] {
    std::array<fix, 1024> table{INT32_MIN};
    for (unsigned i = 1; i < table.size(); ++i)
        table[i] = static_cast<fix>(floor_root((uint64_t{1} << 48) / i));
    return table;
}();

} // namespace

uint16_t long_sqrt(int32_t value) { return static_cast<uint16_t>(quad_sqrt(value)); }

uint32_t quad_sqrt(quad value) {
    constexpr quad LARGEST_SQUARE = quad{FIX_MAX} * FIX_MAX;
    return value <= 0 ? 0 : value >= LARGEST_SQUARE ? FIX_MAX : rounded_root(value);
}

fix fix_sqrt(fix value) { return long_sqrt(value) << 8; }

fix fix_isqrt(fix value) {
    if (value <= 0)
        return 0;
    const int halvings = std::max(0, static_cast<int>(std::bit_width(static_cast<uint32_t>(value))) - 10);
    fix root = isqrt_guess_table[value >> halvings] >> ((halvings + 1) / 2);
    for (int step = 0; step < 3; ++step) {
        const fix better = fixmul(3.0_fx - fixmul(fixmul(root, root), value), root) / 2;
        if (root >= better)
            return (root + better) / 2;
        root = better;
    }
    return root;
}
