// A single shot from one of a ship's eight gun points.
#pragma once

#include "main/weapons/projectile.h"

enum ShipGun {
    GUN_MAIN_FIRST = 0,
    GUN_MAIN_SECOND = 1,
    GUN_QUAD_FIRST = 2,
    GUN_QUAD_SECOND = 3,
    GUN_MISSILE_FIRST = 4, // takes turns with the next
    GUN_CENTER = 6,
    GUN_HEAVY = 7,
};

// The deflection of a shot, as fractions of the ship's right and up vectors.
struct Spread {
    fix right = 0;
    fix up = 0;
};

enum class Harmless : bool { no, yes };

// With a delay the shot starts that many seconds of its flight behind the gun. A blocked gun fires nothing.
void Laser_player_fire_spread_delay(const object& ship, int type, int gun, Spread spread, fix delay, Audible audible,
                                    Harmless harmless = Harmless::no);

inline void Laser_player_fire_spread(const object& ship, int type, int gun, Spread spread, Audible audible,
                                     Harmless harmless = Harmless::no) {
    Laser_player_fire_spread_delay(ship, type, gun, spread, 0, audible, harmless);
}

inline void Laser_player_fire(const object& ship, int type, int gun, Audible audible,
                              Harmless harmless = Harmless::no) {
    Laser_player_fire_spread(ship, type, gun, {}, audible, harmless);
}
