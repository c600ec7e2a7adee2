// The pilot's ranking of the weapons for automatic selection. The higher value is preferred; a value below 1 is never
// selected. With a 0 for that dividing line, each array holds consecutive numbers.
#pragma once

#include <array>
#include <span>

constexpr int NUM_PRIMARY_CHOICES = 13; // five weapons, four laser levels, four quad laser levels
constexpr int NUM_SECONDARY_CHOICES = 5;

using PrimaryOrder = std::array<int, NUM_PRIMARY_CHOICES>;
using SecondaryOrder = std::array<int, NUM_SECONDARY_CHOICES>;

constexpr PrimaryOrder default_primary_order{1, 2, 3, 4, 5, -1, -2, -3, -4, -5, -6, -7, -8};
constexpr SecondaryOrder default_secondary_order{1, 2, -1, 3, 4};

extern PrimaryOrder primary_order;
extern SecondaryOrder secondary_order;
extern int highest_primary, highest_secondary; // how many values are above 0

void reset_weapon_orders();
void count_autoselect_weapons();
bool is_valid_weapon_order(std::span<const int> order);
