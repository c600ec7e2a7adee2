/*
 * Sixty robots fly through a lattice mine for minutes of game time while every fourth frame is
 * checked: each robot must be inside its segment, and no path point may belong to two robots. The
 * player keeps moving and making noise, which keeps new paths coming until the pool has to be
 * compacted. The fixed seed and frame length make a run repeatable, and the long test relies on
 * that when it compares its final positions with those of a child process.
 */
#include "core/random.h"
#include "main/ai/ai.h"
#include "main/ai/awareness.h"
#include "main/ai/path_pool.h"
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/render/render.h"
#include "main/world/geometry.h"
#include "main/world/segment_search.h"
#include "main/world/stations.h"
#include "support/arena.h"
#include "support/lattice.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <bitset>

namespace {

constexpr int MAKER_SEGMENT = 101;

void populate_maze() {
    build_arena();
    build_lattice(7, 35, 1);
    Viewer = ConsoleObject;
    local_player().flags |= PLAYER_FLAG_INVULNERABLE;
    Robot_info[3].contact_attack = 1;
    Robot_info[4].weapon_type = WEAPON_HOMING_MISSILE;
    Robot_info[5].cloak_mode = ROBOT_CLOAK_BEFORE_FIRING;
    for (robot_info& type : Robot_info)
        type.strength = 10000_fx;

    kv_srand(7);
    // Robot i stands in segment 5 + 5 * i, from 5 to 300. As 17 and 6 share no factor, no two of
    // the sixty have the same type and behavior.
    for (int i = 0; i < 60; ++i) {
        const vms_vector place = compute_segment_center(Segments[5 + 5 * i]);
        add_robot(i % 17, place, AI_BEHAVIOR_STILL + i % 6, kv_rand_below(Num_segments));
    }
    fuelcen_activate(Segments[MAKER_SEGMENT], SEGMENT_SPECIAL_ROBOT_MAKER);
    // One bit for each robot type that the maker may produce.
    RobotCenters[0].robot_flags = 1 << 0 | 1 << ROBOT_BOMB_LAYER;
    init_all_matcens();
    init_ai_objects();
}

void expect_sound_robots() {
    std::bitset<MAX_POINT_SEGS> taken;
    for (const object* robot : objects_of(OBJECT_TYPE_ROBOT)) {
        ASSERT_NE(find_point_seg(robot->pos, robot->segnum), -1) << "robot " << object_number(*robot);
        if (robot->control_type == CONTROL_TYPE_NONE || !has_path(robot->ai))
            continue;
        // Checked before the loop, as it keeps i within the bitset.
        ASSERT_LE(robot->ai.path_start + robot->ai.path_length, path_points_in_use());
        for (int i = robot->ai.path_start; i < robot->ai.path_start + robot->ai.path_length; ++i) {
            ASSERT_FALSE(taken[i]);
            taken[i] = true;
        }
    }
}

// The player turns up somewhere new every ten seconds, and makes a noise there.
void play_minutes(int minutes) {
    populate_maze();
    FrameTime = RealFrameTime = FIX_ONE / 16;
    int compactions = 0;
    // Six visits of ten seconds make a minute. A failed check ends the loop, since an ASSERT
    // leaves only the function it stands in.
    for (int visit = 0; visit < 6 * minutes && !testing::Test::HasFailure(); ++visit) {
        move_to(*ConsoleObject, compute_segment_center(Segments[kv_rand_below(Num_segments)]));
        for (int noise = 0; noise < 5; ++noise)
            create_awareness_event(*ConsoleObject, AWARENESS_PLAYER_HIT);
        if (visit % 20 == 0)
            trigger_matcen(MAKER_SEGMENT);
        play_seconds(10, [&] {
            // Adds one in a frame that compacted the pool; without any, the run would not have
            // tested compaction.
            compactions += Last_frame_garbage_collected == FrameCount;
            if (FrameCount % 4 == 0)
                expect_sound_robots();
        });
    }
    EXPECT_GT(compactions, 0);
    EXPECT_GT(local_player().level_robots, 0) << "made by the robot maker";
    EXPECT_GE(count_of(OBJECT_TYPE_ROBOT), 60);
}

std::string robot_positions() {
    std::string text;
    for (const object* robot : objects_of(OBJECT_TYPE_ROBOT))
        text += testing::PrintToString(robot->pos);
    return text;
}

TEST(AiSoak, SixtyRobotsStayInTheMineOnPathsOfTheirOwn) { play_minutes(1); }

TEST(LongAiSoak, TenMinutesComeOutTheSameEveryTime) {
    const ProcessResult other_run = run_in_child([] {
        play_minutes(10);
        std::fputs(robot_positions().c_str(), stdout);
    });
    play_minutes(10);
    // The child may print other things too, so its output only has to contain the positions.
    EXPECT_TRUE(contains(other_run.output, robot_positions()));
}

} // namespace
