/*
 * Creates robots and puts their AI into its starting state. That state is split between the
 * object's own ai part and Ai_local_info, which runs parallel to Objects by object number, and
 * init_ai_object sets up both together. create_robot fills in only the body and physics, so
 * init_ai_object has to follow for a new robot. For a whole level, init_ai_objects does this for
 * the objects that run AI, from the behaviour and segment they already hold.
 */
#include "main/ai/ai.h"

#include "main/ai/awareness.h"
#include "main/ai/boss.h"
#include "main/ai/path_pool.h"
#include "main/ai/robot_info.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"

#include <algorithm>

std::array<ai_local, MAX_OBJECTS> Ai_local_info;
bool Ai_initialized;

void init_ai_system() {}

int ai_behavior_to_mode(int behavior) {
    switch (behavior) {
    case AI_BEHAVIOR_NORMAL: return AI_MODE_CHASE_OBJECT;
    case AI_BEHAVIOR_HIDE: return AI_MODE_HIDE;
    case AI_BEHAVIOR_RUN_FROM: return AI_MODE_RUN_FROM_OBJECT;
    case AI_BEHAVIOR_FOLLOW_PATH: return AI_MODE_FOLLOW_PATH;
    default: return AI_MODE_STILL;
    }
}

int spawned_robot_behavior(int robot_type) {
    return robot_type == ROBOT_BOMB_LAYER ? AI_BEHAVIOR_RUN_FROM : AI_BEHAVIOR_NORMAL;
}

int create_robot(int robot_type, int segnum, const vms_vector& position) {
    const robot_info& type = Robot_info[robot_type];
    const int objnum = obj_create(OBJECT_TYPE_ROBOT, robot_type, segnum, position, &vmd_identity_matrix,
                                  Polygon_models[type.model_num].radius, CONTROL_TYPE_AI, MOVEMENT_TYPE_PHYSICS,
                                  RENDER_TYPE_POLYGON_MODEL);
    if (objnum < 0)
        return -1;

    object& robot = Objects[objnum];
    robot.shields = type.strength;
    robot.polyobj.model_num = type.model_num;
    robot.physics.mass = type.mass;
    robot.physics.drag = type.drag;
    robot.physics.flags |= PHYSICS_FLAG_LEVELLING;
    return objnum;
}

void init_ai_object(int objnum, int behavior, int hide_segment) {
    object& robot = Objects[objnum];
    if (!is_robot_id(robot.id))
        return;
    ai_static& ai = robot.ai;
    ai_local& local = Ai_local_info[objnum];

    if (behavior == AI_BEHAVIOR_DEFAULT)
        behavior = AI_BEHAVIOR_NORMAL;
    // AI_BEHAVIOR_KEEP leaves a valid behaviour as it is, and one that is not valid becomes
    // normal.
    if (behavior != AI_BEHAVIOR_KEEP)
        ai.behavior = static_cast<uint8_t>(behavior);
    else if (!is_ai_behavior(ai.behavior))
        ai.behavior = AI_BEHAVIOR_NORMAL;
    local.mode = static_cast<int8_t>(ai_behavior_to_mode(behavior));

    // The range depends on the order of the behaviour constants, so a new one between hide and
    // station would be given a destination too.
    const bool has_destination = behavior >= AI_BEHAVIOR_HIDE && behavior <= AI_BEHAVIOR_STATION;
    if (has_destination) {
        local.goal_segment = ai.hide_segment = static_cast<int16_t>(hide_segment);
        ai.path_start = -1;
        ai.path_index = 0;
    }

    local.previous_visibility = PLAYER_HIDDEN;
    local.awareness = AWARENESS_NONE;
    local.awareness_time = 0;
    // Set to now, so that times left in this slot by an earlier object do not carry over.
    local.time_player_seen = local.time_combat_sound = local.next_misc_sound_time = GameTime;

    ai.current_state = AI_STATE_REST;
    ai.goal_state = AI_STATE_SEARCH;
    // A gun of -1 becomes 0, while a gun of 2 is kept.
    ai.current_gun = std::max<int8_t>(ai.current_gun, 0);
    ai.skip_frames = 0;
    ai.cloaked = Robot_info[robot.id].cloak_mode == ROBOT_CLOAK_ALWAYS;
    ai.remote_owner = -1;

    robot.physics.velocity = {};
    robot.physics.flags |= PHYSICS_FLAG_TURNROLL | PHYSICS_FLAG_BOUNCE;
}

void init_ai_objects() {
    // Empties the path pool that robots share, so any path from before is void from here on.
    Point_segs_free_ptr = Point_segs.data();
    for (const object& obj : Objects) {
        if (runs_ai(obj))
            init_ai_object(object_number(obj), obj.ai.behavior, obj.ai.hide_segment);
    }
    init_boss_for_level();
    Ai_initialized = true;
}

void init_robots_for_level() { Overall_agitation = 0; }

// The awareness event of the hit already wakes the robot, and one that was placed to stay still is meant to.
void do_ai_robot_hit(object&, int) {}
