// When the local player's triggers fire: the rate limits, the shots still owed and the fusion cannon's charge.
#pragma once

#include "core/fix.h"

extern int Global_laser_firing_count; // primary shots still to fire
extern fix Fusion_charge;
extern fix Auto_fire_fusion_cannon_time; // when the charge is let go; 0 while there is none
extern fix Fusion_next_sound_time;

bool allowed_to_fire_laser();
bool allowed_to_fire_missile();
// Also starts the wait for the next flare.
bool allowed_to_fire_flare();

// Both act on Controls, once a frame.
void fire_flares_missiles_and_bombs();
void fire_primary_weapon();
