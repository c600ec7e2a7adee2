// The local player's weapons: which are usable, which is selected, and adding to the stock.
#pragma once

#include "main/weapons/weapon_info.h"

#include <cstdint>

enum class WeaponKind { primary, secondary };

// Beyond the five primaries, the laser can be ranked and chosen by its level: four plain entries, four quad ones.
constexpr int LASER_ENTRY_FIRST = MAX_PRIMARY_WEAPONS;
constexpr int QUAD_LASER_ENTRY_FIRST = LASER_ENTRY_FIRST + MAX_LASER_LEVEL + 1;

// The laser entry that matches a ship's equipment.
int laser_entry_of(const player& pilot);

extern int8_t Primary_weapon;
extern int8_t Secondary_weapon;
extern int LaserPowSelected; // the laser entry through which the laser was chosen, or 0

// Whether a pick-up may change the selection.
extern bool Allow_primary_cycle;
extern bool Allow_secondary_cycle;

enum WeaponUsability {
    HAS_WEAPON = 1,
    HAS_ENERGY = 2,
    HAS_AMMO = 4,
    HAS_ALL = HAS_WEAPON | HAS_ENERGY | HAS_AMMO,
};

// WeaponUsability bits. A primary may be a laser entry, here and below.
int player_has_weapon(int weapon, WeaponKind kind);

enum SelectOption {
    SELECT_QUIETLY = 0,
    SELECT_ANNOUNCE = 1, // with a heads-up message
    SELECT_REARM = 2,    // with a sound, and a second's wait before it fires
};

void select_weapon(int weapon, WeaponKind kind, int options);

// A weapon key: selects the weapon or says why not.
void do_weapon_select(int weapon, WeaponKind kind);

// Changes to another weapon when the selected one cannot fire.
void auto_select_weapon(WeaponKind kind);

// Change to the weapon if the pilot ranks it above the selected one.
void maybe_select_primary(int weapon);
void maybe_select_secondary(int weapon);

const char* primary_weapon_name(int weapon);
const char* secondary_weapon_name(int weapon);

// These return false when the ship has no room for what is offered.
bool pick_up_primary(int weapon);
bool pick_up_ammo(int primary, int amount);
bool pick_up_secondary(int weapon, int amount);
