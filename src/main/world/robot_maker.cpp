// Robot makers: once a trigger has started one, it alternates between waiting and making until its time or its
// energy runs out.
#include "main/world/stations.h"

#include "core/bounds.h"
#include "core/random.h"
#include "main/ai/ai.h"
#include "main/ai/ai_path.h"
#include "main/ai/ai_state.h"
#include "main/ai/robot_info.h"
#include "main/data/level.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/multi_game.h"
#include "main/multi/robots.h"
#include "main/weapons/explosion.h"
#include "main/weapons/morph.h"
#include "main/weapons/vclip.h"
#include "main/world/damage.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "sound/effects.h"

#include <algorithm>
#include <bit>
#include <span>

namespace {

constexpr int MAKER_LIVES = 3;
constexpr int Num_extry_robots = 15; // how many more robots may be alive than the level began with
// Far longer than the longest wait, so a freshly started maker is past its wait on its first
// frame.
constexpr fix DUE_AT_ONCE = 1000 * FIX_ONE;
constexpr fix LONGEST_WAIT = 5 * FIX_ONE;
constexpr fix MAKER_LIGHT = 8 * FIX_ONE;
constexpr fix MATERIALISATION_SIZE = 10 * FIX_ONE;
constexpr int FIRST_PATH_LENGTH = 6;

// From 30 seconds at difficulty 0 down to 22 at difficulty 4.
fix working_time() { return i2f(30 - 2 * Difficulty_level); }

// Works by address, so it needs a reference into Station itself, not a copy.
int station_number(const station& st) { return static_cast<int>(&st - Station.data()); }

const robot_center* maker_in_segment(int segnum) {
    if (!is_valid_segment(segnum))
        return nullptr;
    const int matcen_num = Segments[segnum].matcen_num;
    // The segment must be marked as a maker and its index must lie inside the table; anything else
    // gives null, which callers take as "no maker here".
    const bool has_maker = Segments[segnum].special == SEGMENT_SPECIAL_ROBOT_MAKER && matcen_num >= 0 &&
                           matcen_num < std::min(Num_robot_centers, MAX_ROBOT_CENTERS);
    return has_maker ? &RobotCenters[matcen_num] : nullptr;
}

void light_up(const station& st, int segnum) {
    // Halfway from the station's centre to the segment's first corner.
    const vms_vector pos = st.center + (Vertices[Segments[segnum].verts[0]] - st.center) * (FIX_ONE / 2);
    const int objnum = obj_create(OBJECT_TYPE_LIGHT, 0, segnum, pos, nullptr, 0, CONTROL_TYPE_LIGHT, MOVEMENT_TYPE_NONE,
                                  RENDER_TYPE_NONE);
    if (objnum != -1) {
        // The light lasts exactly as long as the maker is given to work.
        Objects[objnum].lifeleft = working_time();
        Objects[objnum].light_intensity = MAKER_LIGHT;
    }
}

bool may_make_robots_here() {
    if (is_multiplayer() && !(has_multi_robots() && network_i_am_master()))
        return false;
    // create_morph_robot adds to level_robots, so the makers' own output counts here. A level that
    // began with 40 robots stops them at 55 alive.
    const int alive = local_player().level_robots - local_player().level_robot_kills;
    return alive < Gamesave_num_org_robots + Num_extry_robots;
}

// The nearer the player, the shorter the wait.
fix draw_wait(const station& st) {
    if (is_multiplayer())
        return LONGEST_WAIT;
    // Every 64 units to the player add a second: at 128 units the wait is 4 seconds plus the
    // random part.
    fix wait = 2 * kv_rand() + vm_vec_dist(ConsoleObject->pos, st.center) / 64 + 2 * FIX_ONE;
    if (wait > LONGEST_WAIT)
        wait = kv_rand() + LONGEST_WAIT;
    if (wait < 2 * FIX_ONE)
        wait = 2 * kv_rand() + 3 * FIX_ONE / 2;
    return wait;
}

int count_own_robots(const station& st) {
    // The same value that release_robot stamps on its robots, so those left from earlier runs
    // count too.
    const int creator = station_number(st) | MATCEN_CREATOR_FLAG;
    return static_cast<int>(
        std::ranges::count_if(std::span(Objects).first(Highest_object_index + 1), [&](const object& obj) {
            return obj.type == OBJECT_TYPE_ROBOT && obj.matcen_creator == creator;
        }));
}

// True when a robot or a ship was in the way.
bool throw_out_occupant(const segment& seg) {
    int objnum = seg.objects;
    // The count ends the walk even if the list loops back on itself; the segment is then reported
    // as occupied.
    for (int count = 0; objnum != -1 && count < MAX_OBJECTS; objnum = Objects[objnum].next, ++count) {
        object& obj = Objects[objnum];
        if (obj.type == OBJECT_TYPE_ROBOT) {
            collide_robot_and_materialization_center(obj);
            return true;
        }
        if (obj.type == OBJECT_TYPE_PLAYER) {
            collide_player_and_materialization_center(obj);
            return true;
        }
    }
    return objnum != -1;
}

// Resets the timer, which from here on measures how long the glow has been showing.
void start_making(station& st) {
    const segment& seg = Segments[st.segment_num];
    const vms_vector center = compute_segment_center(seg);
    if (object* glow = object_create_explosion(st.segment_num, center, MATERIALISATION_SIZE, VCLIP_MORPHING_ROBOT))
        glow->orient = extract_orient_from_segment(seg);
    digi_play_sound_at(Vclip[VCLIP_MORPHING_ROBOT].sound, st.segment_num, center);
    st.flag = MAKER_MAKING;
    st.timer = 0;
}

void wait_for_next_robot(station& st) {
    // Drawn afresh each frame, so the timer is held against a slightly different wait every time.
    const fix wait = draw_wait(st);
    if (st.timer <= wait)
        return;
    // At difficulty 0 the maker holds back once four of its robots are alive. Halving the timer,
    // say from 6 seconds to 3, puts off the next try without spending energy.
    if (count_own_robots(st) > robots_per_maker_run())
        st.timer /= 2;
    else if (throw_out_occupant(Segments[st.segment_num]))
        st.timer = wait / 2;
    else
        start_making(st);
}

// Picks evenly among the set bits by clearing the lowest one `skip` times. With flags 10110 and a
// skip of 1, bit 1 goes and the answer is type 2. The flags must not be 0, which robotmaker_proc
// checks beforehand.
int draw_robot_type(uint32_t robot_flags) {
    const int choices = std::popcount(robot_flags);
    for (int skip = choices == 1 ? 0 : kv_rand_below(choices); skip > 0; --skip)
        robot_flags &= robot_flags - 1;
    return std::countr_zero(robot_flags);
}

void release_robot(station& st, const robot_center& maker) {
    // Paid before the robot exists, so a failed creation still uses up energy and sends the maker
    // back to waiting.
    st.capacity -= EnergyToCreateOneRobot;
    st.flag = MAKER_WAITING;
    st.timer = 0;

    const int type = draw_robot_type(maker.robot_flags);
    object* robot = create_morph_robot(st.segment_num, compute_segment_center(Segments[st.segment_num]), type);
    if (!robot)
        return;
    if (is_multiplayer())
        multi_send_create_robot(station_number(st), object_number(*robot), type);
    robot->matcen_creator = static_cast<uint8_t>(station_number(st) | MATCEN_CREATOR_FLAG);

    // A copy, because the matrix it comes from is overwritten by the next call, which turns the
    // robot to face the player.
    const vms_vector up = robot->orient.up;
    vm_vector_2_matrix(robot->orient, ConsoleObject->pos - robot->pos, &up, nullptr);
    morph_start(*robot);
}

} // namespace

