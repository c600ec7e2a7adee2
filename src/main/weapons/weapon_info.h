// The weapon type table, and the numbers by which the game knows the weapons a ship can carry.
#pragma once

#include "core/fix.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"

#include <array>
#include <cstdint>

constexpr int MAX_WEAPON_TYPES = 30;

// A value for each difficulty level, to be indexed with Difficulty_level at the moment of use.
template <class T> using PerDifficulty = std::array<T, NUM_DIFFICULTY_LEVELS>;

// Indices into Weapon_info, and the ids of weapon objects.
enum WeaponType {
    WEAPON_LASER_1 = 0,
    WEAPON_LASER_2 = 1,
    WEAPON_LASER_3 = 2,
    WEAPON_LASER_4 = 3,
    WEAPON_REACTOR_SHOT = 6,
    WEAPON_STANDARD_MISSILE = 8,
    WEAPON_FLARE = 9,
    WEAPON_QUAD_BOLT = 10, // weaker when fired by a ship with quad lasers; no gun uses it
    WEAPON_VULCAN = 11,
    WEAPON_SPREADFIRE = 12, // costs, delay and picture only: what flies is WEAPON_SPREADFIRE_SHOT
    WEAPON_PLASMA = 13,
    WEAPON_FUSION = 14,
    WEAPON_HOMING_MISSILE = 15,
    WEAPON_PROXIMITY_BOMB = 16,
    WEAPON_SMART_MISSILE = 17,
    WEAPON_MEGA_MISSILE = 18,
    WEAPON_PLAYER_SMART_CHILD = 19,
    WEAPON_SPREADFIRE_SHOT = 20,
    WEAPON_ROBOT_SMART_CHILD = 29,
};

constexpr bool is_smart_child(int type) {
    return type == WEAPON_PLAYER_SMART_CHILD || type == WEAPON_ROBOT_SMART_CHILD;
}

enum WeaponRenderKind {
    WEAPON_RENDER_NONE = -1,
    WEAPON_RENDER_UNSET = 0, // treated as WEAPON_RENDER_NONE
    WEAPON_RENDER_BLOB = 1,
    WEAPON_RENDER_MODEL = 2,
    WEAPON_RENDER_VCLIP = 3,
};

// Clips, sounds and models are -1 where there is none.
struct weapon_info {
    int8_t render_kind;
    int8_t model;
    int8_t close_model; // drawn over `model` when the viewer is near
    int8_t passes_objects;
    int8_t muzzle_vclip;
    int16_t muzzle_sound;
    int8_t blast_vclip;
    int16_t detonate_sound; // when shot down by another weapon
    int8_t wall_hit_vclip;
    int16_t wall_hit_sound;
    int8_t firings_per_press;
    int8_t ammo_cost;
    int8_t body_vclip;
    int8_t shootable;
    int8_t bounces;
    int8_t is_homing; // robots fire it at a hidden player only when this is exactly 1
    fix energy_cost;  // of a whole press
    fix refire_delay;
    uint16_t blob_bitmap;
    fix blob_size;
    fix muzzle_size;
    fix hit_size;
    PerDifficulty<fix> damage;
    PerDifficulty<fix> speed;
    fix mass;
    fix drag;
    fix thrust;
    fix model_radius_divisor;
    fix light;
    fix lifetime;
    fix blast_radius;
    uint16_t gauge_picture;
};

constexpr int WEAPON_INFO_STORED_SIZE = 115;

template <class Stream> void fields(Stream& s, weapon_info& w) {
    s(w.render_kind, w.model, w.close_model, w.passes_objects, w.muzzle_vclip, w.muzzle_sound, w.blast_vclip,
      w.detonate_sound, w.wall_hit_vclip, w.wall_hit_sound, w.firings_per_press, w.ammo_cost, w.body_vclip,
      w.shootable);
    s.pad(1);
    s(w.bounces, w.is_homing);
    s.pad(3);
    s(w.energy_cost, w.refire_delay, w.blob_bitmap, w.blob_size, w.muzzle_size, w.hit_size, w.damage, w.speed, w.mass,
      w.drag, w.thrust, w.model_radius_divisor, w.light, w.lifetime, w.blast_radius, w.gauge_picture);
}

extern std::array<weapon_info, MAX_WEAPON_TYPES> Weapon_info;
extern int N_weapon_types;

// What a ship carries. These index the player's ammunition and are the bit numbers of the weapons owned.
enum PrimaryWeapon { PRIMARY_LASER, PRIMARY_VULCAN, PRIMARY_SPREADFIRE, PRIMARY_PLASMA, PRIMARY_FUSION };
enum SecondaryWeapon { SECONDARY_STANDARD, SECONDARY_HOMING, SECONDARY_PROXIMITY, SECONDARY_SMART, SECONDARY_MEGA };

constexpr uint8_t weapon_bit(int weapon) { return static_cast<uint8_t>(1 << weapon); }

constexpr std::array<uint8_t, MAX_PRIMARY_WEAPONS> Primary_weapon_to_weapon_info{
    WEAPON_LASER_1, WEAPON_VULCAN, WEAPON_SPREADFIRE, WEAPON_PLASMA, WEAPON_FUSION};
constexpr std::array<uint8_t, MAX_SECONDARY_WEAPONS> Secondary_weapon_to_weapon_info{
    WEAPON_STANDARD_MISSILE, WEAPON_HOMING_MISSILE, WEAPON_PROXIMITY_BOMB, WEAPON_SMART_MISSILE, WEAPON_MEGA_MISSILE};

constexpr int VULCAN_AMMO_MAX = 784;
constexpr int VULCAN_AMMO_IN_CANNON = 196;
constexpr int VULCAN_AMMO_IN_BOX = 98;

constexpr std::array<int, MAX_PRIMARY_WEAPONS> Primary_ammo_max{0, VULCAN_AMMO_MAX, 0, 0, 0};
constexpr std::array<uint8_t, MAX_SECONDARY_WEAPONS> Secondary_ammo_max{20, 10, 10, 5, 5};

// The number of rounds that the player is told a stock of vulcan ammunition amounts to.
constexpr int displayed_vulcan_rounds(int ammo) {
    constexpr int64_t ROUNDS_PER_UNIT = 835968; // 16.16: a full stock reads 10000
    return static_cast<int>(ammo * ROUNDS_PER_UNIT >> 16);
}

inline const weapon_info& primary_weapon_info(int primary) {
    return Weapon_info[Primary_weapon_to_weapon_info[primary]];
}

inline const weapon_info& secondary_weapon_info(int secondary) {
    return Weapon_info[Secondary_weapon_to_weapon_info[secondary]];
}
