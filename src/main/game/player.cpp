/*
 * Keeps the table of players and resets the local player's record. A new game clears scores,
 * totals and lives and then goes through the reset for a new ship; a new level keeps the weapons,
 * tops up the basic supplies and adds its robots and hostages to the totals. Other functions add
 * the frame to the playing times and end effects that have run out. The resets read the
 * difficulty, the level number and the object list, so these must be set up first.
 */
#include "main/game/player.h"

#include "main/cockpit/gauges.h"
#include "main/demo/demo_record.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player_fire.h"
#include "main/game/sequence.h"
#include "main/multi/events.h"
#include "main/weapons/net_drops.h"
#include "main/weapons/powerup.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_info.h"
#include "main/weapons/weapon_select.h"
#include "main/world/object.h"
#include "net/protocol/engine.h"
#include "sound/effects.h"

#include <algorithm>

std::array<player, MAX_PLAYERS> Players;
int Player_num = 0;
int N_players = 1;
fix handicap = INITIAL_SHIELDS;
bool Lhandicap = false;

namespace {

constexpr fix ONE_HOUR = 3600 * FIX_ONE;
constexpr int MISSILES_ON_EASIEST_LEVEL = 7;

// Difficulty 0 gives 7 missiles and 4 gives 3; a level above 7 would wrap round in the unsigned
// result.
uint16_t initial_missiles() { return static_cast<uint16_t>(MISSILES_ON_EASIEST_LEVEL - Difficulty_level); }

// In multiplayer a handicap of 60 gives 60 shields, and 150 gives 100 unless Lhandicap is set,
// when it counts in full.
fix initial_shields() {
    if (Lhandicap)
        return handicap;
    // Starting weaker is a player's own choice, told to everybody when it is made; only a handicap above 100 needs
    // the master's leave.
    return is_multiplayer() ? std::min(handicap, INITIAL_SHIELDS) : INITIAL_SHIELDS;
}

int count_objects(ObjectType type) {
    // The object at Highest_object_index counts too, hence the + 1; an index of -1 gives an empty
    // range and 0.
    return static_cast<int>(std::count_if(Objects.begin(), Objects.begin() + Highest_object_index + 1,
                                          [type](const object& obj) { return obj.type == type; }));
}

// What neither a new ship nor a new level carries over.
void reset_passing_state(player& me) {
    me.killer = -1;
    me.hostages_aboard = 0;
    me.flags &= ~(PLAYER_FLAG_INVULNERABLE | PLAYER_FLAG_CLOAKED);
    me.cloak_start = 0;
    me.invulnerable_start = 0;
    me.homing_distance = NO_HOMING_WEAPON;
    Player_is_dead = false;
}

void add_frame_time(fix& time, uint8_t& hours) {
    time += FrameTime;
    // One subtraction is enough as long as a frame is shorter than an hour: 3599.9 seconds plus
    // 0.2 leaves 0.1 and one hour more.
    if (time > ONE_HOUR) {
        time -= ONE_HOUR;
        ++hours;
    }
}

} // namespace

void init_player_stats_game() {
    player& me = local_player();
    me.score = me.level_start_score = 0;
    me.level_time = me.total_time = 0;
    me.level_hours = me.total_hours = 0;
    me.times_killed = me.kills = 0;
    me.level_robot_kills = me.total_robot_kills = 0;
    me.level_robots = me.total_robots = 0;
    me.total_hostages_rescued = me.total_hostages = 0;
    me.level_hostages = 0;
    me.laser_level = 0;
    me.flags = 0;
    me.lives = INITIAL_LIVES;
    me.level = 1;
    init_player_stats_new_ship();
}

