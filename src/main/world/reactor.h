// The reactor: its guns, its death and the countdown to the end of the mine.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

#include <array>
#include <span>

struct object;
struct station;

constexpr int MAX_CONTROLCEN_GUNS = 4;

// The guns in the model's frame, from the game data, and in the world, for this level.
extern int N_controlcen_guns;
extern std::array<vms_vector, MAX_CONTROLCEN_GUNS> controlcen_gun_points;
extern std::array<vms_vector, MAX_CONTROLCEN_GUNS> controlcen_gun_dirs;
extern std::array<vms_vector, MAX_CONTROLCEN_GUNS> Gun_pos;
extern std::array<vms_vector, MAX_CONTROLCEN_GUNS> Gun_dir;

// The flags among these are ints because saved games store them so.
extern int Control_center_present;
extern int Control_center_been_hit;
extern int Control_center_player_been_seen;
extern fix Control_center_next_fire_time;
extern int Dead_controlcen_object_num;       // -1 for none
extern int Fuelcen_control_center_destroyed; // the countdown is running
extern int Fuelcen_seconds_left;

// At the start of a level, once its objects exist. On a boss level the reactor becomes a ghost.
void init_controlcen_for_level();
// The gun that points most nearly at the target; -1 when it is behind them all.
int calc_best_gun(std::span<const vms_vector> positions, std::span<const vms_vector> directions,
                  const vms_vector& target);
// Watches for the player and fires.
void do_controlcen_frame(object& reactor);

// Opens the way out and starts the countdown. `reactor` is null when there is no wreck to burn.
void do_controlcen_destroyed_stuff(const object* reactor);
// Keeps the wreck burning; once a frame.
void do_controlcen_dead_frame();
// One frame of the countdown, whose clock is the timer of the reactor's station.
void controlcen_proc(station& st);
