/*
 * Turns a frame's trigger input into shots. The primary path sets the number of shots owed once
 * the laser wait is over, lets the fusion cannon turn that number into a charge or a release, then
 * passes what is left to do_laser_firing_player. Flares, missiles and bombs take a path of their
 * own. The waits compare GameTime with a next-fire time, of which the flare's is set here.
 */
#include "main/game/player_fire.h"

#include "core/random.h"
#include "main/ai/ai_movement.h"
#include "main/ai/ai_state.h"
#include "main/ai/awareness.h"
#include "main/game/controls.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/weapons/alt_vulcan.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_info.h"
#include "main/weapons/weapon_select.h"
#include "main/world/damage.h"
#include "main/world/object.h"
#include "sound/sound_ids.h"

#include <algorithm>

int Global_laser_firing_count = 0;
fix Fusion_charge = 0;
fix Auto_fire_fusion_cannon_time = 0;
fix Fusion_next_sound_time = 0;

namespace {

// No weapon waits this long, so a later time is left over from before the clock was set back.
constexpr fix STALE_LASER_WAIT = 2_fx;
constexpr fix STALE_MISSILE_WAIT = 5_fx;
constexpr fix STALE_FLARE_WAIT = 1_fx;

constexpr fix FLARE_INTERVAL = 0.25_fx;

constexpr fix FUSION_START_COST = 2_fx;
constexpr fix FUSION_OVERCHARGE = 2_fx;
constexpr fix FUSION_SOUND_INTERVAL = 0.125_fx; // and up to as much again
constexpr fix FUSION_SHAKE_FORCE = 4_fx;
constexpr int FUSION_TINT_SHIFT = 11;

fix Next_flare_fire_time = 0;

// At a GameTime of 10, a wait until 10.1 still runs, but one until 300 is 290 away, beyond the
// stale limit, and counts as over.
bool wait_is_over(fix until, fix stale) { return GameTime >= until || until - GameTime >= stale; }

// Holding on past the overcharge level costs the ship a random amount of damage at each sounding;
// below it the noise alerts robots instead.
void sound_fusion_charge() {
    if (Fusion_charge > FUSION_OVERCHARGE) {
        play_sound_for_everybody(SOUND_BLAST);
        apply_damage_to_player(*ConsoleObject, ConsoleObject, kv_rand() * 4);
    } else {
        create_awareness_event(*ConsoleObject, AWARENESS_PLAYER_HIT);
        play_sound_for_everybody(SOUND_FUSION_CHARGING);
    }
    Fusion_next_sound_time = GameTime + kv_rand() / 4 + FUSION_SOUND_INTERVAL;
}

void charge_fusion() {
    fix& energy = local_player().energy;
    // The start cost is asked for only while no charge is pending, so a charge under way may run
    // the energy down below it.
    if (energy < FUSION_START_COST && Auto_fire_fusion_cannon_time == 0) {
        Global_laser_firing_count = 0;
        return;
    }
    // A charge of zero marks the first frame, so the start cost is taken once. With exactly 2
    // units it leaves 0, the release time lands in the past, and the shot goes off in this same
    // frame.
    if (Fusion_charge == 0)
        energy -= FUSION_START_COST;
    energy = std::max(energy - FrameTime, 0);
    Fusion_charge += FrameTime;

    // The shot stays just out of reach for as long as the trigger is held and there is energy.
    Auto_fire_fusion_cannon_time = energy > 0 ? GameTime + FrameTime / 2 + 1 : GameTime - 1;

    // The glow grows with the charge and changes colour at the level past which
    // sound_fusion_charge begins to hurt the ship.
    const int glow = Fusion_charge >> FUSION_TINT_SHIFT;
    if (Fusion_charge < FUSION_OVERCHARGE)
        palette_flash_add(glow, 0, glow);
    else
        palette_flash_add(glow, glow, 0);

    if (Fusion_next_sound_time < GameTime)
        sound_fusion_charge();
}

void shake_ship() {
    // Taking off half the random range centres the jolt on zero, so the ship turns either way.
    const auto jolt = [] { return (kv_rand() - (KV_RAND_MAX + 1) / 2) / 8; };
    ConsoleObject->physics.rotvel.x += jolt();
    ConsoleObject->physics.rotvel.z += jolt();
    // The force is a steady 4 up to the overcharge level, then four times the charge: 2.5 gives
    // 10.
    const fix force = Fusion_charge > FUSION_OVERCHARGE ? Fusion_charge * 4 : FUSION_SHAKE_FORCE;
    bump_one_object(*ConsoleObject, make_random_vector(), force);
}

// In raw units, with GameTime 1000 and FrameTime 20, charge_fusion sets 1011, which is above 1010,
// so the shot is held. Once the trigger is up the time stays 1011, and at GameTime 1020 it is no
// longer above 1030, so the shot is released.
void hold_or_release_fusion() {
    if (Primary_weapon != PRIMARY_FUSION) {
        Auto_fire_fusion_cannon_time = 0;
    } else if (Auto_fire_fusion_cannon_time > GameTime + FrameTime / 2) {
        Global_laser_firing_count = 0;
        shake_ship();
    } else {
        Auto_fire_fusion_cannon_time = 0;
        Global_laser_firing_count = 1;
    }
}

} // namespace

