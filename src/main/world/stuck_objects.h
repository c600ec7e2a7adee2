// Flares stick to walls. This list remembers which wall holds which, so that they go out when the wall goes away.
#pragma once

#include <array>
#include <cstdint>

struct object;

constexpr int MAX_STUCK_OBJECTS = 32;

struct stuck_object {
    int16_t object_num = 0;
    int16_t wall_num = -1; // -1 for a free entry
    int32_t signature = 0;
};

extern std::array<stuck_object, MAX_STUCK_OBJECTS> Stuck_objects;
extern int Num_stuck_objects;

// Does nothing on a side without a wall, or when the list is full.
void add_stuck_object(object& obj, int segnum, int sidenum);
// The wall opens or blows up: the weapons stuck to it have only a moment left.
void kill_stuck_objects(int wall_num);
// Forgets objects that no longer exist, looking at one entry a frame.
void remove_obsolete_stuck_objects();
