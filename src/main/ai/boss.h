// Bosses, which cloak, teleport and take the mine with them when they die, and super bosses, which also gate in
// other robots.
#pragma once

#include "main/ai/ai_state.h"

#include <array>
#include <cstdint>

constexpr int MAX_BOSS_SEGMENTS = 100;

using BossSegments = std::array<int16_t, MAX_BOSS_SEGMENTS>;

// Where the boss fits, and where the robots that it gates in may appear.
extern BossSegments Boss_teleport_segs;
extern int Num_boss_teleport_segs;
extern BossSegments Boss_gate_segs;
extern int Num_boss_gate_segs;

// In game time.
extern fix Boss_cloak_start_time;
extern fix Boss_cloak_end_time;
extern fix Last_teleport_time;
extern fix Last_gate_time;
extern fix Boss_dying_start_time;

extern fix Boss_cloak_duration;
extern fix Boss_cloak_interval;
extern fix Boss_teleport_interval;
extern fix Gate_interval;

extern bool Boss_dying;
extern bool Boss_dying_sound_playing;
extern bool Boss_hit_this_frame;
extern bool Boss_been_hit;

// The actions of the multiplayer boss message.
enum BossAction {
    BOSS_ACTION_TELEPORT = 1,
    BOSS_ACTION_CLOAK = 2,
    BOSS_ACTION_GATE = 3,
    BOSS_ACTION_START_EFFECT = 4,
    BOSS_ACTION_STOP_EFFECT = 5,
};

constexpr int BOSS_GATE_EFFECT = 53;         // the wall effect that announces a gating
constexpr uint8_t MATCEN_CREATOR_BOSS = 255; // the matcen_creator of a gated robot

void init_boss_for_level();
void ai_init_boss_for_ship();

// Lists the segments that the level's boss can reach, with `size_check` only those it fits in. Returns how many.
int init_boss_segments(BossSegments& list, bool size_check);

bool boss_fits_in_seg(const object& boss, int segnum);

void do_boss_stuff(object& boss);
void do_super_boss_stuff(object& boss, fix quarter_distance, Visibility visibility);

void teleport_boss(object& boss);

// The local side of the two actions, which a peer's message brings about too.
void teleport_boss_to(object& boss, int segnum, const vms_vector& facing_point);
void cloak_boss(object& boss);

// Does nothing to a robot that is no boss.
void start_boss_death_sequence(object& robot);
void do_boss_dying_frame(object& boss);

// True when a robot was made; its number is then in Net_create_objnums[0]. Segment -1 is any gate segment.
bool gate_in_robot(int robot_type, int segnum);
bool create_gated_robot(int segnum, int robot_type);

// Whether a sphere would overlap a robot, a ship or the reactor in the segment.
bool check_object_object_intersection(const vms_vector& point, fix radius, int segnum);
