// In a multiplayer game one machine at a time runs each robot, so every action asks first and reports afterwards.
#pragma once

struct object;

// What a robot wants to do. The number is its agitation: from 60 up it may claim a robot that nobody runs.
enum AiAction {
    AI_ACTION_WANDER = 30,
    AI_ACTION_SEEK_DOOR = 50,
    AI_ACTION_PURSUE_LOST_PLAYER = 53,
    AI_ACTION_SEARCH = 60,
    AI_ACTION_DRIVE_TO_DOOR = 62,
    AI_ACTION_LONG_TRIP = 64, // back to its station, or after a player long unseen
    AI_ACTION_FOLLOW_PATH = 65,
    AI_ACTION_AIM = 68,
    AI_ACTION_RECOIL = 69,
    AI_ACTION_CHASE = 70,
    AI_ACTION_WATCH = 71,
    AI_ACTION_RUN = 75,
    AI_ACTION_CLOSE_IN = 80,
    AI_ACTION_EVADE = 81,
    AI_ACTION_STRIKE = 92,
    AI_ACTION_TURN_TO_FIRE = 93,
    AI_ACTION_FIRE = 94,
    AI_ACTION_BOSS_CLOAK = 95,
    AI_ACTION_FLEE = 97,
    AI_ACTION_BOSS_TELEPORT = 98,
    AI_ACTION_BOSS_GATE = 99,
};

// Whether this machine may act for the robot; always so in a single-player game.
bool ai_multiplayer_awareness(const object& robot, int action);

enum class Urgent : bool { no, yes };

void ai_multi_send_robot_position(const object& robot, Urgent urgent = Urgent::no);
