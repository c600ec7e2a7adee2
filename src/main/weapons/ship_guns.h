// Firing a ship's guns: the local player's costs and delays, and the shot patterns that remote ships share.
#pragma once

#include "main/weapons/projectile.h"

// The flags of a firing. For the fusion cannon they hold the charge in sixteenths instead.
constexpr int FIRE_FLAG_QUAD = 1;
constexpr int FIRE_FLAG_HORIZONTAL_SPREAD = 2;
constexpr int FUSION_CHARGE_FLAG_SHIFT = 12;

// A fire message names a primary by its own number, and the rest by these.
constexpr int NET_GUN_FIRST_SECONDARY = 6;
constexpr int NET_GUN_FLARE = 15;

// In game time.
extern fix Next_laser_fire_time;
extern fix Last_laser_fired_time;
extern fix Next_missile_fire_time;

extern int Global_missile_firing_count; // asked for by the controls and still to be fired
extern bool Spreadfire_toggle;
extern int Missile_gun; // counts missiles; its low bit picks the launcher

// The object number of a weapon that the local player has just fired, or -1. Robots dodge it.
extern int Player_fired_laser_this_frame;

// Fires the selected primary as often as its delay allows this frame, and returns how often that was.
int do_laser_firing_player();

// One firing of a primary by any ship, standing for `count` (1 to 3) firings. Returns `count`.
int do_laser_firing(int objnum, int primary, int laser_level, int flags, int count);

void Flare_create(object& ship);
void do_missile_firing();
void do_drop_bomb();

// A secondary or a flare of another player, from a fire message.
void net_missile_firing(int player_num, int gun_code, int flags);
