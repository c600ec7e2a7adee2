// What picking up each powerup does. Every take_ function returns whether the powerup is used up.
#include "main/weapons/powerup.h"

#include "core/format.h"
#include "main/ai/visibility.h"
#include "main/cockpit/gauges.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/score.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/weapons/weapon_select.h"
#include "main/world/object.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr fix MAX_CHARGE = 200.0_fx; // of energy and of shields
constexpr fix EASIEST_BOOST = 18.0_fx;
constexpr fix BOOST_LOST_PER_LEVEL = 3.0_fx;
constexpr int MESSAGE_SIZE = 120;

void say_at_maximum(TextId what) {
    hud_message(HUD_CLASS_PICKUP_FULL, "%s", format_checked(txt(TXT_AT_MAXIMUM), {txt(what)}).c_str());
}

void play_pickup_sound(int id) {
    if (const int sound = Powerup_info[id].pickup_sound; sound >= 0)
        play_sound_for_everybody(sound);
}

// Alone, the player gets something else for a weapon that is of no use. With others, it is left for them.
bool take_instead(bool (*consolation)()) { return !is_multiplayer() && consolation(); }

// The boost shrinks with difficulty: 18 units at level 0, 6 at level 4. It is cut off at the
// maximum, so a charge of 195 at level 0 ends at 200. Only a charge already at the maximum refuses
// the powerup.
bool recharge(fix& charge, TextId name) {
    if (charge >= MAX_CHARGE) {
        say_at_maximum(name);
        return false;
    }
    charge = std::min(charge + EASIEST_BOOST - BOOST_LOST_PER_LEVEL * Difficulty_level, MAX_CHARGE);
    return true;
}

bool take_extra_life(player& pilot) {
    // The count stops at the largest value that eight bits can hold instead of wrapping to zero.
    // The powerup is used up even then.
    if (pilot.lives < UINT8_MAX)
        ++pilot.lives;
    powerup_basic(15, 15, 15, 0, "%s", txt(TXT_EXTRA_LIFE));
    return true;
}

bool take_shield_boost(player& pilot) {
    if (!recharge(pilot.shields, TXT_SHIELDS))
        return false;
    powerup_basic(0, 0, 15, 0, "%s %s %d", txt(TXT_SHIELDS), txt(TXT_BOOSTED_TO), f2i_rounded(pilot.shields));
    return true;
}

// Must run after the new level or the quad flag has been stored in pilot, because the choice of
// weapon is made from that state.
void laser_improved(const player& pilot) {
    update_laser_weapon_info();
    gauge_update_hud_mode = 1;
    if (Allow_primary_cycle)
        maybe_select_primary(laser_entry_of(pilot));
}

// laser_level counts from 0, but the message counts from 1: going from 0 to 1 is announced as 2.
// The demo record takes both the old and the new level, so it is written before the increment.
bool take_laser_upgrade(player& pilot) {
    if (pilot.laser_level >= MAX_LASER_LEVEL) {
        pilot.laser_level = MAX_LASER_LEVEL;
        say_at_maximum(TXT_LASER);
        // The powerup still disappears if it could be turned into energy. In multiplayer, or with
        // energy full, it stays where it is.
        return take_instead(pick_up_energy);
    }
    newdemo_record_laser_level(pilot.laser_level, pilot.laser_level + 1);
    ++pilot.laser_level;
    powerup_basic(10, 0, 10, 0, "%s %s %d", txt(TXT_LASER), txt(TXT_BOOSTED_TO), pilot.laser_level + 1);
    laser_improved(pilot);
    return true;
}

bool take_quad_lasers(player& pilot) {
    if (pilot.flags & PLAYER_FLAG_QUAD_LASERS) {
        hud_message(HUD_CLASS_PICKUP_OWNED, "%s %s!", txt(TXT_ALREADY_HAVE), txt(TXT_QUAD_LASERS));
        return take_instead(pick_up_energy);
    }
    pilot.flags |= PLAYER_FLAG_QUAD_LASERS;
    powerup_basic(15, 15, 7, 0, "%s!", txt(TXT_QUAD_LASERS));
    laser_improved(pilot);
    return true;
}

