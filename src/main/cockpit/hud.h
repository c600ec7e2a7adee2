// The heads-up display: the readouts drawn over the 3D view, and the beep that warns of a homing missile.
#pragma once

// How the weapons are shown.
enum HudLayout : int {
    HUD_LAYOUT_NAMES,        // the selected weapons by name
    HUD_LAYOUT_ROWS,         // all weapons, in two rows in the corner
    HUD_LAYOUT_COLUMNS,      // all weapons, in two columns below the reticle
    HUD_LAYOUT_WIDE_COLUMNS, // all weapons, in a column on either side of it
    HUD_LAYOUT_COUNT,
};
extern int Gauge_hud_mode;

// Draws on the current canvas, the 3D window.
void draw_hud();

void play_homing_warning();
