/*
 * Turns trigger presses and fire messages into shots. For the local player, do_laser_firing_player
 * and do_missile_firing_all check ammunition or energy, charge for the shot and set the next
 * firing time; do_laser_firing and launch hold the gun patterns, which also serve remote ships and
 * charge nothing. In multiplayer a local shot follows a fixed order: send the waiting shot, create
 * the weapons, then note the new shot for the next message. Spreadfire_toggle and Missile_gun
 * carry the alternation from one firing to the next.
 */
#include "main/weapons/ship_guns.h"

#include "core/random.h"
#include "main/game/cheats.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/player_fire.h"
#include "main/multi/events.h"
#include "main/weapons/alt_vulcan.h"
#include "main/weapons/gun_shot.h"
#include "main/weapons/net_drops.h"
#include "main/weapons/powerup.h"
#include "main/weapons/weapon_select.h"
#include "main/world/object.h"
#include "main/world/physics.h"

#include <algorithm>

fix Next_laser_fire_time;
fix Last_laser_fired_time;
fix Next_missile_fire_time;
int Global_missile_firing_count;
bool Spreadfire_toggle;
int Missile_gun;
int Player_fired_laser_this_frame = -1;

namespace {

constexpr fix RAPID_FIRE_DELAY = 2621; // 0.04 s
constexpr fix SPREADFIRE_ANGLE = FIX_ONE / 16;
constexpr fix VULCAN_SCATTER = 2047; // about 1/32 either way
constexpr fix RECOIL_FORCE = 128.0_fx;
constexpr fix BOMB_DROP_OFFSET = -3.0_fx;

// Spent since the last time that they were offered back to a network game as a powerup.
int bombs_spent;
int vulcan_rounds_spent;

// The two easiest levels pay a half and three quarters.
fix energy_cost(const weapon_info& info) {
    return Difficulty_level < 2 ? info.energy_cost * (Difficulty_level + 2) / 4 : info.energy_cost;
}

// The rapid-fire delay replaces the table's value for primaries, missiles and bombs alike.
fix refire_delay(const weapon_info& info) { return Laser_rapid_fire ? RAPID_FIRE_DELAY : info.refire_delay; }

// The fire message holds one shot, so one that is still waiting must go out before the next is made.
void send_pending_shot() {
    if (is_multiplayer())
        multi_send_fire(EVERYBODY);
}

// Only records the shot in the network globals; it goes out with a later send. Calling this twice
// without send_pending_shot in between would lose the first shot.
void note_shot_for_peers(int gun, int laser_level, int flags, int count) {
    if (!is_multiplayer())
        return;
    Network_laser_gun = gun;
    Network_laser_level = laser_level;
    Network_laser_flags = flags;
    Network_laser_fired = count;
}

void recoil(object& ship) {
    // The push is opposite to the nose. The turn is a sixteenth of it plus a random part on each
    // axis: a ship facing straight along z gets a force of -128 and a turn of -8 there, before the
    // random part.
    const vms_vector force = ship.orient.forward * -RECOIL_FORCE;
    phys_apply_force(ship, force);

    // Braces evaluate left to right, which keeps the draws in order.
    phys_apply_rot(ship,
                   {force.x / 16 + kv_rand_signed(), force.y / 16 + kv_rand_signed(), force.z / 16 + kv_rand_signed()});
}

void fire_lasers(const object& ship, int laser_level, bool quad) {
    // The laser level is used directly as the weapon type, which works because levels 0 to 3 are
    // the types WEAPON_LASER_1 to WEAPON_LASER_4. Only the first bolt is audible, so that one
    // firing makes one sound.
    Laser_player_fire(ship, laser_level, GUN_MAIN_FIRST, Audible::yes);
    Laser_player_fire(ship, laser_level, GUN_MAIN_SECOND, Audible::no);
    if (quad) {
        Laser_player_fire(ship, laser_level, GUN_QUAD_FIRST, Audible::no);
        Laser_player_fire(ship, laser_level, GUN_QUAD_SECOND, Audible::no);
    }
}

void fire_vulcan(const object& ship, int count) {
    constexpr int MAX_ROUNDS = 3;
    const auto scatter = [] { return kv_rand() / 8 - VULCAN_SCATTER; };
    // One round for each firing that the call stands for, each with its own scatter. The clamp
    // makes a count of 0 still fire one round and a count of 5 only three.
    for (int round = 0; round < std::clamp(count, 1, MAX_ROUNDS); ++round) {
        const Spread spread{scatter(), scatter()};
        Laser_player_fire_spread(ship, WEAPON_VULCAN, GUN_CENTER, spread, Audible{round == 0});
    }
}

void fire_spreadfire(const object& ship, bool horizontal) {
    // Two silent shots go a sixteenth to either side along one axis, and the audible one goes
    // straight ahead.
    for (const fix angle : {SPREADFIRE_ANGLE, -SPREADFIRE_ANGLE}) {
        const Spread spread = horizontal ? Spread{.right = angle} : Spread{.up = angle};
        Laser_player_fire_spread(ship, WEAPON_SPREADFIRE_SHOT, GUN_CENTER, spread, Audible::no);
    }
    Laser_player_fire(ship, WEAPON_SPREADFIRE_SHOT, GUN_CENTER, Audible::yes);
}

void fire_plasma_pair(const object& ship, fix delay) {
    Laser_player_fire_spread_delay(ship, WEAPON_PLASMA, GUN_MAIN_FIRST, {}, delay, Audible::yes);
    Laser_player_fire_spread_delay(ship, WEAPON_PLASMA, GUN_MAIN_SECOND, {}, delay, Audible::no);
}

// Returns the charge that was let go, in the form of firing flags.
int fire_fusion(object& ship) {
    // Both bolts must be launched before the charge is cleared, because Laser_create_new works out
    // their damage from it.
    Laser_player_fire(ship, WEAPON_FUSION, GUN_MAIN_FIRST, Audible::yes);
    Laser_player_fire(ship, WEAPON_FUSION, GUN_MAIN_SECOND, Audible::yes);
    // Shifting the 16.16 charge right by 12 leaves sixteenths: a charge of 2.0 becomes 32. The
    // signed byte holds up to 127, just under 8.0.
    const auto charge = static_cast<int8_t>(Fusion_charge >> FUSION_CHARGE_FLAG_SHIFT);
    Fusion_charge = 0;
    recoil(ship);
    return charge;
}

int next_firing_flags(const player& pilot) {
    int flags = (pilot.flags & PLAYER_FLAG_QUAD_LASERS) ? FIRE_FLAG_QUAD : 0;
    if (Primary_weapon == PRIMARY_SPREADFIRE) {
        if (Spreadfire_toggle)
            flags |= FIRE_FLAG_HORIZONTAL_SPREAD;
        // Asking for the flags has a side effect: each call turns the spread by a quarter for the
        // next one, so it must be called exactly once per firing.
        Spreadfire_toggle = !Spreadfire_toggle;
    }
    return flags;
}

void spend_primary_ammo(player& pilot, int rounds) {
    uint16_t& ammo = pilot.primary_ammo[Primary_weapon];
    if (Primary_weapon == PRIMARY_VULCAN && Laser_drop_vulcan_ammo) {
        vulcan_rounds_spent += rounds;
        // After 98 rounds the count starts again from 0, and a box is offered only if the pilot
        // had at least 196 rounds before this firing was deducted.
        if (vulcan_rounds_spent >= VULCAN_AMMO_IN_BOX) {
            vulcan_rounds_spent = 0;
            if (ammo >= VULCAN_AMMO_IN_CANNON)
                maybe_drop_net_powerup(POWERUP_VULCAN_AMMO);
        }
    }
    // The subtraction is done as int and cut off at 0. Stored straight into the unsigned field, 5
    // rounds less 13 would wrap round to 65528.
    ammo = static_cast<uint16_t>(std::max(ammo - rounds, 0));
}

bool uses_twin_launchers(int secondary) { return secondary == SECONDARY_STANDARD || secondary == SECONDARY_HOMING; }

void launch(const object& ship, int secondary, int missile_count) {
    // The low bit of the count alternates the two launchers: count 6 uses the first and 7 the
    // second. Other secondaries leave from the single heavy gun.
    const int gun = uses_twin_launchers(secondary) ? GUN_MISSILE_FIRST + (missile_count & 1) : GUN_HEAVY;
    Laser_player_fire(ship, Secondary_weapon_to_weapon_info[secondary], gun, Audible::yes);
}

void launch_from_local_ship(int secondary) {
    object& ship = *ConsoleObject;
    switch (secondary) {
    // The count moves on only for the two kinds that use twin launchers. The launch gets the value
    // from before the increment, on which the network note relies.
    case SECONDARY_STANDARD: launch(ship, secondary, Missile_gun++); break;
    case SECONDARY_HOMING:
        launch(ship, secondary, Missile_gun++);
        maybe_drop_net_powerup(POWERUP_HOMING_MISSILE);
        break;
    case SECONDARY_PROXIMITY:
        // A pack is offered once for every POWERUP_PACK_SIZE bombs, whereas the larger missiles
        // are offered one by one.
        if (++bombs_spent == POWERUP_PACK_SIZE) {
            bombs_spent = 0;
            maybe_drop_net_powerup(POWERUP_PROXIMITY_PACK);
        }
        // A negative offset starts the bomb behind its gun point. It is set for this one launch
        // and cleared straight after, or the next missile would start there too.
        Laser_offset = BOMB_DROP_OFFSET;
        launch(ship, secondary, Missile_gun);
        Laser_offset = 0;
        break;
    case SECONDARY_SMART:
        launch(ship, secondary, Missile_gun);
        maybe_drop_net_powerup(POWERUP_SMART_MISSILE);
        break;
    case SECONDARY_MEGA:
        launch(ship, secondary, Missile_gun);
        maybe_drop_net_powerup(POWERUP_MEGA_MISSILE);
        recoil(ship);
        break;
    }
}

void do_missile_firing_all(bool drop_bomb) {
    // A dropped bomb uses the bomb stock whatever secondary is selected.
    const int secondary = drop_bomb ? int{SECONDARY_PROXIMITY} : Secondary_weapon;
    uint16_t& ammo = local_player().secondary_ammo[secondary];
    if (Player_is_dead || ammo == 0)
        return;

    --ammo;
    // The next time is set here but not tested, so waiting for it is up to the caller.
    Next_missile_fire_time = GameTime + refire_delay(secondary_weapon_info(secondary));

    send_pending_shot();
    launch_from_local_ship(secondary);
    // Taking one off gives back the count that a twin launch has just used: fired with 4, the
    // counter stands at 5 and 4 is noted, so the other machines pick the same launcher. Weapons
    // from the heavy gun ignore the value.
    note_shot_for_peers(NET_GUN_FIRST_SECONDARY + secondary, 0, Missile_gun - 1, 1);

    // Dropping a bomb while a missile is selected does not touch that missile's stock, so there is
    // no reason to choose again.
    if (secondary == Secondary_weapon)
        auto_select_weapon(WeaponKind::secondary);
}

} // namespace