// The weapon is tried first. If it is refused, a lone player gets a box of ammunition in its
// place, whatever number of rounds the cannon held.
bool take_vulcan_cannon(int rounds) {
    if (!pick_up_primary(PRIMARY_VULCAN))
        return take_instead(pick_up_vulcan_ammo);
    // A cannon holding fewer rounds is topped up to VULCAN_AMMO_IN_CANNON. The result is ignored,
    // since gaining the weapon already uses up the powerup.
    pick_up_ammo(PRIMARY_VULCAN, std::max(rounds, VULCAN_AMMO_IN_CANNON));
    return true;
}

bool take_key(player& pilot, int id) {
    struct Key {
        uint32_t flag;
        TextId name;
        int red, green, blue;
    };
    static constexpr Key KEYS[] = {{PLAYER_FLAG_BLUE_KEY, TXT_BLUE, 0, 0, 15},
                                   {PLAYER_FLAG_RED_KEY, TXT_RED, 15, 0, 0},
                                   {PLAYER_FLAG_GOLD_KEY, TXT_GOLD, 15, 15, 7}};
    // KEYS depends on the three key ids being consecutive and in the order blue, red, gold:
    // POWERUP_RED_KEY is 5, which gives entry 1. The caller has to make sure that id is a key.
    const Key& key = KEYS[id - POWERUP_BLUE_KEY];
    if (pilot.flags & key.flag)
        return false;

    // The sound is played here because in multiplayer the key is taken yet reported as not used
    // up, and do_powerup plays a sound only for what is used up.
    play_pickup_sound(id);
    pilot.flags |= key.flag;
    powerup_basic(key.red, key.green, key.blue, 0, "%s %s", txt(key.name), txt(TXT_KEY_TAKEN));
    return !is_multiplayer(); // the other players need it too
}

// A second cloak is refused while the first one lasts, so cloak_start is not moved forward and the
// powerup stays in the mine.
bool take_cloak(player& pilot) {
    if (is_cloaked(pilot)) {
        hud_message(HUD_CLASS_PICKUP_OWNED, "%s %s!", txt(TXT_ALREADY_ARE), txt(TXT_CLOAKED));
        return false;
    }
    pilot.cloak_start = GameTime;
    pilot.flags |= PLAYER_FLAG_CLOAKED;
    ai_do_cloak_stuff();
    if (is_multiplayer())
        multi_send_cloak();
    powerup_basic(-10, -10, -10, 0, "%s!", txt(TXT_CLOAKING_DEVICE));
    return true;
}

bool take_invulnerability(player& pilot) {
    if (is_invulnerable(pilot)) {
        hud_message(HUD_CLASS_PICKUP_OWNED, "%s %s!", txt(TXT_ALREADY_ARE), txt(TXT_INVULNERABLE));
        return false;
    }
    pilot.invulnerable_start = GameTime;
    pilot.flags |= PLAYER_FLAG_INVULNERABLE;
    powerup_basic(7, 14, 21, 0, "%s!", txt(TXT_INVULNERABILITY));
    return true;
}

// Maps the powerup id to its effect. Ids without a case return false, so touching them changes
// nothing and leaves them lying. Keys are handled before this is called.
bool take_equipment(player& pilot, const object& powerup) {
    switch (powerup.id) {
    case POWERUP_EXTRA_LIFE: return take_extra_life(pilot);
    case POWERUP_ENERGY: return pick_up_energy();
    case POWERUP_SHIELD_BOOST: return take_shield_boost(pilot);
    case POWERUP_LASER: return take_laser_upgrade(pilot);
    case POWERUP_QUAD_LASERS: return take_quad_lasers(pilot);
    case POWERUP_VULCAN: return take_vulcan_cannon(powerup.powerup_count);
    case POWERUP_SPREADFIRE:
    case POWERUP_PLASMA:
    // Energy is tried only when the weapon itself was refused, because || stops at the first
    // success. The missile cases have no such substitute.
    case POWERUP_FUSION: return pick_up_primary(primary_of_powerup(powerup.id)) || take_instead(pick_up_energy);
    case POWERUP_VULCAN_AMMO: return pick_up_vulcan_ammo() || take_instead(pick_up_vulcan_ammo);
    case POWERUP_STANDARD_MISSILE: return pick_up_secondary(SECONDARY_STANDARD, 1);
    case POWERUP_STANDARD_MISSILE_PACK: return pick_up_secondary(SECONDARY_STANDARD, POWERUP_PACK_SIZE);
    case POWERUP_HOMING_MISSILE: return pick_up_secondary(SECONDARY_HOMING, 1);
    case POWERUP_HOMING_MISSILE_PACK: return pick_up_secondary(SECONDARY_HOMING, POWERUP_PACK_SIZE);
    case POWERUP_PROXIMITY_PACK: return pick_up_secondary(SECONDARY_PROXIMITY, POWERUP_PACK_SIZE);
    case POWERUP_SMART_MISSILE: return pick_up_secondary(SECONDARY_SMART, 1);
    case POWERUP_MEGA_MISSILE: return pick_up_secondary(SECONDARY_MEGA, 1);
    case POWERUP_CLOAK: return take_cloak(pilot);
    case POWERUP_INVULNERABILITY: return take_invulnerability(pilot);
    default: return false;
    }
}

} // namespace

