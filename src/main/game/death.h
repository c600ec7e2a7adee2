// The local player's death: a camera backs away from the tumbling ship, the ship explodes, and a key ends it.
#pragma once

#include "core/fix.h"

struct object;
struct vms_vector;

extern bool Player_is_dead;
extern bool Player_exploded;
extern bool Player_eggs_dropped;
extern bool Death_sequence_aborted;
extern fix Player_time_of_death;
extern object* Dead_player_camera; // the old viewer while no camera could be made; null outside the sequence
extern int Killed_in_frame;
extern int Killed_objnum;

void start_player_death_sequence(object& ship);
void dead_player_frame();
void dead_player_end();

// Moves the camera to a free spot at the wanted distance from the ship.
void set_camera_pos(vms_vector& camera_pos, const object& ship);