// Serves both as the energy budget of a run and as the limit on a maker's living robots: 3 at
// difficulty 0, 7 at difficulty 4.
int robots_per_maker_run() { return Difficulty_level + 3; }

void trigger_matcen(int segnum) {
    const robot_center* maker = maker_in_segment(segnum);
    if (!maker || !in_range(maker->station_num, Num_fuelcenters))
        return;
    station& st = Station[maker->station_num];
    // Triggering a maker that is already running costs it no life.
    if (st.enabled || st.lives <= 0)
        return;

    --st.lives;
    st.enabled = 1;
    st.timer = DUE_AT_ONCE;
    // Exactly enough energy for one run's robots, since each release takes one share.
    st.capacity = robots_per_maker_run() * EnergyToCreateOneRobot;
    st.disable_time = working_time();
    light_up(st, segnum);
}

void robotmaker_proc(station& st) {
    if (!st.enabled)
        return;
    // The frame in which the time runs out still goes through the steps below; the maker stops
    // from the next one.
    if (st.disable_time > 0) {
        st.disable_time -= FrameTime;
        st.enabled = st.disable_time > 0;
    }

    const robot_center* maker = maker_in_segment(st.segment_num);
    // Returning here freezes the timer, so a maker held up by the robot limit resumes where it
    // was, while its working time keeps running down.
    if (!maker || maker->robot_flags == 0 || st.capacity <= 0 || !may_make_robots_here())
        return;

    st.timer += FrameTime;
    if (st.flag == MAKER_WAITING) {
        wait_for_next_robot(st);
    } else if (st.flag != MAKER_MAKING) {
        // Any other state is brought into the cycle as a fresh wait.
        st.flag = MAKER_WAITING;
        // The robot appears halfway through the glow's clip.
        st.timer = 0;
    } else if (st.timer > Vclip[VCLIP_MORPHING_ROBOT].duration / 2) {
        release_robot(st, *maker);
    }
}

// Null when the type is out of range or no object could be made, so callers must check.
object* create_morph_robot(int segnum, const vms_vector& pos, int robot_type) {
    if (!in_range(robot_type, N_robot_types))
        return nullptr;
    ++local_player().level_robots;
    ++local_player().total_robots;

    const int objnum = create_robot(robot_type, segnum, pos);
    if (objnum == -1)
        return nullptr;

    object& robot = Objects[objnum];
    const int behavior = spawned_robot_behavior(robot_type);
    init_ai_object(objnum, behavior, -1);
    create_n_segment_path(robot, FIRST_PATH_LENGTH);
    if (behavior == AI_BEHAVIOR_RUN_FROM)
        ai_local_of(robot).mode = AI_MODE_RUN_FROM_OBJECT;
    return &robot;
}

void init_all_matcens() {
    disable_matcens();
    for (station& st : std::span(Station).first(Num_fuelcenters)) {
        if (st.type == SEGMENT_SPECIAL_ROBOT_MAKER)
            st.lives = MAKER_LIVES;
    }
}

// Leaves lives, energy and timer alone, so a maker stopped here can be triggered again while it
// has lives left.
void disable_matcens() {
    for (station& st : std::span(Station).first(Num_fuelcenters)) {
        if (st.type == SEGMENT_SPECIAL_ROBOT_MAKER) {
            st.enabled = 0;
            st.disable_time = 0;
        }
    }
}
