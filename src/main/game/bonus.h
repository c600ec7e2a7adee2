// The points awarded at the end of a level.
#pragma once

#include <optional>

struct player;

struct LevelBonus {
    int shields = 0;
    int energy = 0;
    int hostages = 0;
    int skill = 0;
    std::optional<int> full_rescue; // when nobody was left behind
    std::optional<int> ships_left;  // at the end of a single-player mission

    int total() const { return shields + energy + hostages + skill + full_rescue.value_or(0) + ships_left.value_or(0); }
};

LevelBonus level_bonus(const player& pilot);
