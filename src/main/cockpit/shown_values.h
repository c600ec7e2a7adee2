// What the readouts last showed on each display page. A demo stores the player's energy, shields, flags and
// ammunition as changes from these, so it holds them exactly when they become visible.
#pragma once

constexpr int NOT_SHOWN = -1;

struct ShownValues {
    int energy = NOT_SHOWN;
    int shields = NOT_SHOWN;
    int flags = NOT_SHOWN;
    int cloaked = NOT_SHOWN;
    int primary_ammo = NOT_SHOWN;
    int secondary_ammo = NOT_SHOWN;
};

// Those of the current page.
ShownValues& shown_values();
void forget_shown_values();

// Each tells a demo being recorded when the value has changed.
void note_shown_energy();
void note_shown_shields();
void note_shown_flags();
void note_shown_primary_ammo();
void note_shown_secondary_ammo();
