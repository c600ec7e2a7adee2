// Hostages wait in the mine to be picked up.
#pragma once

#include "core/fix.h"

#include <array>
#include <cstdint>

struct object;

constexpr int MAX_HOSTAGES = 10;

// Ties a hostage number to its object.
struct hostage_info {
    int16_t object_num;
    int32_t signature;
};

extern std::array<hostage_info, MAX_HOSTAGES> Hostages;
extern fix Hostage_animation_time;

void hostage_init();
void draw_hostage(const object& hostage);
// Takes a hostage on board the local ship.
void hostage_rescue(int hostage_num);

void hostage_init_all();
bool hostage_is_valid(int slot);
bool hostage_object_is_valid(int objnum);
// The first unused slot; MAX_HOSTAGES when there is none.
int hostage_get_next_slot();
// Gives a hostage object the next slot, as its id, and returns that; MAX_HOSTAGES when there is none.
int hostage_init_info(int objnum);
// Cuts a text at the first `c`.
void hostage_remove_char(char* text, char c);