int do_laser_firing_player() {
    if (Player_is_dead)
        return 0;

    player& pilot = local_player();
    const weapon_info& info = primary_weapon_info(Primary_weapon);
    const fix cost = energy_cost(info);
    const fix delay = refire_delay(info);
    const auto can_pay = [&] {
        // The vulcan may fire on its ammunition alone, with the energy used up.
        return pilot.energy >= cost ||
               (Primary_weapon == PRIMARY_VULCAN && pilot.primary_ammo[PRIMARY_VULCAN] >= info.ammo_cost);
    };

    // A fresh press fires once; only a held trigger makes up for a frame that is longer than the delay.
    if (Last_laser_fired_time + 2 * FrameTime < GameTime)
        Next_laser_fire_time = GameTime;

    int firings = 0;
    // Makes up for delays that ended within a long frame. With a game time of 10.00, a next time
    // of 9.85 and a delay of 0.10, it fires for 9.85 and 9.95 and stops at 10.05.
    while (GameTime >= Next_laser_fire_time && can_pay()) {
        Last_laser_fired_time = GameTime;
        // Counting on from the planned time rather than from now keeps the rate independent of the
        // frame rate. Without a delay the next time is set just past now, which ends the loop
        // after one firing.
        Next_laser_fire_time = delay > 0 ? Next_laser_fire_time + delay : GameTime + 1;

        firings += do_laser_firing(pilot.object_num, Primary_weapon, pilot.laser_level, next_firing_flags(pilot), 1);

        // The cost covers a whole press, so each firing pays its share: a cost of 1.0 with two
        // firings per press takes 0.5. A table value below 1 counts as 1, which avoids a division
        // by zero.
        pilot.energy = std::max(pilot.energy - cost / std::max<int>(info.firings_per_press, 1), 0);
        spend_primary_ammo(pilot, info.ammo_cost);
        // Runs after the payment, so that the choice is based on what is left.
        auto_select_weapon(WeaponKind::primary);
    }
    Global_laser_firing_count = 0;
    return firings;
}

