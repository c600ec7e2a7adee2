// The robot type table and the joint poses of the robots' models.
#pragma once

#include "core/vecmat.h"
#include "main/weapons/weapon_info.h"

#include <array>
#include <cstdint>

constexpr int MAX_ROBOT_TYPES = 30;
constexpr int MAX_ROBOT_GUNS = 8;
constexpr int MAX_ROBOT_JOINTS = 600;

// The robot types that the code treats specially.
enum RobotType {
    ROBOT_DOOR_SEEKER = 7,     // makes for doors, opens them, and never fires
    ROBOT_BOMB_LAYER = 10,     // runs from the player when it is made in play
    ROBOT_PHYSICS_TURNER = 14, // turns by rotational velocity instead of at once
};

enum AnimState { ANIM_STATE_REST, ANIM_STATE_ALERT, ANIM_STATE_FIRE, ANIM_STATE_RECOIL, ANIM_STATE_FLINCH };
constexpr int NUM_ANIM_STATES = 5;

enum RobotCloakMode { ROBOT_CLOAK_NEVER, ROBOT_CLOAK_ALWAYS, ROBOT_CLOAK_BEFORE_FIRING };
enum BossKind { BOSS_KIND_NONE, BOSS_KIND_BOSS, BOSS_KIND_SUPER };

constexpr int CONTAINS_CHANCE_CERTAIN = 16;

struct robot_joint {
    int16_t joint_num; // a sub-model
    vms_angvec angles;
};

// A run of Robot_joints.
struct robot_joint_list {
    int16_t joint_count;
    int16_t first_joint;
};

struct robot_info {
    int32_t model_num;
    int32_t gun_count;
    std::array<vms_vector, MAX_ROBOT_GUNS> gun_points; // each in the frame of its sub-model
    std::array<uint8_t, MAX_ROBOT_GUNS> gun_submodels;
    int16_t hit_vclip; // these four are negative for none
    int16_t hit_sound;
    int16_t death_vclip;
    int16_t death_sound;
    int16_t weapon_type;
    int8_t contains_id;
    int8_t contains_count;
    int8_t contains_chance; // out of CONTAINS_CHANCE_CERTAIN
    int8_t contains_type;
    int32_t score_value;
    fix reserved_light;
    fix strength;
    fix mass;
    fix drag;
    PerDifficulty<fix> field_of_view; // a cosine
    PerDifficulty<fix> firing_wait;
    PerDifficulty<fix> turn_time;
    std::array<fix, 10> reserved_fix;
    PerDifficulty<fix> max_speed;
    PerDifficulty<fix> circle_distance;
    PerDifficulty<int8_t> burst_count;
    PerDifficulty<int8_t> evade_speed;
    uint8_t cloak_mode;
    uint8_t contact_attack; // 1: attacks by touch instead of firing
    uint8_t boss_kind;
    uint8_t sight_sound;
    uint8_t combat_sound;
    uint8_t contact_sound;
    // By gun and pose. The entry after the last gun is the body's.
    std::array<std::array<robot_joint_list, NUM_ANIM_STATES>, MAX_ROBOT_GUNS + 1> joint_lists;
    int32_t end_word;
};

constexpr int ROBOT_JOINT_STORED_SIZE = 8;
constexpr int ROBOT_INFO_STORED_SIZE = 486;

template <class Stream> void fields(Stream& s, robot_joint& j) { s(j.joint_num, j.angles); }

template <class Stream> void fields(Stream& s, robot_joint_list& l) { s(l.joint_count, l.first_joint); }

template <class Stream> void fields(Stream& s, robot_info& r) {
    s(r.model_num, r.gun_count, r.gun_points, r.gun_submodels, r.hit_vclip, r.hit_sound, r.death_vclip, r.death_sound,
      r.weapon_type, r.contains_id, r.contains_count, r.contains_chance, r.contains_type, r.score_value,
      r.reserved_light, r.strength, r.mass, r.drag, r.field_of_view, r.firing_wait, r.turn_time, r.reserved_fix,
      r.max_speed, r.circle_distance, r.burst_count, r.evade_speed, r.cloak_mode, r.contact_attack, r.boss_kind,
      r.sight_sound, r.combat_sound, r.contact_sound, r.joint_lists, r.end_word);
}

extern std::array<robot_info, MAX_ROBOT_TYPES> Robot_info;
extern int N_robot_types;

extern std::array<robot_joint, MAX_ROBOT_JOINTS> Robot_joints;
extern int N_robot_joints;

constexpr bool is_robot_id(int id) { return id >= 0 && id < MAX_ROBOT_TYPES; }

constexpr bool is_boss(const robot_info& type) { return type.boss_kind != BOSS_KIND_NONE; }

constexpr bool attacks_by_contact(const robot_info& type) { return type.contact_attack == 1; }
