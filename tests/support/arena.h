// The corridor, equipped for a fight: guns on the ship, robots that think, and frames as the game loop runs them.
#pragma once

#include "main/ai/ai_state.h"
#include "support/corridor.h"

#include <functional>
#include <string>
#include <vector>

constexpr fix ARENA_FRAME = FIX_ONE / 32;
constexpr int ARENA_FPS = 32;

// The robots' model, of radius 2: a box of half-size 2, with an arm at (2, 0, 0) that has a hand at (0, 0, 1).
// The points of arm and hand lie up to 3 from their origins.
constexpr int ARENA_ROBOT_MODEL = 1;

// The difficulty is 2 and the clock starts at 100 s. The ship has the laser only.
//
// Weapons fire four times a second for 0.5 energy, or for one round or missile; the homing ones home, and the smart
// missile has a blast. Robots have one gun on their nose, see 60 degrees to each side, fire weapon 5 every 2 s and
// fly at 30. The game's texts are loaded.
void build_arena(int length = 12);

// A robot that faces the origin.
object& add_robot(int robot_type, const vms_vector& pos, int behavior = AI_BEHAVIOR_NORMAL, int hide_segment = -1);
// One that does not think.
object& add_dummy(const vms_vector& pos);
object& add_powerup(int id, const vms_vector& pos);

void play_frames(int frames);
// `each_frame` runs after every frame.
void play_seconds(double seconds, const std::function<void()>& each_frame = {});
// The seconds that it took for `done` to come true, or -1.
double play_until(const std::function<bool()>& done, double patience = 30);

// The living objects of a type; with an id of -1, whatever their id.
std::vector<object*> objects_of(ObjectType type, int id = -1);
inline int count_of(ObjectType type, int id = -1) { return static_cast<int>(objects_of(type, id).size()); }
// Those made since the last call.
std::vector<object*> new_objects_of(ObjectType type);
void fill_object_table();

std::string last_hud_message();

constexpr double units(fix value) { return value / 65536.0; }