int do_laser_firing(int objnum, int primary, int laser_level, int flags, int count) {
    object& ship = Objects[objnum];
    const bool is_local = objnum == local_player().object_num;
    if (is_local)
        send_pending_shot();

    // Primaries start at the gun itself, whatever offset an earlier launch used.
    Laser_offset = 0;
    switch (primary) {
    case PRIMARY_LASER: fire_lasers(ship, laser_level, flags & FIRE_FLAG_QUAD); break;
    case PRIMARY_VULCAN: fire_vulcan(ship, count); break;
    case PRIMARY_SPREADFIRE: fire_spreadfire(ship, flags & FIRE_FLAG_HORIZONTAL_SPREAD); break;
    case PRIMARY_PLASMA:
        fire_plasma_pair(ship, 0);
        // A call for two or three firings gets one more pair, given a delay of half a frame so
        // that it does not coincide with the first.
        if (count > 1)
            fire_plasma_pair(ship, FrameTime / 2);
        break;
    // The incoming flags are not used for fusion; the charge comes from Fusion_charge, and its
    // value in sixteenths replaces the flags for the note below.
    case PRIMARY_FUSION: flags = fire_fusion(ship); break;
    default: Primary_weapon = PRIMARY_LASER;
    }

    // Must come after the switch, since a fusion shot knows its flags only once it has been fired.
    if (is_local)
        note_shot_for_peers(primary, laser_level, flags, count);
    return count;
}

