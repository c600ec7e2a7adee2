/*
 * Keeps the local player's selected primary and secondary weapon, judges whether a weapon can
 * fire, and adds weapons and ammunition to the ship. Key presses and automatic choices ask
 * player_has_weapon first; what passes goes to select_weapon, which records the choice for the
 * demo and then changes the weapon. Pick-ups add to the stock first and let the pilot's priorities
 * decide afterwards whether to switch. A primary number from LASER_ENTRY_FIRST up stands for one
 * laser level, so it has to be folded to PRIMARY_LASER before it indexes ammunition, ownership
 * bits or weapon data.
 */
#include "main/weapons/weapon_select.h"

#include "main/cockpit/gauges.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/game/player_fire.h"
#include "main/multi/events.h"
#include "main/pilot/weapon_order.h"
#include "main/weapons/ship_guns.h"
#include "sound/effects.h"

#include <algorithm>
#include <span>

// select_weapon stores a plain primary here, not a laser entry; the entry goes to
// LaserPowSelected.
int8_t Primary_weapon;
int8_t Secondary_weapon;
// Keeps its value while another primary is selected, so it has a meaning only as long as
// Primary_weapon is the laser.
int LaserPowSelected;
bool Allow_primary_cycle = true;
bool Allow_secondary_cycle = true;

namespace {

constexpr fix REARM_TIME = 1.0_fx;
constexpr fix MIN_FUSION_ENERGY = 2.0_fx;

bool is_laser_entry(int entry) { return entry >= LASER_ENTRY_FIRST; }

int primary_of_entry(int entry) { return is_laser_entry(entry) ? PRIMARY_LASER : entry; }

bool is_usable(int weapon, WeaponKind kind) { return player_has_weapon(weapon, kind) == HAS_ALL; }

// The bool parameters turn a masked ownership bit into yes or no, wherever the bit stands. Owned
// and loaded but without energy gives 1 | 4 = 5, which is not HAS_ALL (7).
int usability(bool owned, bool has_energy, bool has_ammo) {
    return (owned ? HAS_WEAPON : 0) | (has_energy ? HAS_ENERGY : 0) | (has_ammo ? HAS_AMMO : 0);
}

// Returns the time at which the weapon will be ready. The others hear the same sound for either kind of weapon.
fix rearm(int sound) {
    digi_play_sample_once(sound, FIX_ONE);
    if (is_multiplayer())
        multi_send_play_sound(SOUND_PRIMARY_SELECTED, FIX_ONE);
    return GameTime + REARM_TIME;
}

void change_primary(int weapon, bool with_rearm) {
    // Choosing the weapon already in hand must not touch its charge, firing count or ready time,
    // so that case at most makes a sound.
    if (weapon != Primary_weapon) {
        Primary_weapon = static_cast<int8_t>(weapon);
        Fusion_charge = 0;
        // The ready time is replaced either way, so the new weapon does not inherit a wait left
        // over from the old one.
        Next_laser_fire_time = with_rearm ? rearm(SOUND_PRIMARY_SELECTED) : 0;
        Global_laser_firing_count = 0;
    } else if (with_rearm) {
        digi_play_sample(SOUND_ALREADY_SELECTED, FIX_ONE);
    }
}

void change_secondary(int weapon, bool with_rearm) {
    if (weapon != Secondary_weapon) {
        Secondary_weapon = static_cast<int8_t>(weapon);
        Next_missile_fire_time = with_rearm ? rearm(SOUND_SECONDARY_SELECTED) : 0;
        Global_missile_firing_count = 0;
    } else if (with_rearm) {
        digi_play_sample_once(SOUND_ALREADY_SELECTED, FIX_ONE);
    }
}

// Tells the player what stands in the way, if anything does. A lack of energy does not.
bool may_select_primary(int weapon) {
    const int status = player_has_weapon(weapon, WeaponKind::primary);
    // A status of 5 (no energy) passes, 3 (no ammunition) and 0 (not owned, or a laser entry other
    // than the ship's own) do not.
    if ((status & HAS_WEAPON) && (status & HAS_AMMO))
        return true;
    const TextId reason = (status & HAS_WEAPON) ? TXT_NO_AMMO_FOR : TXT_NOT_FITTED;
    hud_message(HUD_CLASS_GENERAL, "%s %s!", txt(reason), primary_weapon_name(weapon));
    return false;
}

// Stricter than the primary test: energy counts too, and one message serves for whatever is
// lacking.
bool may_select_secondary(int weapon) {
    if (is_usable(weapon, WeaponKind::secondary))
        return true;
    hud_message(HUD_CLASS_GENERAL, "%s %s%s", txt(TXT_OUT_OF), secondary_weapon_name(weapon), txt(TXT_PLURAL_ENDING));
    return false;
}

// -1 when no weapon with a priority can fire.
int best_usable(std::span<const int> priorities, WeaponKind kind) {
    int best = -1;
    // Starting from 0 shuts out weapons with a priority of 0 or less. The comparison is strict, so
    // the lower number wins a tie: usable weapons ranked 3, 5, 5 give weapon 1.
    int best_priority = 0;
    for (int weapon = 0; weapon < std::ssize(priorities); ++weapon) {
        if (priorities[weapon] > best_priority && is_usable(weapon, kind)) {
            best = weapon;
            best_priority = priorities[weapon];
        }
    }
    return best;
}

void auto_select_primary() {
    constexpr WeaponKind kind = WeaponKind::primary;
    if (is_usable(Primary_weapon, kind))
        return;

    // A primary usually fails for lack of energy, and the vulcan cannon is the one that needs none.
    if (primary_order[PRIMARY_VULCAN] > 0 && is_usable(PRIMARY_VULCAN, kind)) {
        select_weapon(PRIMARY_VULCAN, kind, SELECT_REARM);
    } else if (const int best = best_usable(std::span(primary_order).first(MAX_PRIMARY_WEAPONS), kind); best != -1) {
        // Only the plain primaries at the front of the order are searched; the laser entries
        // behind them take no part.
        select_weapon(best, kind, SELECT_ANNOUNCE | SELECT_REARM);
    } else {
        hud_message(HUD_CLASS_WEAPON_AUTOSELECT, "%s", txt(TXT_NO_PRIMARY));
        // Falls back to the laser even though it cannot fire now, so that a known primary is in
        // hand.
        select_weapon(PRIMARY_LASER, kind, SELECT_REARM);
    }
}

void auto_select_secondary() {
    constexpr WeaponKind kind = WeaponKind::secondary;
    if (is_usable(Secondary_weapon, kind))
        return;
    // With no usable secondary the selection simply stays, without a message.
    if (const int best = best_usable(secondary_order, kind); best != -1)
        select_weapon(best, kind, SELECT_ANNOUNCE | SELECT_REARM);
}

bool beats_selected_primary(int weapon) {
    // A laser chosen through an entry is ranked by that entry, not by the plain laser's priority.
    if (Primary_weapon == PRIMARY_LASER && LaserPowSelected != 0)
        return primary_order[weapon] > primary_order[LaserPowSelected];
    if (primary_order[weapon] > primary_order[Primary_weapon])
        return true;
    // The vulcan cannon may win against a higher rank when it can fire and the selected primary
    // cannot.
    return weapon == PRIMARY_VULCAN && is_usable(weapon, WeaponKind::primary) &&
           !is_usable(Primary_weapon, WeaponKind::primary);
}

} // namespace