// Formats the message into a fixed buffer; text beyond 119 characters is cut off, not written past
// the end.
void powerup_basic(int red, int green, int blue, int score, const char* format, ...) {
    char text[MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    palette_flash_add(red, green, blue);
    // The finished text goes through "%s" so that a percent sign in it is not taken as a format a
    // second time.
    hud_message(HUD_CLASS_PICKUP, "%s", text);
    add_points_to_score(score);
}

// Takes no arguments, and fetches the local player itself, so that it can be handed to
// take_instead as the substitute for a weapon.
bool pick_up_energy() {
    player& pilot = local_player();
    if (!recharge(pilot.energy, TXT_ENERGY))
        return false;
    powerup_basic(15, 15, 7, 0, "%s %s %d", txt(TXT_ENERGY), txt(TXT_BOOSTED_TO), f2i_rounded(pilot.energy));
    return true;
}

// Gives one box of rounds. If no more can be taken, the player is told the maximum, converted to
// the number shown on the display.
bool pick_up_vulcan_ammo() {
    if (!pick_up_ammo(PRIMARY_VULCAN, VULCAN_AMMO_IN_BOX)) {
        hud_message(HUD_CLASS_PICKUP_FULL, "%s %d %s!", txt(TXT_ALREADY_HAVE), displayed_vulcan_rounds(VULCAN_AMMO_MAX),
                    txt(TXT_VULCAN_ROUNDS));
        return false;
    }
    powerup_basic(7, 14, 21, 0, "%s!", txt(TXT_VULCAN_AMMO));
    return true;
}

bool do_powerup(const object& powerup) {
    player& pilot = local_player();
    // A dead player or a ghost collects nothing, and the powerup stays for others.
    if (Player_is_dead || Objects[pilot.object_num].type == OBJECT_TYPE_GHOST)
        return false;
    // Keys return early because take_key plays its own sound; going on to the common path could
    // play it twice.
    if (is_key_powerup(powerup.id))
        return take_key(pilot, powerup.id);

    const bool used = take_equipment(pilot, powerup);
    if (used)
        play_pickup_sound(powerup.id);
    return used;
}

void do_megawow_powerup(int missiles) {
    constexpr uint16_t ROUNDS = 200;
    constexpr int MISSILES_PER_HEAVY_MISSILE = 5;
    powerup_basic(30, 0, 30, 1, "MEGA-WOWIE-ZOWIE!");

    player& pilot = local_player();
    pilot.primary_owned = pilot.secondary_owned = 0xFF;
    pilot.primary_ammo.fill(ROUNDS);
    // Every slot gets the full number first, then the two heavy kinds are divided down: 20
    // missiles leave 4 smart and 4 mega, while fewer than 5 leave none. The loop must therefore
    // follow the fill.
    pilot.secondary_ammo.fill(static_cast<uint16_t>(missiles));
    for (const int heavy : {SECONDARY_SMART, SECONDARY_MEGA})
        pilot.secondary_ammo[heavy] /= MISSILES_PER_HEAVY_MISSILE;

    // Recorded before laser_level is overwritten below, since the record needs the old level as
    // well as the new one.
    newdemo_record_laser_level(pilot.laser_level, MAX_LASER_LEVEL);
    pilot.energy = pilot.shields = MAX_CHARGE;
    pilot.flags |= PLAYER_FLAG_QUAD_LASERS;
    pilot.laser_level = MAX_LASER_LEVEL;
    update_laser_weapon_info();
}
