#include "core/fix.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

template <class Word> struct Root { Word floor, remainder; };

// One bit of the root a turn, with shifts and subtractions only: the console cannot divide.
template <class Word> constexpr Root<Word> integer_root(Word value) {
    Word root = 0;
    for (Word bit = Word{1} << ((std::bit_width(value | 1) - 1) & ~1u); bit; bit >>= 2) {
        const Word trial = root + bit;
        root >>= 1;
        if (value >= trial) {
            value -= trial;
            root += bit;
        }
    }
    return {root, value};
}

template <class Word> uint32_t rounded_root(Word value) {
    const auto [floor, remainder] = integer_root(value);
    const bool one_below_a_square = remainder == 2 * floor;
    return static_cast<uint32_t>(floor) + (remainder > floor && !one_below_a_square);
}

// Entry i is 2^24 / sqrt(i).
constexpr auto isqrt_guess_table = [] {
    std::array<fix, 1024> table{INT32_MIN};
    for (unsigned i = 1; i < table.size(); ++i)
        table[i] = static_cast<fix>(integer_root((uint64_t{1} << 48) / i).floor);
    return table;
}();

} // namespace

uint16_t long_sqrt(int32_t value) { return value > 0 ? rounded_root(static_cast<uint32_t>(value)) : 0; }

uint32_t quad_sqrt(quad value) {
    if (value < 0)
        return 0;
    if (value <= UINT32_MAX)
        return rounded_root(static_cast<uint32_t>(value));
    return std::min<uint32_t>(rounded_root(static_cast<uint64_t>(value)), FIX_MAX);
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
