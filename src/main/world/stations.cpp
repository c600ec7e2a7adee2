// The station table, and the fuel centers in it. The robot makers are in robot_maker.cpp.
#include "main/world/stations.h"

#include "core/error.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/multi/events.h"
#include "main/world/geometry.h"
#include "main/world/reactor.h"
#include "sound/effects.h"

#include <algorithm>

// Only the first Num_fuelcenters entries are in use. A segment's `value` is the index of its
// station here.
std::array<station, MAX_STATIONS> Station;
int Num_fuelcenters;
std::array<robot_center, MAX_ROBOT_CENTERS> RobotCenters;
int Num_robot_centers;

namespace {

constexpr fix Fuelcen_max_amount = 100 * FIX_ONE;
constexpr fix Fuelcen_give_amount = 25 * FIX_ONE; // a second
constexpr fix Fuelcen_refill_speed = FIX_ONE;
constexpr fix REFUEL_SOUND_INTERVAL = FIX_ONE / 3;
constexpr fix REFUEL_SOUND_VOLUME = FIX_ONE / 2;

constexpr fix MAKER_HIT_POINTS = 500 * FIX_ONE;
constexpr fix MAKER_INTERVAL = 5 * FIX_ONE;

int PlayerSegment = -1; // where the ship last asked for fuel
fix next_refuel_sound_time;

bool add_station(segment& seg, fix capacity) {
    // A full table is noticed before the segment or the count changes.
    if (Num_fuelcenters >= MAX_STATIONS)
        return false;
    seg.value = static_cast<int16_t>(Num_fuelcenters);
    // fuelcen_reset only sets the counts back, so the entry may still hold a station of the
    // previous mine.
    station& st = Station[Num_fuelcenters++];
    st = {};
    st.type = seg.special;
    st.segment_num = segment_number(seg);
    st.capacity = st.max_capacity = capacity;
    st.timer = -1;
    st.center = compute_segment_center(seg);
    return true;
}

bool fuelcen_create(segment& seg) {
    // Robot makers go through matcen_create; an ordinary segment succeeds without taking an entry.
    if (seg.special > SEGMENT_SPECIAL_ROBOT_MAKER)
        Error("Invalid station type %d in fuelcen.c\n", seg.special);
    return seg.special == SEGMENT_SPECIAL_NONE || add_station(seg, Fuelcen_max_amount);
}

bool matcen_create(segment& seg) {
    // The order of the tests matters: add_station takes an entry, which would be wasted if the
    // table of makers turned out to be full afterwards. The store is exactly what one run uses:
    // five robots need 5 * EnergyToCreateOneRobot.
    if (Num_robot_centers >= MAX_ROBOT_CENTERS || !add_station(seg, robots_per_maker_run() * EnergyToCreateOneRobot))
        return false;
    seg.matcen_num = static_cast<int8_t>(Num_robot_centers);
    robot_center& maker = RobotCenters[Num_robot_centers++];
    // add_station has just put the station's index into seg.value, which links the maker to its
    // station.
    maker = {.robot_flags = 0, // the level's game data fills this in
             .hit_points = MAKER_HIT_POINTS,
             .interval = MAKER_INTERVAL,
             .segment_num = static_cast<int16_t>(segment_number(seg)),
             .station_num = seg.value};
    return true;
}

void refill(station& st) {
    // The center where the ship last asked for fuel does not refill. Others gain one unit a second
    // up to their maximum, so an empty one with room for 100 takes 100 seconds.
    if (st.max_capacity > 0 && st.segment_num != PlayerSegment)
        st.capacity = std::min(st.capacity + fixmul(FrameTime, Fuelcen_refill_speed), st.max_capacity);
}

void play_refuel_sound() {
    // Fuel flows every frame, but the sound plays at most three times a second. The message to
    // other players is held back by the same test.
    if (GameTime < next_refuel_sound_time)
        return;
    next_refuel_sound_time = GameTime + REFUEL_SOUND_INTERVAL;
    digi_play_sample(SOUND_REFUEL, REFUEL_SOUND_VOLUME);
    if (is_multiplayer())
        multi_send_play_sound(SOUND_REFUEL, REFUEL_SOUND_VOLUME);
}

} // namespace

void fuelcen_reset() {
    Num_fuelcenters = 0;
    Num_robot_centers = 0;
    Fuelcen_control_center_destroyed = 0;
    // Goes through the whole array, not just the segments of the present mine, so no old kind
    // lingers in an entry that a larger mine will use.
    for (segment& seg : Segments)
        seg.special = SEGMENT_SPECIAL_NONE;
}

bool fuelcen_activate(segment& seg, int special) {
    // Set first because add_station copies the station's type from it. It stays set even when the
    // table is full and the result is false.
    seg.special = static_cast<uint8_t>(special);
    return special == SEGMENT_SPECIAL_ROBOT_MAKER ? matcen_create(seg) : fuelcen_create(seg);
}

void fuelcen_update_all() {
    for (int station_num = 0; station_num < Num_fuelcenters; ++station_num) {
        station& st = Station[station_num];
        // The table mixes all kinds, so the type decides who handles an entry. Suspending the
        // robots halts only the makers.
        if (st.type == SEGMENT_SPECIAL_REACTOR)
            controlcen_proc(st);
        else if (st.type != SEGMENT_SPECIAL_ROBOT_MAKER)
            refill(st);
        else if (!(Game_suspended & SUSPEND_ROBOTS))
            robotmaker_proc(st);
    }
}

// The station's store is not drawn on: a fuel center never runs dry.
fix fuelcen_give_fuel(int segnum, fix room) {
    // Noted before the tests, so asking from any other segment lets the last center refill again.
    PlayerSegment = segnum;
    if (!is_valid_segment(segnum) || Segments[segnum].special != SEGMENT_SPECIAL_FUEL_CENTER || room <= 0)
        return 0;
    play_refuel_sound();
    // A frame of a quarter second offers 6.25 units, but a ship with room for 2 gets 2.
    return std::min(fixmul(FrameTime, Fuelcen_give_amount), room);
}
