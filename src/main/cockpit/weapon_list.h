// The compact list of all five primary or secondary weapons, for the heads-up display and the weapon boxes.
#pragma once

#include "main/cockpit/readout.h"
#include "main/weapons/weapon_select.h"

enum class WeaponListStyle {
    row,          // ends at the given point
    column,       // stands about the given point
    boxed_column, // the same, placed and blacked out for a weapon box
};

void hud_show_weapons_mode1(WeaponKind kind, WeaponListStyle style, Pixel at);
