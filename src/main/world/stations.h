// Special segments are stations: fuel centers, repair centers, the reactor's room and robot makers.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"

#include <array>
#include <cstdint>

struct object;
struct segment;

constexpr int MAX_STATIONS = 50;
constexpr int MAX_ROBOT_CENTERS = 20;
constexpr fix EnergyToCreateOneRobot = FIX_ONE;

// The values of `station::flag`.
enum MakerPhase : uint8_t { MAKER_WAITING = 0, MAKER_MAKING = 1 };

struct station {
    int32_t type; // SegmentSpecial
    int32_t segment_num;
    uint8_t flag;    // robot makers: MakerPhase
    uint8_t enabled; // robot makers: started by a trigger
    int8_t lives;    // robot makers: how many more times a trigger can start it
    fix capacity;    // energy in store
    fix max_capacity;
    fix timer;        // robot makers: time in this phase; the reactor: time since it blew up
    fix disable_time; // robot makers: time until it stops
    vms_vector center;
};

struct robot_center {
    uint32_t robot_flags; // bit n: makes robots of type n
    fix hit_points;
    fix interval;
    int16_t segment_num;
    int16_t station_num;
};

template <class Stream> void fields(Stream& s, station& st) {
    s(st.type, st.segment_num, st.flag, st.enabled, st.lives);
    s.pad(1);
    s(st.capacity, st.max_capacity, st.timer, st.disable_time, st.center);
}

template <class Stream> void fields(Stream& s, robot_center& maker) {
    s(maker.robot_flags, maker.hit_points, maker.interval, maker.segment_num, maker.station_num);
}

extern std::array<station, MAX_STATIONS> Station;
extern int Num_fuelcenters; // stations of every kind
extern std::array<robot_center, MAX_ROBOT_CENTERS> RobotCenters;
extern int Num_robot_centers;

// Forgets every station, before a mine is read.
void fuelcen_reset();
// Gives a segment, whose vertices must be in place, its special kind and its station. False when a table is full.
bool fuelcen_activate(segment& seg, int special);
// Runs every station; once a frame.
void fuelcen_update_all();
// The energy that a ship in this segment gains this frame, at most `room`.
fix fuelcen_give_fuel(int segnum, fix room);

// How many robots one start of a maker yields, at the present difficulty.
int robots_per_maker_run();
// A trigger starts the robot maker in this segment.
void trigger_matcen(int segnum);
void robotmaker_proc(station& st);
// Creates a robot that is ready for morph_start; null when there is no room or no such type.
object* create_morph_robot(int segnum, const vms_vector& pos, int robot_type);
// At the start of a level: every maker is off and has all its lives.
void init_all_matcens();
void disable_matcens();
