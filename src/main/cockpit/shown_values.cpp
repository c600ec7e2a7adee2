/*
 * Keeps one set of last shown values per display page and, while a demo is recorded, reports a
 * difference as an old and a new value. VR_current_page picks the set, so it must be 0 or 1.
 */
#include "main/cockpit/shown_values.h"

#include "main/cockpit/readout.h"
#include "main/demo/demo_record.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/weapons/weapon_select.h"

#include <array>

namespace {

std::array<ShownValues, 2> pages;

// Left alone while nothing is recorded, so that a new recording opens with the values in force.
void note(int& shown, int value, void (*record)(int old_value, int new_value)) {
    if (demo_recording() && value != shown) {
        record(shown, value);
        shown = value;
    }
}

} // namespace

ShownValues& shown_values() { return pages[VR_current_page]; }

// The member defaults make these NOT_SHOWN rather than zero, so the next note counts even a value
// of 0 as a change.
void forget_shown_values() { pages = {}; }

void note_shown_energy() { note(shown_values().energy, shown_energy(), newdemo_record_player_energy); }

void note_shown_shields() { note(shown_values().shields, shown_shields(), newdemo_record_player_shields); }

void note_shown_flags() { note(shown_values().flags, int(local_player().flags), newdemo_record_player_flags); }

void note_shown_primary_ammo() {
    if (Primary_weapon == PRIMARY_VULCAN)
        note(shown_values().primary_ammo, local_player().primary_ammo[PRIMARY_VULCAN], newdemo_record_primary_ammo);
}

void note_shown_secondary_ammo() {
    // The weapons share one slot, so switching from a weapon with 5 missiles to one with 2 is by
    // itself a change.
    note(shown_values().secondary_ammo, local_player().secondary_ammo[Secondary_weapon], newdemo_record_secondary_ammo);
}
