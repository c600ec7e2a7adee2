#include "core/divider.h"

// Each entry is for the middle of its range.
constexpr std::array<uint16_t, 1 << RECIPROCAL_BITS> Reciprocals = [] {
    std::array<uint16_t, 1 << RECIPROCAL_BITS> table{};
    for (unsigned i = 0; i < table.size(); ++i)
        table[i] = uint16_t((1 << (17 + RECIPROCAL_BITS)) / (2 * (table.size() + i) + 1));
    return table;
}();

int32_t divide_by_reciprocal(quad dividend, int32_t divisor) { return Divider(divisor).divide(dividend); }
