// The weapon and robot tables: the balance of the game.
#pragma once

#include "datagen/format/game_data.h"

namespace datagen::starter {

// The unnumbered names fill the gaps between numbered ones. The eight from WEAPON_RIVET to
// WEAPON_PULSE take 21 to 28 exactly; a ninth would silently share 29 with
// WEAPON_ROBOT_SMART_CHILD. NUM_WEAPONS follows the last entry, so the highest number must stay
// there.
enum Weapon {
    // Levels count up from here, so 1 to 3 are taken though they have no names.
    WEAPON_LASER = 0, // four levels
    WEAPON_SPARK = 4,
    WEAPON_TORCH,
    WEAPON_REACTOR_SHOT = 6,
    WEAPON_SLAG,
    WEAPON_MISSILE = 8,
    WEAPON_FLARE = 9,
    WEAPON_QUAD_BOLT = 10,
    WEAPON_VULCAN = 11,
    WEAPON_SPREADFIRE = 12,
    WEAPON_PLASMA = 13,
    WEAPON_FUSION = 14,
    WEAPON_HOMING = 15,
    WEAPON_BOMB = 16,
    WEAPON_SMART = 17,
    WEAPON_MEGA = 18,
    WEAPON_SMART_CHILD = 19,
    WEAPON_SPREADFIRE_SHOT = 20,
    WEAPON_RIVET,
    WEAPON_LANCE,
    WEAPON_ROCKET,
    WEAPON_SEEKER,
    WEAPON_ARC,
    WEAPON_SHELL,
    WEAPON_DOOM,
    WEAPON_PULSE,
    WEAPON_ROBOT_SMART_CHILD = 29,
    NUM_WEAPONS
};

void add_weapons(GameData& data);
void add_robots(GameData& data);

} // namespace datagen::starter
