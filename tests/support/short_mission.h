// A small add-on mission on the starter data, for whole-game tests that must know where everything is.
//
// It has the levels 1 and 2, a secret level reached from level 1, and an ending. Each is the same corridor: ahead of
// the start lie a hostage, a door, a robot and the reactor; just behind it is the exit, which in level 1 is the secret
// one. There are no briefings.
#pragma once

class GameDriver;
struct object;

constexpr const char* SHORT_MISSION = "short";
constexpr int SHORT_MISSION_DOOR_SEGMENT = 2; // the door is on the side that leads on

// Into the working directory; before the game starts.
void write_short_mission();

// From the start of the program to the first frames of level 1.
void start_short_mission(GameDriver& game, int difficulty = 1);

// Reverses from wherever the ship is to the first screen after the level.
void take_the_exit(GameDriver& game);

// The first object of this type in the mine, which must have one.
object& first_object_of_type(int type);
int count_objects_of_type(int type);
