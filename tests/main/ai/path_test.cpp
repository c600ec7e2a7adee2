/*
 * Checks how paths are searched for, followed and stored. Points live in one shared pool,
 * Point_segs, whose free part starts at Point_segs_free_ptr; a robot keeps only a start and a
 * length in it. A search writes into the free part, create_path and its relatives give the result
 * to a robot, and garbage collection moves living paths together or drops them all when space runs
 * out.
 */
#include "main/ai/ai_firing.h"
#include "main/ai/ai_path.h"
#include "main/ai/path_pool.h"
#include "main/ai/path_search.h"
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/render/render.h"
#include "main/weapons/morph.h"
#include "support/arena.h"

#include <gtest/gtest.h>

namespace {

using Route = std::vector<int>;

struct Paths : testing::Test {
    Paths() { build_arena(30); }

    static Route segments_at(const point_seg* points, int count) {
        Route route;
        for (int i = 0; i < count; ++i)
            route.push_back(points[i].segnum);
        return route;
    }
    // The search leaves its points at the free pointer without claiming them, so the next search
    // overwrites them. A failed one returns -1 and so gives an empty route.
    static Route search(const object& traveller, const PathRequest& request) {
        return segments_at(Point_segs_free_ptr, create_path_points(traveller, request));
    }
    // A robot without a path may have a negative start; raising it to 0 keeps the pointer inside
    // the pool.
    static Route route_of(const object& robot) {
        return segments_at(Point_segs.data() + std::max<int>(robot.ai.path_start, 0), robot.ai.path_length);
    }
    // Pretends that this many points are taken, without any robot owning them.
    static void use_pool_up_to(int count) { Point_segs_free_ptr = Point_segs.data() + count; }
};

TEST_F(Paths, LeadToTheEndOrAsFarAsTheyMay) {
    const object& robot = add_robot(0, at(0, 0, 40));
    EXPECT_EQ(search(robot, {2, 5}), (Route{2, 3, 4, 5}));
    EXPECT_EQ(search(robot, {.start_segment = 2, .end_segment = 2, .safe = true}), Route{2});
    // The third value limits the depth: three steps from segment 2 end at 5, short of the goal.
    EXPECT_EQ(search(robot, {2, 20, 3}), (Route{2, 3, 4, 5}));
    // With 3 barred, the goal is out of reach, and the path runs as far as it can the other way.
    EXPECT_EQ(search(robot, {.start_segment = 2, .end_segment = 20, .avoid_segment = 3}), (Route{2, 1, 0}));

    // A safe path adds a point at each crossing. The one between 2 and 3 lies at 50.625, just past
    // the shared side at z = 50, and so counts as part of segment 3.
    EXPECT_EQ(search(robot, {.start_segment = 2, .end_segment = 4, .safe = true}), (Route{2, 3, 3, 4, 4}));
    EXPECT_EQ(Point_segs[1].point, at(0, 0, 50.625));
}

TEST_F(Paths, PassOnlyTheDoorsThatTheTravellerOpens) {
    add_wall(3, SIDE_FRONT, WALL_TYPE_DOOR);
    add_wall(5, SIDE_FRONT, WALL_TYPE_DOOR, 0, KEY_RED);
    // The exit has a wall but no segment behind it, so even the player's path has to end at 8.
    Segments[8].children[SIDE_FRONT] = SEGMENT_EXIT;
    Segments[8].sides[SIDE_FRONT].wall_num = 0;

    const auto end_for = [](const object& traveller) { return search(traveller, {1, 20}).back(); };
    EXPECT_EQ(end_for(add_robot(0, at(0, 0, 20))), 3);
    EXPECT_EQ(end_for(add_robot(ROBOT_DOOR_SEEKER, at(0, 0, 20))), 5);
    EXPECT_EQ(end_for(add_robot(0, at(0, 0, 20), AI_BEHAVIOR_RUN_FROM)), 5);
    EXPECT_EQ(end_for(*ConsoleObject), 8);
}

TEST_F(Paths, AStationRobotFliesHomeAndStaysThere) {
    add_wall(0, SIDE_FRONT, WALL_TYPE_CLOSED);
    const object& robot = add_robot(0, at(0, 0, 100), AI_BEHAVIOR_STATION, 10);
    const int8_t& mode = ai_local_of(robot).mode;

    ASSERT_GT(play_until([&] { return mode == AI_MODE_FOLLOW_PATH; }), 0);
    // A safe path from 5 to 10 has its first point and two for each of five segments: 1 + 2 x 5 =
    // 11.
    EXPECT_EQ(robot.ai.path_length, 11);
    fix longest_step = 0;
    EXPECT_GT(play_until([&] {
                  longest_step = std::max(longest_step, vm_vec_dist(robot.pos, robot.last_pos));
                  return mode == AI_MODE_STILL;
              }),
              3);
    // The longest move in a frame shows that the robot flew home and didn't jump there.
    EXPECT_LT(longest_step, 3_fx);
    play_seconds(10);
    EXPECT_EQ(robot.segnum, 10);
    EXPECT_EQ(mode, AI_MODE_STILL);
}

TEST_F(Paths, AFugitiveRunsFromThePlayerAndLaysBombs) {
    local_player().flags |= PLAYER_FLAG_INVULNERABLE;
    const object& robot = add_robot(ROBOT_BOMB_LAYER, at(0, 0, 40), AI_BEHAVIOR_RUN_FROM);
    std::vector<fix> times;
    play_seconds(12, [&] {
        // Keeps the ship 25 behind the robot in every frame, and off its axis, so that the robot
        // never gets away and goes on fleeing.
        move_to(*ConsoleObject, at(7, 7, units(robot.pos.z) - 25));
        for (const object* bomb : new_objects_of(OBJECT_TYPE_WEAPON)) {
            EXPECT_EQ(bomb->id, WEAPON_PROXIMITY_BOMB);
            times.push_back(GameTime);
        }
    });
    EXPECT_GT(robot.segnum, 6);
    // With at least 5 s between bombs, three are as many as 12 s can hold.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[1] - times[0], 5_fx);
    EXPECT_GE(times[2] - times[1], 5_fx);
}

TEST_F(Paths, ADoorSeekerOpensTheDoorsThatItFinds) {
    const wall& door = add_wall(3, SIDE_FRONT, WALL_TYPE_DOOR);
    add_robot(ROBOT_DOOR_SEEKER, at(0, 0, 40));
    EXPECT_GT(play_until([&] { return door.state != DOOR_STATE_CLOSED; }), 0);
    EXPECT_TRUE(new_objects_of(OBJECT_TYPE_WEAPON).empty());
}

TEST_F(Paths, APatrolLoopsWhenItSeesTheOtherEndAndOtherwiseTurnsBack) {
    for (const bool blocked : {false, true}) {
        object& robot = add_robot(0, at(0, 0, 40), AI_BEHAVIOR_FOLLOW_PATH, 5);
        create_path(robot);
        // The wall comes after the path is made, as it would otherwise cut the path short. It
        // hides the first point from the far end, so the robot turns back instead of starting
        // again at 0.
        if (blocked)
            add_wall(3, SIDE_FRONT, WALL_TYPE_CLOSED);
        move_to(robot, at(0, 0, 100));
        robot.ai.path_index = 3;
        ai_follow_path(robot, PLAYER_HIDDEN);
        EXPECT_EQ(robot.ai.path_direction, blocked ? -1 : 1);
        EXPECT_EQ(robot.ai.path_index, blocked ? 4 : 0);
    }
}

TEST_F(Paths, AFarRobotJumpsOnlyAlongItsOwnPath) {
    object& robot = add_robot(0, at(0, 0, 400), AI_BEHAVIOR_FOLLOW_PATH, 23);
    create_path(robot);
    // Puts another robot's path into the same pool. A step beyond the first path's ends could
    // otherwise land the robot in segments 1 to 3.
    create_path(add_robot(0, at(0, 0, 20), AI_BEHAVIOR_FOLLOW_PATH, 3));
    FrameTime = 100_fx; // long enough for every jump

    // Both starts are awkward, the second lying before the first point, yet the robot must end
    // within its own segments 20 to 23.
    for (const auto& [index, direction, segnum] : {std::tuple{4, -1, 23}, {-1, 1, 20}}) {
        robot.ai.path_index = static_cast<int16_t>(index);
        robot.ai.path_direction = static_cast<int8_t>(direction);
        ai_follow_path(robot, PLAYER_HIDDEN);
        EXPECT_EQ(robot.segnum, segnum);
    }
}

TEST_F(Paths, CompactionKeepsLivingPathsIncludingThoseOfMorphingRobots) {
    object& dead = add_robot(0, at(0, 0, 100));
    object& morphing = add_robot(0, at(0, 0, 60));
    object& plain = add_robot(0, at(0, 0, 20));
    for (object* robot : {&dead, &morphing, &plain})
        create_path_to_player(*robot, 10, false);
    // Morphing changes the robot's control type, so a collection that kept only AI-controlled
    // objects would lose this path.
    morph_start(morphing);
    obj_delete(object_number(dead));

    use_pool_up_to(1251);
    // Nothing is collected in frame 256, but in the next one the dead robot's points go. What
    // stays is 4 points of one path and 2 of the other.
    FrameCount = 256;
    maybe_ai_path_garbage_collect();
    EXPECT_EQ(path_points_in_use(), 1251);
    ++FrameCount;
    maybe_ai_path_garbage_collect();
    EXPECT_EQ(path_points_in_use(), 6);
    EXPECT_EQ(route_of(morphing), (Route{3, 2, 1, 0}));
    EXPECT_EQ(route_of(plain), (Route{1, 0}));

    // When the pool is this full, compaction gives way to dropping every path.
    use_pool_up_to(2471);
    ++FrameCount;
    maybe_ai_path_garbage_collect();
    EXPECT_EQ(route_of(morphing), Route{});
    EXPECT_EQ(path_points_in_use(), 0);
}

TEST_F(Paths, AFullPoolCostsAllPathsAndNothingWorse) {
    // Leaves 29 points free, one fewer than the path from 0 to 29 needs.
    use_pool_up_to(MAX_POINT_SEGS - 29);
    EXPECT_EQ(create_path_points(*ConsoleObject, {0, 29, 100}), -1);
    EXPECT_EQ(path_points_in_use(), 0);

    object& robot = add_robot(0, at(0, 0, 40), AI_BEHAVIOR_RUN_FROM);
    create_path_to_player(robot, 10);
    ai_local_of(robot).mode = AI_MODE_RUN_FROM_OBJECT;
    use_pool_up_to(MAX_POINT_SEGS - 60);
    ai_follow_path(robot, PLAYER_VISIBLE); // its way leads past the player, so it needs another
    EXPECT_EQ(route_of(robot), Route{});
    // The path is now empty, so this must not look for a last point.
    EXPECT_FALSE(path_ends_in_hide_segment(robot));
    // The pool was emptied by the failure, so the second try finds room and leads away from the
    // player in segment 0.
    ai_follow_path(robot, PLAYER_VISIBLE);
    EXPECT_EQ(route_of(robot), (Route{2, 3, 4, 5, 6, 7}));
}

} // namespace
