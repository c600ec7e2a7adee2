// What a robot has in mind: the values of its AI fields, and the run-time record kept beside each object.
#pragma once

#include "core/vecmat.h"
#include "main/world/object.h"

#include <array>
#include <cstdint>

// What the level designer chose for a robot.
enum AiBehavior {
    AI_BEHAVIOR_KEEP = -1,   // for init_ai_object: leave the robot's own
    AI_BEHAVIOR_DEFAULT = 0, // in a level file: becomes AI_BEHAVIOR_NORMAL
    AI_BEHAVIOR_STILL = 128,
    AI_BEHAVIOR_NORMAL = 129,
    AI_BEHAVIOR_HIDE = 130,
    AI_BEHAVIOR_RUN_FROM = 131,
    AI_BEHAVIOR_FOLLOW_PATH = 132,
    AI_BEHAVIOR_STATION = 133, // returns to its hide segment when it has strayed
};

constexpr bool is_ai_behavior(int behavior) { return behavior >= AI_BEHAVIOR_STILL && behavior <= AI_BEHAVIOR_STATION; }

// How it is getting about just now.
enum AiMode {
    AI_MODE_STILL = 0,
    AI_MODE_FOLLOW_PATH = 2,
    AI_MODE_CHASE_OBJECT = 3,
    AI_MODE_RUN_FROM_OBJECT = 4,
    AI_MODE_HIDE = 5,
    AI_MODE_OPEN_DOOR = 7,
};

// How near it is to firing. A robot reaches its goal state when its joints have reached that state's pose.
enum AiState {
    AI_STATE_IDLE,
    AI_STATE_REST,
    AI_STATE_SEARCH,
    AI_STATE_AIM,
    AI_STATE_FLINCH,
    AI_STATE_FIRE,
    AI_STATE_RECOIL,
    AI_STATE_INVALID,
};

constexpr bool is_ai_state(int state) { return state >= AI_STATE_IDLE && state < AI_STATE_INVALID; }

// How alarmed it is; also the types of the events that alarm it.
enum Awareness {
    AWARENESS_NONE,
    AWARENESS_ROBOT_FIRED,
    AWARENESS_PLAYER_NOISE,
    AWARENESS_PLAYER_COLLISION,
    AWARENESS_PLAYER_HIT,
};

constexpr fix AWARENESS_DURATION = 3 * FIX_ONE; // before a newly raised level starts to fall

enum Visibility { PLAYER_HIDDEN, PLAYER_VISIBLE, PLAYER_IN_VIEW_CONE };

enum PathKind { PATH_RANDOM_WALK = -1, PATH_TO_PLAYER = 0, PATH_TO_GOAL = 1 };

struct ai_local {
    int8_t awareness;
    int8_t retry_count; // extra tries that the last physics step needed
    int8_t consecutive_retries;
    int8_t mode;
    int8_t previous_visibility;
    int8_t burst_shots;
    int16_t goal_segment;
    std::array<int32_t, 3> reserved_words;
    fix next_fire;      // seconds until it may fire
    fix awareness_time; // seconds until the awareness falls a level
    fix time_player_seen;
    fix time_combat_sound;
    fix next_misc_sound_time;
    fix time_since_processed;
    std::array<vms_angvec, JOINTS_PER_OBJECT> goal_angles;
    std::array<vms_angvec, JOINTS_PER_OBJECT> delta_angles;
    std::array<int8_t, JOINTS_PER_OBJECT> goal_states; // by gun
    std::array<int8_t, JOINTS_PER_OBJECT> achieved_states;
};

template <class Stream> void fields(Stream& s, ai_local& a) {
    s(a.awareness, a.retry_count, a.consecutive_retries, a.mode, a.previous_visibility, a.burst_shots, a.goal_segment,
      a.reserved_words, a.next_fire, a.awareness_time, a.time_player_seen, a.time_combat_sound, a.next_misc_sound_time,
      a.time_since_processed, a.goal_angles, a.delta_angles, a.goal_states, a.achieved_states);
}

// By object number. A record is not cleared when its slot gets a new robot.
extern std::array<ai_local, MAX_OBJECTS> Ai_local_info;

// A free slot keeps the control type of its last object.
inline bool runs_ai(const object& obj) { return obj.type != OBJECT_TYPE_NONE && obj.control_type == CONTROL_TYPE_AI; }

// A robot that is still morphing thinks too, and may hold a path.
inline bool has_ai(const object& obj) {
    return runs_ai(obj) || (obj.type != OBJECT_TYPE_NONE && obj.control_type == CONTROL_TYPE_MORPH);
}

inline void set_awareness(ai_local& local, int level, fix duration = AWARENESS_DURATION) {
    local.awareness = static_cast<int8_t>(level);
    local.awareness_time = duration;
}

// The player has touched or shot a robot nearby.
inline bool is_provoked(const ai_local& local) { return local.awareness > AWARENESS_PLAYER_NOISE; }

inline ai_local& ai_local_of(const object& robot) { return Ai_local_info[object_number(robot)]; }
