// Powerups: their type table, their animation in the mine, and what picking one up does.
#pragma once

#include "core/fix.h"
#include "main/weapons/weapon_info.h"

#include <array>
#include <cstdint>
#include <optional>

struct object;
struct vclip_info;

constexpr int MAX_POWERUP_TYPES = 29;

// Indices into Powerup_info, and the ids of powerup objects. The numbers left out do nothing when touched.
enum PowerupId {
    POWERUP_EXTRA_LIFE = 0,
    POWERUP_ENERGY = 1,
    POWERUP_SHIELD_BOOST = 2,
    POWERUP_LASER = 3,
    POWERUP_BLUE_KEY = 4,
    POWERUP_RED_KEY = 5,
    POWERUP_GOLD_KEY = 6,
    POWERUP_STANDARD_MISSILE = 10,
    POWERUP_STANDARD_MISSILE_PACK = 11,
    POWERUP_QUAD_LASERS = 12,
    POWERUP_VULCAN = 13,
    POWERUP_SPREADFIRE = 14,
    POWERUP_PLASMA = 15,
    POWERUP_FUSION = 16,
    POWERUP_PROXIMITY_PACK = 17,
    POWERUP_HOMING_MISSILE = 18,
    POWERUP_HOMING_MISSILE_PACK = 19,
    POWERUP_SMART_MISSILE = 20,
    POWERUP_MEGA_MISSILE = 21,
    POWERUP_VULCAN_AMMO = 22,
    POWERUP_CLOAK = 23,
    POWERUP_INVULNERABILITY = 25,
};

constexpr int POWERUP_PACK_SIZE = 4; // missiles or bombs

struct powerup_type_info {
    int32_t powerup_clip;
    int32_t pickup_sound; // negative for none
    fix powerup_size;
    fix powerup_light;
};

constexpr int POWERUP_INFO_STORED_SIZE = 16;

template <class Stream> void fields(Stream& s, powerup_type_info& p) {
    s(p.powerup_clip, p.pickup_sound, p.powerup_size, p.powerup_light);
}

extern std::array<powerup_type_info, MAX_POWERUP_TYPES> Powerup_info;
extern int N_powerup_types;

constexpr bool is_powerup_id(int id) { return id >= 0 && id < MAX_POWERUP_TYPES; }

constexpr bool is_key_powerup(int id) {
    return id == POWERUP_BLUE_KEY || id == POWERUP_RED_KEY || id == POWERUP_GOLD_KEY;
}

// For the four cannons, from POWERUP_VULCAN to POWERUP_FUSION.
constexpr int primary_of_powerup(int id) { return PRIMARY_VULCAN + id - POWERUP_VULCAN; }

// The per-frame control of powerups and hostages.
void do_powerup_frame(object& powerup);
void draw_powerup(const object& powerup);
// The bitmap that a powerup or hostage shows now; nothing when its clip has no frames.
std::optional<int> current_clip_bitmap(const vclip_info& playing);

// Gives a touched powerup to the local player. True when it is used up; the caller then removes it.
bool do_powerup(const object& powerup);

// What every pick-up has in common: a palette flash, a heads-up message and points.
[[gnu::format(printf, 5, 6)]] void powerup_basic(int red, int green, int blue, int score, const char* format, ...);

bool pick_up_energy();
bool pick_up_vulcan_ammo();

// The cheat that gives every weapon, with `missiles` of each of the lighter secondaries.
void do_megawow_powerup(int missiles);