const char* primary_weapon_name(int weapon) { return txt(TXT_PRIMARY_LASER, primary_of_entry(weapon)); }

const char* secondary_weapon_name(int weapon) { return txt(TXT_SECONDARY_STANDARD, weapon); }

int laser_entry_of(const player& pilot) {
    // With five primaries and four levels, quad lasers at level 2 give 5 + 4 + 2 = 11; without
    // quad lasers the result is 7.
    return ((pilot.flags & PLAYER_FLAG_QUAD_LASERS) ? QUAD_LASER_ENTRY_FIRST : LASER_ENTRY_FIRST) + pilot.laser_level;
}

int player_has_weapon(int weapon, WeaponKind kind) {
    player& pilot = local_player();
    // This query also writes: negative energy is raised to 0. Otherwise a weapon that costs no
    // energy would fail its test, as -1 >= 0 is false.
    pilot.energy = std::max(pilot.energy, 0);

    if (kind == WeaponKind::secondary) {
        const weapon_info& info = secondary_weapon_info(weapon);
        return usability(pilot.secondary_owned & weapon_bit(weapon), pilot.energy >= info.energy_cost,
                         pilot.secondary_ammo[weapon] >= info.ammo_cost);
    }

    // Only the entry for the present equipment counts as owned. A ship at entry 11 gets 0 for
    // entry 10 and for entry 7.
    if (is_laser_entry(weapon) && weapon != laser_entry_of(pilot))
        return 0;
    const int primary = primary_of_entry(weapon);
    const weapon_info& info = primary_weapon_info(primary);
    // The fusion cannon is measured against its own minimum, not the cost in the weapon table.
    const fix energy_needed = primary == PRIMARY_FUSION ? MIN_FUSION_ENERGY : info.energy_cost;
    return usability(pilot.primary_owned & weapon_bit(primary), pilot.energy >= energy_needed,
                     pilot.primary_ammo[primary] >= info.ammo_cost);
}