// Energy is taken from the local player whichever ship is passed, so this is for the local ship
// only.
void Flare_create(object& ship) {
    player& pilot = local_player();
    if (pilot.energy <= 0)
        return;

    // Any energy above zero is enough for a flare. If the cost exceeds what is left, the flare
    // still flies and the energy ends at 0.
    pilot.energy -= energy_cost(Weapon_info[WEAPON_FLARE]);
    if (pilot.energy <= 0) {
        pilot.energy = 0;
        auto_select_weapon(WeaponKind::primary);
    }

    send_pending_shot();
    Laser_player_fire(ship, WEAPON_FLARE, GUN_CENTER, Audible::yes);
    note_shot_for_peers(NET_GUN_FLARE, 0, 0, 1);
}

void do_missile_firing() { do_missile_firing_all(false); }

void do_drop_bomb() { do_missile_firing_all(true); }

void net_missile_firing(int player_num, int gun_code, int flags) {
    const object& ship = Objects[Players[player_num].object_num];
    // Codes from 6 upwards name the secondaries in order, so 8 becomes 2, the proximity bomb.
    // Codes that fit neither a flare nor a secondary are ignored.
    const int secondary = gun_code - NET_GUN_FIRST_SECONDARY;
    if (gun_code == NET_GUN_FLARE)
        Laser_player_fire(ship, WEAPON_FLARE, GUN_CENTER, Audible::yes);
    else if (secondary >= 0 && secondary < MAX_SECONDARY_WEAPONS)
        launch(ship, secondary, flags);
}
