// The players' records, and their resets for a new game, a new level and a new ship.
#pragma once

#include "core/fix.h"

#include <array>
#include <cstdint>

constexpr int MAX_PLAYERS = 8;
constexpr int CALLSIGN_LEN = 8;
constexpr int MAX_PRIMARY_WEAPONS = 5;
constexpr int MAX_SECONDARY_WEAPONS = 5;
constexpr int MAX_LASER_LEVEL = 3;

constexpr int INITIAL_LIVES = 3;
constexpr fix INITIAL_ENERGY = 100 * FIX_ONE;
constexpr fix INITIAL_SHIELDS = 100 * FIX_ONE;
constexpr fix CLOAK_TIME_MAX = 30 * FIX_ONE;
constexpr fix INVULNERABLE_TIME_MAX = 30 * FIX_ONE;
constexpr fix NO_HOMING_WEAPON = -FIX_ONE; // player::homing_distance

// Bits of player::flags.
constexpr uint32_t PLAYER_FLAG_INVULNERABLE = 0x1;
constexpr uint32_t PLAYER_FLAG_BLUE_KEY = 0x2;
constexpr uint32_t PLAYER_FLAG_RED_KEY = 0x4;
constexpr uint32_t PLAYER_FLAG_GOLD_KEY = 0x8;
constexpr uint32_t PLAYER_FLAG_QUAD_LASERS = 0x400;
constexpr uint32_t PLAYER_FLAG_CLOAKED = 0x800;
constexpr uint32_t PLAYER_FLAG_FULL_THRUST = 0x1000;
constexpr uint32_t PLAYER_FLAGS_ALL_KEYS = PLAYER_FLAG_BLUE_KEY | PLAYER_FLAG_RED_KEY | PLAYER_FLAG_GOLD_KEY;

// Values of player::connected.
constexpr uint8_t CONNECT_GONE = 0;
constexpr uint8_t CONNECT_PLAYING = 1;
constexpr uint8_t CONNECT_ESCAPED = 2;
constexpr uint8_t CONNECT_DIED_IN_MINE = 3;
constexpr uint8_t CONNECT_SECRET_EXIT = 4;
constexpr uint8_t CONNECT_IN_TUNNEL = 5;
constexpr uint8_t CONNECT_END_MENU = 6;

struct player {
    char name[CALLSIGN_LEN + 1]; // upper case
    std::array<uint8_t, 6> net_address;
    uint8_t connected;
    int32_t object_num;
    int32_t frames_received;
    int32_t frames_sent;
    uint32_t flags;
    fix energy;
    fix shields;
    uint8_t lives;
    int8_t level; // negative in a secret level
    uint8_t laser_level;
    int8_t start_level;
    int16_t killer;          // object number, or -1
    uint8_t primary_owned;   // one bit a weapon
    uint8_t secondary_owned; // one bit a weapon
    std::array<uint16_t, MAX_PRIMARY_WEAPONS> primary_ammo;
    std::array<uint16_t, MAX_SECONDARY_WEAPONS> secondary_ammo;
    int32_t level_start_score;
    int32_t score;
    fix level_time; // kept below an hour; see level_hours
    fix total_time;
    fix cloak_start;
    fix invulnerable_start;
    int16_t times_killed; // multiplayer
    int16_t kills;        // multiplayer
    int16_t level_robot_kills;
    int16_t total_robot_kills;
    int16_t level_robots;
    int16_t total_robots;
    uint16_t total_hostages_rescued;
    uint16_t total_hostages;
    uint8_t hostages_aboard;
    uint8_t level_hostages;
    fix homing_distance; // of the nearest weapon homing on this player; negative when there is none
    uint8_t level_hours;
    uint8_t total_hours;
};

constexpr int PLAYER_RECORD_SIZE = 116; // bytes in a file

template <class Stream> void fields(Stream& s, player& p) {
    s(p.name, p.net_address, p.connected, p.object_num, p.frames_received, p.frames_sent, p.flags, p.energy, p.shields,
      p.lives, p.level, p.laser_level, p.start_level, p.killer, p.primary_owned, p.secondary_owned, p.primary_ammo,
      p.secondary_ammo, p.level_start_score, p.score, p.level_time, p.total_time, p.cloak_start, p.invulnerable_start,
      p.times_killed, p.kills, p.level_robot_kills, p.total_robot_kills, p.level_robots, p.total_robots,
      p.total_hostages_rescued, p.total_hostages, p.hostages_aboard, p.level_hostages, p.homing_distance, p.level_hours,
      p.total_hours);
}

extern std::array<player, MAX_PLAYERS> Players;
extern int Player_num; // the local player
extern int N_players;

extern fix handicap;   // shields of a new ship
extern bool Lhandicap; // the game's master allows a handicap above 100

// The players' colours, in 5-bit components: double them for a palette look-up.
struct player_color {
    uint8_t r, g, b;
};
inline constexpr std::array<player_color, MAX_PLAYERS> player_rgb = {
    {{15, 15, 23}, {27, 0, 0}, {0, 23, 0}, {30, 11, 31}, {31, 16, 0}, {24, 17, 6}, {14, 21, 12}, {29, 29, 0}}};

inline player& local_player() { return Players[Player_num]; }
inline bool is_cloaked(const player& p) { return (p.flags & PLAYER_FLAG_CLOAKED) != 0; }
inline bool is_invulnerable(const player& p) { return (p.flags & PLAYER_FLAG_INVULNERABLE) != 0; }

// These act on the local player.
void init_player_stats_game();
void init_player_stats_level();
void init_player_stats_new_ship();
void init_ammo_and_energy();
// Adds the frame to the time played in the level and in the game.
void update_player_stats();

// End a cloak or an invulnerability whose time has run out.
void do_cloak_stuff();
void do_invulnerable_stuff();

// A sound of the local ship, which the other players hear too.
void play_sound_for_everybody(int sound);

int count_number_of_robots();
int count_number_of_hostages();
