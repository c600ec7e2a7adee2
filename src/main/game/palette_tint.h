// The tint that flashes over the whole screen and fades back.
#pragma once

constexpr int MAX_PALETTE_ADD = 30;

extern int PaletteRedAdd;
extern int PaletteGreenAdd;
extern int PaletteBlueAdd;

// Adds to the tint, keeping each component within +-MAX_PALETTE_ADD.
void palette_flash_add(int red, int green, int blue);
void reset_palette_add();
void diminish_palette_towards_normal();

void palette_save();
void palette_restore();