void init_player_stats_new_ship() {
    player& me = local_player();
    // Goes before laser_level is cleared below, because the demo gets the old level along with the
    // new one, 0.
    newdemo_record_laser_level(me.laser_level, 0);
    newdemo_record_player_weapon(false, PRIMARY_LASER);
    newdemo_record_player_weapon(true, SECONDARY_STANDARD);

    reset_passing_state(me);
    // The key flags are not touched, so keys outlast the ship.
    me.flags &= ~(PLAYER_FLAG_QUAD_LASERS | PLAYER_FLAG_FULL_THRUST);
    me.energy = INITIAL_ENERGY;
    me.shields = initial_shields();

    me.laser_level = 0;
    me.primary_owned = 1 << PRIMARY_LASER;
    me.secondary_owned = 1 << SECONDARY_STANDARD;
    me.primary_ammo = {};
    me.secondary_ammo = {};
    me.secondary_ammo[SECONDARY_STANDARD] = initial_missiles();
    Primary_weapon = PRIMARY_LASER;
    Secondary_weapon = SECONDARY_STANDARD;
    LaserPowSelected = LASER_ENTRY_FIRST;
    Global_laser_firing_count = 0;
}

void init_player_stats_level() {
    player& me = local_player();
    me.level_start_score = me.score;
    me.level = static_cast<int8_t>(Current_level_num);
    // A player who has rejoined keeps the level time already in the record.
    if (!Network_rejoined)
        me.level_time = 0;
    init_ammo_and_energy();

    me.level_robot_kills = 0;
    me.level_robots = static_cast<int16_t>(count_number_of_robots());
    // The totals grow with every call, so a second call for the same level would count its robots
    // and hostages twice.
    me.total_robots += me.level_robots;
    me.level_hostages = static_cast<uint8_t>(count_number_of_hostages());
    me.total_hostages += me.level_hostages;

    reset_passing_state(me);
    me.flags &= ~PLAYER_FLAGS_ALL_KEYS;
    if (is_anarchy())
        me.flags |= PLAYER_FLAGS_ALL_KEYS;

    // No waiting time from earlier shots is carried into the level.
    Next_laser_fire_time = Last_laser_fired_time = GameTime;
    init_gauges();
}

// Supplies are only ever raised: energy of 40 becomes 100, while 160 stays 160.
void init_ammo_and_energy() {
    player& me = local_player();
    me.energy = std::max(me.energy, INITIAL_ENERGY);
    me.shields = std::max(me.shields, INITIAL_SHIELDS);
    me.secondary_ammo[SECONDARY_STANDARD] = std::max(me.secondary_ammo[SECONDARY_STANDARD], initial_missiles());
}

void update_player_stats() {
    player& me = local_player();
    add_frame_time(me.level_time, me.level_hours);
    add_frame_time(me.total_time, me.total_hours);
}

void do_cloak_stuff() {
    for (int i = 0; i < N_players; ++i) {
        player& p = Players[i];
        // The cloak still holds at exactly CLOAK_TIME_MAX and ends on the first call after it.
        if (!is_cloaked(p) || GameTime - p.cloak_start <= CLOAK_TIME_MAX)
            continue;
        p.flags &= ~PLAYER_FLAG_CLOAKED;
        // For the other players just the flag is cleared; the sound, the drop and the message
        // belong to the local player's own cloak.
        if (i != Player_num)
            continue;
        play_sound_for_everybody(SOUND_CLOAK_ENDS);
        maybe_drop_net_powerup(POWERUP_CLOAK);
        if (is_multiplayer())
            multi_send_decloak();
    }
}

void do_invulnerable_stuff() {
    player& me = local_player();
    if (!is_invulnerable(me) || GameTime - me.invulnerable_start <= INVULNERABLE_TIME_MAX)
        return;
    me.flags &= ~PLAYER_FLAG_INVULNERABLE;
    maybe_drop_net_powerup(POWERUP_INVULNERABILITY);
    play_sound_for_everybody(SOUND_INVULNERABILITY_ENDS);
}

void play_sound_for_everybody(int sound) {
    digi_play_sample(sound, FIX_ONE);
    if (is_multiplayer())
        multi_send_play_sound(sound, FIX_ONE);
}

int count_number_of_robots() { return count_objects(OBJECT_TYPE_ROBOT); }
int count_number_of_hostages() { return count_objects(OBJECT_TYPE_HOSTAGE); }
