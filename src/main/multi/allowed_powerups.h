// The twelve classes of powerup that the host of a game can forbid.
#pragma once

#include "main/weapons/powerup.h"

#include <array>

constexpr int POWERUP_CLASS_COUNT = 12;
constexpr int ALL_POWERUPS_ALLOWED = (1 << POWERUP_CLASS_COUNT) - 1;

extern int multi_allow_powerup; // one bit a class

// For each powerup id, the bit that allows it; 0 for those that are always allowed.
extern const std::array<int, MAX_POWERUP_TYPES> multi_allow_powerup_mask;
extern const std::array<const char*, POWERUP_CLASS_COUNT> multi_allow_powerup_text;
