// Weapon objects: every bolt, shell, missile, bomb and flare, from its launch to the end of its life.
#pragma once

#include "core/vecmat.h"

#include <array>
#include <cstdint>

struct object;

enum class Audible : bool { no, yes };

constexpr fix THIN_RAY_RADIUS = 16; // raw: as good as a line, but it cannot slip through a seam

// How far ahead of its starting point a new weapon is placed.
extern fix Laser_offset;

// Launches a weapon of `type` and returns its object number, or -1. `parent` is an object number.
int Laser_create_new(const vms_vector& direction, const vms_vector& position, int segnum, int parent, int type,
                     Audible audible);

// The same from one of the parent's gun points, provided that nothing lies between its centre and the gun.
int Laser_create_new_easy(const vms_vector& direction, const vms_vector& gun_point, int parent, int type,
                          Audible audible);

// The per-frame control of a weapon. It may delete the object.
void Laser_do_weapon_sequence(object& weapon);
void Laser_render(const object& weapon);

// Whether two objects pass through each other because one fired the other, or one launcher fired both.
// The order matters: a ship runs into its own bomb once that is armed, but a bomb never runs into its ship.
bool laser_are_related(int struck, int moving);

// Whether no wall lies between the centres of two objects. `pass_flags` are ray-cast flags.
bool object_to_object_visibility(const object& from, const object& to, int pass_flags);

// The light of a robot's shot, which the renderer casts for a moment and then clears.
struct muzzle_flash_info {
    fix time; // real time; 0 marks a free slot
    int16_t segment;
    vms_vector position;
};

constexpr int MUZZLE_QUEUE_SIZE = 8;

extern std::array<muzzle_flash_info, MUZZLE_QUEUE_SIZE> Muzzle_data;
extern int Muzzle_queue_index;

void do_muzzle_stuff(int segnum, const vms_vector& position);
