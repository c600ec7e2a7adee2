// The kinds of path that a robot can be given.
#include "main/ai/ai_path.h"

#include "main/ai/path_pool.h"
#include "main/ai/path_search.h"
#include "main/game/game_clock.h"

namespace {

constexpr int AIMLESS_WALK_LENGTH = 3;
constexpr int POOL_RESERVE = 2 * DEFAULT_PATH_DEPTH; // kept free for the next path

// Makes the points just written the robot's path. False when that has filled the pool and all paths are gone.
bool claim_path(object& robot, int count) {
    ai_static& ai = robot.ai;
    ai.path_index = 0;
    if (count < 0)
        return false;

    ai.path_start = static_cast<int16_t>(path_points_in_use());
    ai.path_length = static_cast<int16_t>(count);
    Point_segs_free_ptr += count;
    if (path_points_in_use() + POOL_RESERVE <= MAX_POINT_SEGS)
        return true;
    ai_reset_all_paths();
    return false;
}

// A robot that sets out on purpose forgets what alarmed it, or it would turn back to the chase at once.
bool set_out(object& robot, int destination, int max_length, bool safe) {
    ai_local& local = ai_local_of(robot);
    local.time_player_seen = GameTime;
    if (destination == -1)
        return false;

    const PathRequest request{.start_segment = robot.segnum,
                              .end_segment = destination,
                              .max_depth = max_length == -1 ? PURSUIT_PATH_LENGTH : max_length,
                              .random_sides = true,
                              .safe = safe};
    if (!claim_path(robot, create_path_points(robot, request)))
        return false;
    robot.ai.path_direction = 1;
    local.awareness = AWARENESS_NONE;
    local.mode = AI_MODE_FOLLOW_PATH;
    return true;
}

} // namespace

void create_n_segment_path(object& robot, int length, int avoid_segment) {
    PathRequest request{.start_segment = robot.segnum,
                        .end_segment = PATH_END_NOWHERE,
                        .max_depth = length,
                        .random_sides = true,
                        .avoid_segment = avoid_segment};
    int count;
    while ((count = create_path_points(robot, request)) == -1) {
        --request.max_depth;
        request.avoid_segment = -1;
    }
    claim_path(robot, count);

    robot.ai.path_direction = 1;
    robot.ai.path_kind = PATH_RANDOM_WALK;
    ai_local_of(robot).mode = AI_MODE_FOLLOW_PATH;
    maybe_ai_path_garbage_collect();
}

// A robot that opens doors finds them by walking: the search leads through them.
void create_n_segment_path_to_door(object& robot, int length, int avoid_segment) {
    create_n_segment_path(robot, length, avoid_segment);
}

void create_path_to_player(object& robot, int max_length, bool safe) {
    ai_local_of(robot).goal_segment = ConsoleObject->segnum;
    if (set_out(robot, ConsoleObject->segnum, max_length, safe))
        robot.ai.path_kind = PATH_TO_PLAYER;
    maybe_ai_path_garbage_collect();
}

void create_path_to_station(object& robot, int max_length) {
    set_out(robot, robot.ai.hide_segment, max_length, true);
    maybe_ai_path_garbage_collect();
}

void create_path(object& robot) {
    const int goal = ai_local_of(robot).goal_segment;
    if (goal == -1)
        create_n_segment_path(robot, AIMLESS_WALK_LENGTH);
    else
        claim_path(robot, create_path_points(robot, {.start_segment = robot.segnum, .end_segment = goal}));

    robot.ai.path_kind = PATH_TO_GOAL;
    robot.ai.path_direction = 1;
    maybe_ai_path_garbage_collect();
}
