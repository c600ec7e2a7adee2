/*
 * Ties powerup ids to the classes that a game can forbid. A class's enum value is both its bit in
 * the masks and its index in the table of names, so the enum and the names must keep the same
 * order.
 */
#include "main/multi/allowed_powerups.h"

namespace {

enum PowerupClass {
    CLASS_LASER,
    CLASS_QUAD_LASERS,
    CLASS_VULCAN,
    CLASS_SPREADFIRE,
    CLASS_PLASMA,
    CLASS_FUSION,
    CLASS_HOMING,
    CLASS_SMART,
    CLASS_MEGA,
    CLASS_PROXIMITY,
    CLASS_CLOAK,
    CLASS_INVULNERABILITY,
};

// Ids not named here keep 0. Related powerups share a bit: the vulcan cannon and its ammunition
// both get 1 << 2 = 4, and the extra life goes with invulnerability at 1 << 11 = 2048.
constexpr std::array<int, MAX_POWERUP_TYPES> masks_by_id() {
    std::array<int, MAX_POWERUP_TYPES> mask{};
    mask[POWERUP_LASER] = 1 << CLASS_LASER;
    mask[POWERUP_QUAD_LASERS] = 1 << CLASS_QUAD_LASERS;
    mask[POWERUP_VULCAN] = mask[POWERUP_VULCAN_AMMO] = 1 << CLASS_VULCAN;
    mask[POWERUP_SPREADFIRE] = 1 << CLASS_SPREADFIRE;
    mask[POWERUP_PLASMA] = 1 << CLASS_PLASMA;
    mask[POWERUP_FUSION] = 1 << CLASS_FUSION;
    mask[POWERUP_HOMING_MISSILE] = mask[POWERUP_HOMING_MISSILE_PACK] = 1 << CLASS_HOMING;
    mask[POWERUP_SMART_MISSILE] = 1 << CLASS_SMART;
    mask[POWERUP_MEGA_MISSILE] = 1 << CLASS_MEGA;
    mask[POWERUP_PROXIMITY_PACK] = 1 << CLASS_PROXIMITY;
    mask[POWERUP_CLOAK] = 1 << CLASS_CLOAK;
    mask[POWERUP_INVULNERABILITY] = mask[POWERUP_EXTRA_LIFE] = 1 << CLASS_INVULNERABILITY;
    return mask;
}

} // namespace

int multi_allow_powerup = ALL_POWERUPS_ALLOWED;

// Computed at compile time, so static initialisers in other files can already read it.
constinit const std::array<int, MAX_POWERUP_TYPES> multi_allow_powerup_mask = masks_by_id();

const std::array<const char*, POWERUP_CLASS_COUNT> multi_allow_powerup_text = {
    "Laser upgrade",   "Quad lasers",    "Vulcan cannon", "Spreadfire cannon", "Plasma cannon", "Fusion cannon",
    "Homing missiles", "Smart missiles", "Mega missiles", "Proximity bombs",   "Cloaking",      "Invulnerability"};
