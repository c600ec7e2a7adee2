/*
 * Turns keys and joystick buttons into weapon changes, in two stages. read_weapon_keys acts at
 * once on the select keys and the autoselect switches, but only records the cycle controls in
 * Controls, from where cycle_weapons takes them. Button states are remembered between calls, so
 * that a button held down acts once. The order arrays give each entry a rank, a higher one being
 * preferred, and cycling walks down these ranks.
 */
#include "main/game/weapon_keys.h"

#include "main/cockpit/hud_message.h"
#include "main/game/bound_inputs.h"
#include "main/game/controls.h"
#include "main/game/player.h"
#include "main/pilot/weapon_order.h"
#include "main/weapons/weapon_info.h"
#include "main/weapons/weapon_select.h"

#include <span>
#include <utility>

namespace {

// A key with a joystick button beside it. Keys count their presses; a button only tells whether it is down.
class KeyOrButton {
public:
    // When the button has changed since the last call, it alone decides: going down counts as a
    // press, going up does not. Otherwise the key presses decide. It has to be called on every
    // pass, since each call records the state that the next one compares with.
    bool pressed(int key_presses, bool button) {
        const bool was_down = std::exchange(button_down_, button);
        return button != was_down ? button : key_presses > 0;
    }

private:
    bool button_down_ = false;
};

// Primary slots come first, then the secondary ones.
std::array<bool, MAX_PRIMARY_WEAPONS + MAX_SECONDARY_WEAPONS> select_button_down;
KeyOrButton primary_switch, secondary_switch;
KeyOrButton primary_cycle, secondary_cycle;

// The best-ranked of the laser entries that the ship has, if that ranks above the plain laser.
int best_laser_entry() {
    int best = PRIMARY_LASER;
    for (int entry = LASER_ENTRY_FIRST; entry < NUM_PRIMARY_CHOICES; ++entry)
        if (primary_order[entry] > primary_order[best] && player_has_weapon(entry, WeaponKind::primary))
            best = entry;
    // Any nonzero answer from player_has_weapon is enough here, whereas cycling asks for HAS_ALL.
    return best;
}

void read_select_keys(const BoundInputs& inputs) {
    for (int slot = 0; slot < std::ssize(select_button_down); ++slot) {
        // The select items lie two apart: slot 3 is KC_SELECT_PRIMARY + 6.
        const int item = KC_SELECT_PRIMARY + 2 * slot;
        const bool down = inputs.weapon_button_held(item);
        // Recorded before the test below, so that a release is noted even when nothing else
        // happens.
        const bool was_down = std::exchange(select_button_down[slot], down);
        if (inputs.weapon_key_presses(item) == 0 && (!down || was_down))
            continue;
        if (slot < MAX_PRIMARY_WEAPONS)
            do_weapon_select(slot, WeaponKind::primary);
        else
            do_weapon_select(slot - MAX_PRIMARY_WEAPONS, WeaponKind::secondary);
        if (slot == PRIMARY_LASER)
            LaserPowSelected = best_laser_entry();
    }
}

void read_autoselect_switch(const BoundInputs& inputs, int item, KeyOrButton& control, bool& allowed,
                            const char* kind) {
    if (!control.pressed(inputs.weapon_key_presses(item), inputs.weapon_button_held(item)))
        return;
    allowed = !allowed;
    hud_message(HUD_CLASS_GENERAL, "%s autoselect %s", kind, allowed ? "On" : "Off");
}

// The entry of this rank, searching upwards from the one after `from`; -1 when a damaged order has none.
int entry_of_rank(std::span<const int> order, int rank, int from) {
    const int count = static_cast<int>(order.size());
    // The starting entry comes last: with 5 entries and `from` 3, the search goes 4, 0, 1, 2, 3.
    for (int step = 1; step <= count; ++step)
        if (const int entry = (from + step) % count; order[entry] == rank)
            return entry;
    return -1;
}

// Walks down the ranks from `entry`, wrapping round, to the first weapon that can fire; -1 to change nothing.
int next_in_order(WeaponKind kind, std::span<const int> order, int highest_rank, int entry) {
    // The only rank is already chosen, so there is no other to walk to.
    if (highest_rank == 1 && order[entry] == 1) {
        (kind == WeaponKind::primary ? maybe_select_primary : maybe_select_secondary)(entry);
        return entry;
    }
    int rank = order[entry];
    for (int tries = 0; tries < highest_rank; ++tries) {
        // From rank 2 with a highest rank of 4 the walk goes 1, 4, 3, 2. A rank below 1 also leads
        // to the highest.
        rank = rank > 1 ? rank - 1 : highest_rank;
        entry = entry_of_rank(order, rank, entry);
        if (entry < 0 || player_has_weapon(entry, kind) == HAS_ALL)
            break;
    }
    return entry;
}

void cycle_primary() {
    // The laser has several entries in the order, so the walk starts from the one last selected.
    const int current = Primary_weapon == PRIMARY_LASER ? LaserPowSelected : Primary_weapon;
    const int next = next_in_order(WeaponKind::primary, primary_order, highest_primary, current);
    // next_in_order returns its last entry even when none of those it tried can fire, so this is
    // checked again.
    if (next >= 0 && next != Primary_weapon && player_has_weapon(next, WeaponKind::primary) == HAS_ALL)
        do_weapon_select(next, WeaponKind::primary);
}

void cycle_secondary() {
    const int next = next_in_order(WeaponKind::secondary, secondary_order, highest_secondary, Secondary_weapon);
    if (next >= 0 && next != Secondary_weapon)
        do_weapon_select(next, WeaponKind::secondary);
}

} // namespace

void read_weapon_keys(const BoundInputs& inputs) {
    read_select_keys(inputs);
    read_autoselect_switch(inputs, KC_TOGGLE_PRIMARY_AUTOSELECT, primary_switch, Allow_primary_cycle, "Primary");
    read_autoselect_switch(inputs, KC_TOGGLE_SECONDARY_AUTOSELECT, secondary_switch, Allow_secondary_cycle,
                           "Secondary");
    // Presses add up until cycle_weapons takes them, while the button shows just its latest state.
    Controls.cycle_primary_presses += inputs.weapon_key_presses(KC_CYCLE_PRIMARY);
    Controls.cycle_primary_button = inputs.weapon_button_held(KC_CYCLE_PRIMARY);
    Controls.cycle_secondary_presses += inputs.weapon_key_presses(KC_CYCLE_SECONDARY);
    Controls.cycle_secondary_button = inputs.weapon_button_held(KC_CYCLE_SECONDARY);
}

void cycle_weapons() {
    // Taking the presses sets them to zero, so none is served twice; several since the last call
    // make one step.
    if (primary_cycle.pressed(std::exchange(Controls.cycle_primary_presses, 0), Controls.cycle_primary_button))
        cycle_primary();
    if (secondary_cycle.pressed(std::exchange(Controls.cycle_secondary_presses, 0), Controls.cycle_secondary_button))
        cycle_secondary();
}
