/*
 * Holds the rankings in force and the counts of their selectable entries; code that changes a
 * ranking directly must call count_autoselect_weapons afterwards, or the counts go stale.
 */
#include "main/pilot/weapon_order.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int count_selectable(std::span<const int> order) {
    return int(std::ranges::count_if(order, [](int rank) { return rank > 0; }));
}

} // namespace

PrimaryOrder primary_order = default_primary_order;
SecondaryOrder secondary_order = default_secondary_order;
int highest_primary = count_selectable(default_primary_order);
int highest_secondary = count_selectable(default_secondary_order);

void reset_weapon_orders() {
    primary_order = default_primary_order;
    secondary_order = default_secondary_order;
    count_autoselect_weapons();
}

void count_autoselect_weapons() {
    highest_primary = count_selectable(primary_order);
    highest_secondary = count_selectable(secondary_order);
}

bool is_valid_weapon_order(std::span<const int> order) {
    std::vector<int> ranks(order.begin(), order.end());
    ranks.push_back(0);
    std::ranges::sort(ranks);
    // Sorted with the added 0, neighbours must differ by exactly 1: {1, 2, -1, 3, 4} gives -1, 0,
    // 1, 2, 3, 4 and passes, while a duplicate, a gap or a 0 of its own fails.
    return std::ranges::adjacent_find(ranks, [](int low, int high) { return high == low || high - 1 != low; }) ==
           ranks.end();
}
