/*
 * Builds a small robot of body, arm and hand and checks how its joints are shared out among the
 * guns, how it moves from pose to pose, and where its guns end up. The constructor registers the
 * poses through robot_set_angles after setting the gun submodels, because those decide which gun
 * each joint belongs to.
 */
#include "main/ai/robot_joints.h"
#include "main/data/polymodel.h"
#include "support/arena.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

constexpr int BODY = 0, ARM = 1, HAND = 2;

// Gun 0 is on the arm and gun 1 on the body. When alert, the arm turns an eighth and the hand a quarter.
struct Joints : testing::Test {
    Joints() {
        build_arena();
        type.gun_count = 2;
        type.gun_submodels = {ARM, BODY};
        poses[ANIM_STATE_ALERT][ARM].heading = 0x2000;
        poses[ANIM_STATE_ALERT][HAND].pitch = -0x4000;
        robot_set_angles(type, model, poses);
    }
    robot_info& type = Robot_info[0];
    const polymodel& model = Polygon_models[ARENA_ROBOT_MODEL];
    PoseAngles poses{};

    // Counts the frames of movement until the goal state is reached. It also stops if
    // do_silly_animation declines, or after 1000 frames, so a pose that is never reached can't
    // hang the test.
    static int frames_to_reach(object& robot, AiState goal) {
        robot.ai.goal_state = goal;
        int frames = 0;
        for (; do_silly_animation(robot) && robot.ai.current_state != goal && frames < 1000; ++frames)
            ai_frame_animation(robot);
        return frames;
    }
};

TEST_F(Joints, BelongToTheGunThatTheyCarry) {
    const auto joints_of = [](int gun) {
        std::vector<int> numbers;
        for (const robot_joint& joint : robot_get_anim_state(0, gun, ANIM_STATE_ALERT))
            numbers.push_back(joint.joint_num);
        return numbers;
    };
    EXPECT_EQ(joints_of(0), std::vector{ARM});
    EXPECT_EQ(joints_of(1), std::vector<int>{});
    // The list one past the last gun holds the joints that carry no gun.
    EXPECT_EQ(joints_of(2), (std::vector{BODY, HAND}));

    // Room for 14 joints isn't enough for this robot, and the failed attempt must leave the count
    // as it was.
    N_robot_joints = MAX_ROBOT_JOINTS - 14;
    EXPECT_TRUE(contains(fatal_error_of([&] { robot_set_angles(type, model, poses); }), "joints"));
    EXPECT_EQ(N_robot_joints, MAX_ROBOT_JOINTS - 14);
}

TEST_F(Joints, AStateIsReachedWhenTheFirstGunIsInPose) {
    object& robot = add_robot(0, at(0, 0, 40));
    const auto& angles = robot.polyobj.anim_angles;
    // Two seconds for 0x2000 is 0x1000 a second, so the hand has then covered half of its 0x4000.
    // The state changes anyway, since only the first gun's joints count.
    EXPECT_EQ(frames_to_reach(robot, AI_STATE_AIM), 2 * ARENA_FPS);
    EXPECT_EQ(angles[ARM].heading, 0x2000);
    EXPECT_EQ(angles[HAND].pitch, -0x2000) << "only half-way";

    EXPECT_EQ(frames_to_reach(robot, AI_STATE_RECOIL), ARENA_FPS / 2);
    type.contact_attack = 1;
    EXPECT_EQ(frames_to_reach(robot, AI_STATE_AIM), 3);
}

TEST_F(Joints, AGunMovesWithEveryJointBelowIt) {
    type.gun_submodels[0] = HAND;
    type.gun_points[0] = at(0, 0, 2);
    object& robot = add_robot(0, at(0, 0, 40));
    robot.orient = vm_angles_2_matrix({0, 0, HALF_TURN});
    // Unturned, the gun point lies 2 to the side and 3 ahead; the half turn reverses both.
    EXPECT_EQ(calc_gun_point(robot, 0), at(-2, 0, 37));

    // Turning the arm swings the 3 ahead out to the side, making 5. Gun numbers out of range give
    // the point of gun 0.
    robot.polyobj.anim_angles[ARM].heading = QUARTER_TURN;
    for (const int gun : {0, 5, -1})
        EXPECT_EQ(calc_gun_point(robot, gun), at(-5, 0, 40));
}

} // namespace
