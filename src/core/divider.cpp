#include "core/divider.h"

// Each entry is for the middle of its range: 16 bits, shifted to the top of 31.
constexpr std::array<uint32_t, 1 << RECIPROCAL_BITS> Reciprocals = [] {
    std::array<uint32_t, 1 << RECIPROCAL_BITS> table{};
    for (unsigned i = 0; i < table.size(); ++i)
        table[i] = uint32_t(uint16_t((1 << (17 + RECIPROCAL_BITS)) / (2 * (table.size() + i) + 1))) << 15;
    return table;
}();

int32_t divide_by_reciprocal(quad dividend, int32_t divisor) { return Divider(divisor).divide(dividend); }
