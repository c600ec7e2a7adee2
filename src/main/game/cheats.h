// The cheats that are typed during play, and the flags that they and the robot cheats leave behind.
#pragma once

#include <cstdint>

// The value of Physics_cheat_flag that lets the ship through walls. It is stored in saved games.
constexpr int32_t PHYSICS_CHEAT_ON = 1;

extern bool Cheats_enabled;
extern bool Game_turbo_mode;
extern int32_t Physics_cheat_flag;
extern int32_t Laser_rapid_fire;
extern int32_t Ugly_robot_cheat;
extern int32_t Ugly_robot_texture;
extern bool gr_renderstats;
extern bool gr_badtexture;
extern int Last_level_path_created; // the exit path is shown once a level

inline bool physics_cheat_on() { return Physics_cheat_flag == PHYSICS_CHEAT_ON; }
inline int game_speed_factor() { return Game_turbo_mode ? 2 : 1; }

// Forgets every partly typed sequence.
void reset_cheat_sequences();
// Feeds one typed key to the sequence that enables the cheats, and to all the others.
void check_enable_cheats_key(int key);
void check_cheat_key(int key);

void game_disable_cheats();

// Marks the way to the exit with a trail of powerups.
bool create_special_path();
