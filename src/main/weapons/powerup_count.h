// The bookkeeping that keeps the number of powerups in a network game constant.
#pragma once

#include "main/weapons/powerup.h"

#include <array>

struct player;

// By powerup id. Packs count as single missiles, and vulcan ammunition counts in rounds.
using PowerupCounts = std::array<int, MAX_POWERUP_TYPES>;

// What the level began with, in the mine and aboard the local ship, plus every random drop since.
extern PowerupCounts powerup_start_level;

// What a dying ship leaves behind, in the order it is dropped, and the most of each.
constexpr std::array<int, 16> player_drop_powerups{POWERUP_LASER,
                                                   POWERUP_QUAD_LASERS,
                                                   POWERUP_CLOAK,
                                                   POWERUP_VULCAN,
                                                   POWERUP_SPREADFIRE,
                                                   POWERUP_PLASMA,
                                                   POWERUP_FUSION,
                                                   POWERUP_PROXIMITY_PACK,
                                                   POWERUP_SMART_MISSILE,
                                                   POWERUP_MEGA_MISSILE,
                                                   POWERUP_HOMING_MISSILE,
                                                   POWERUP_VULCAN_AMMO,
                                                   POWERUP_STANDARD_MISSILE,
                                                   POWERUP_SHIELD_BOOST,
                                                   POWERUP_ENERGY,
                                                   POWERUP_INVULNERABILITY};
constexpr std::array<int, 16> pow_max{3, 1, 1, 1, 1, 1, 1, 3, 3, 3, 6, 784, 4, 1, 1, 0};

constexpr int POWERUPS_UNLIMITED = -1;

// `powerup`, when given, tells how many rounds a vulcan cannon holds.
void pow_count_add(PowerupCounts& counts, int id, int amount, const object* powerup = nullptr);

// The powerups lying in the mine.
PowerupCounts pow_count_level();

// The powerups that a ship's equipment stands for.
PowerupCounts player_to_pow_count(const player& owner);

// Lowers the counts to what a dying ship may drop.
void clip_player_pow_count(PowerupCounts& counts);

void count_powerup_start_level();
void pow_add_level_pow_count(const PowerupCounts& counts);

// Adds the powerups that an object contains to powerup_start_level.
void pow_add_random(const object& container);

// How many more of a powerup the mine may hold, or POWERUPS_UNLIMITED in a game that does not count them.
int may_create_powerup(int id);
