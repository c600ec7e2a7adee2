// The instruments of the full cockpit and of the status bar, laid out for a screen of 320 x 200.
#pragma once

// Draws the gauges of the current cockpit mode on the current page, after the cockpit art.
void render_gauges();

// Forgets what the gauges last showed on either page.
void init_gauges();

// Call when the laser's level or the quad lasers changed.
void update_laser_weapon_info();

// Why the weapon boxes must be drawn anew.
enum GaugeUpdate : int { GAUGE_UPDATE_NONE, GAUGE_UPDATE_WEAPONS, GAUGE_UPDATE_LAYOUT };
extern int gauge_update_hud_mode;