bool allowed_to_fire_laser() {
    if (Player_is_dead) {
        Global_missile_firing_count = 0;
        return false;
    }
    return wait_is_over(Next_laser_fire_time, STALE_LASER_WAIT);
}

bool allowed_to_fire_missile() { return wait_is_over(Next_missile_fire_time, STALE_MISSILE_WAIT); }

bool allowed_to_fire_flare() {
    if (!wait_is_over(Next_flare_fire_time, STALE_FLARE_WAIT))
        return false;
    Next_flare_fire_time = GameTime + FLARE_INTERVAL;
    return true;
}

void fire_flares_missiles_and_bombs() {
    // The press is tested first because a yes from allowed_to_fire_flare restarts the wait, even
    // if no flare followed.
    if (Controls.flare_presses && allowed_to_fire_flare())
        Flare_create(*ConsoleObject);

    // Presses add to the count, and one call a frame works it off, so a press worth two missiles
    // reaches into the next frame.
    if (allowed_to_fire_missile() && (Controls.fire_secondary_held || Controls.fire_secondary_presses))
        Global_missile_firing_count += secondary_weapon_info(Secondary_weapon).firings_per_press;
    if (Global_missile_firing_count) {
        do_missile_firing();
        Global_missile_firing_count = std::max(Global_missile_firing_count - 1, 0);
    }

    for (int bomb = 0; bomb < Controls.bomb_presses; ++bomb)
        do_drop_bomb();
}

void fire_primary_weapon() {
    if (allowed_to_fire_laser()) {
        const bool trigger = Controls.fire_primary_held || Controls.fire_primary_presses;
        // While the wait runs the count is left alone, so shots still owed go on; once it is over,
        // a released trigger clears them.
        Global_laser_firing_count = trigger ? primary_weapon_info(Primary_weapon).firings_per_press : 0;
        if (Primary_weapon == PRIMARY_FUSION && Global_laser_firing_count)
            charge_fusion();
    }
    // This stands outside the wait check because letting go of the trigger is what fires the
    // cannon.
    if (Auto_fire_fusion_cannon_time)
        hold_or_release_fusion();

    if (use_alt_vulcanfire && Primary_weapon == PRIMARY_VULCAN)
        Global_laser_firing_count = 0;
    if (Global_laser_firing_count) {
        // One call may fire more than one shot, hence the floor at zero.
        const int fired = do_laser_firing_player();
        Global_laser_firing_count = std::max(Global_laser_firing_count - fired, 0);
    }
}