// Does not check that the weapon is owned or loaded; that is up to the caller.
void select_weapon(int weapon, WeaponKind kind, int options) {
    const bool secondary = kind == WeaponKind::secondary;
    newdemo_record_player_weapon(secondary, secondary ? weapon : primary_of_entry(weapon));

    if (secondary) {
        change_secondary(weapon, options & SELECT_REARM);
    } else {
        // Must come before the early return below: a change from one laser entry to another is
        // noted here and nowhere else, with no sound, wait or message.
        if (primary_of_entry(weapon) == PRIMARY_LASER)
            LaserPowSelected = weapon;
        if (is_laser_entry(weapon) && Primary_weapon == PRIMARY_LASER)
            return;
        change_primary(primary_of_entry(weapon), options & SELECT_REARM);
    }

    if (options & SELECT_ANNOUNCE) {
        const char* name = secondary ? secondary_weapon_name(weapon) : primary_weapon_name(weapon);
        hud_message(HUD_CLASS_WEAPON_SELECT, "%s %s", name, txt(TXT_SELECTED));
    }
    gauge_update_hud_mode = 1;
}

void do_weapon_select(int weapon, WeaponKind kind) {
    if (kind == WeaponKind::primary ? may_select_primary(weapon) : may_select_secondary(weapon))
        select_weapon(weapon, kind, SELECT_ANNOUNCE | SELECT_REARM);
    else
        digi_play_sample(SOUND_CANNOT_SELECT, FIX_ONE);
}

void auto_select_weapon(WeaponKind kind) {
    if (kind == WeaponKind::primary)
        auto_select_primary();
    else
        auto_select_secondary();
}

void maybe_select_primary(int weapon) {
    if (primary_order[weapon] > 0 && beats_selected_primary(weapon))
        select_weapon(weapon, WeaponKind::primary, SELECT_REARM);
}

void maybe_select_secondary(int weapon) {
    // A selected secondary with a negative priority counts as 0, so the newcomer needs at least 1
    // to replace it.
    if (secondary_order[weapon] > std::max(secondary_order[Secondary_weapon], 0))
        select_weapon(weapon, WeaponKind::secondary, SELECT_REARM);
}

bool pick_up_primary(int weapon) {
    player& pilot = local_player();
    if (pilot.primary_owned & weapon_bit(weapon)) {
        hud_message(HUD_CLASS_PICKUP_OWNED, "%s %s!", txt(TXT_ALREADY_FITTED), primary_weapon_name(weapon));
        return false;
    }

    // Ownership is set before the selection is considered, because the usability test there reads
    // this bit.
    pilot.primary_owned |= weapon_bit(weapon);
    if (Allow_primary_cycle)
        maybe_select_primary(weapon);

    palette_flash_add(7, 14, 21);
    hud_message(HUD_CLASS_PICKUP, "%s!", primary_weapon_name(weapon));
    gauge_update_hud_mode = 1;
    return true;
}

bool pick_up_ammo(int primary, int amount) {
    player& pilot = local_player();
    const int held = pilot.primary_ammo[primary];
    const int room = Primary_ammo_max[primary] - held;
    if (room <= 0)
        return false;

    // Takes what fits: with room for 10, an offer of 25 adds 10 and still returns true.
    pilot.primary_ammo[primary] = static_cast<uint16_t>(held + std::min(amount, room));
    // Only ammunition that ends an empty stock can cause a switch, since only then does the gun
    // come back into use.
    if (held == 0 && (pilot.primary_owned & weapon_bit(primary)) && Allow_primary_cycle)
        maybe_select_primary(primary);

    gauge_update_hud_mode = 1;
    return true;
}

bool pick_up_secondary(int weapon, int amount) {
    player& pilot = local_player();
    const char* name = secondary_weapon_name(weapon);
    const int held = pilot.secondary_ammo[weapon];
    const int room = Secondary_ammo_max[weapon] - held;
    if (room <= 0) {
        hud_message(HUD_CLASS_PICKUP_FULL, "%s %d %ss!", txt(TXT_ALREADY_HAVE), held, name);
        return false;
    }

    const int taken = std::min(amount, room);
    pilot.secondary_owned |= weapon_bit(weapon);
    pilot.secondary_ammo[weapon] = static_cast<uint16_t>(held + taken);

    if (Allow_secondary_cycle) {
        maybe_select_secondary(weapon);
        // An empty selected secondary gives way even to a lower rank, provided the pilot ranks the
        // new one above 0. If the line above has switched already, the new stock is no longer
        // empty and nothing happens here.
        if (pilot.secondary_ammo[Secondary_weapon] == 0 && secondary_order[weapon] > 0)
            select_weapon(weapon, WeaponKind::secondary, SELECT_REARM);
    }

    // The wording follows the amount offered, the number shows the amount taken: 4 offered with
    // room for 2 reads as 2.
    if (amount > 1) {
        palette_flash_add(15, 15, 15);
        hud_message(HUD_CLASS_PICKUP, "%d %s%s", taken, name, txt(TXT_PLURAL_ENDING));
    } else {
        palette_flash_add(10, 10, 10);
        hud_message(HUD_CLASS_PICKUP, "%s!", name);
    }
    gauge_update_hud_mode = 1;
    return true;
}
