/*
 * Plays robots in a cooperative game with a silent second player and inspects the messages that
 * would go out. A robot's remote_owner decides the outcome: a free one is claimed for local player
 * 0 and its moves are sent, while one owned by player 1 is left in place.
 */
#include "main/ai/ai.h"
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/multi/robots.h"
#include "main/world/effects.h"
#include "support/arena.h"
#include "support/silent_peer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct NetRobots : testing::Test {
    NetRobots() {
        build_arena();
        add_silent_peer(at(0, 0, 200), GAME_MODE_ROBOTS | GAME_MODE_COOP);
        local_player().flags |= PLAYER_FLAG_INVULNERABLE;
        ConsoleObject->movement_type = MOVEMENT_TYPE_NONE;
    }

    // Calls the robot sender with every frame played, so that changes in position go out as they
    // would in a running game.
    static void play_and_send(double seconds) {
        play_seconds(seconds, [] { multi_send_robot_frame(0); });
    }
};

TEST_F(NetRobots, AFreeRobotThatSeesThePlayerIsClaimedAndItsDoingsAreSent) {
    const object& robot = add_robot(0, at(0, 0, 95));
    play_and_send(3);
    EXPECT_EQ(robot.ai.remote_owner, 0);
    EXPECT_LT(robot.pos.z, 90_fx);
    EXPECT_EQ(messages_sent(NETMSG_CLAIM_ROBOT).size(), 1u);
    EXPECT_EQ(messages_sent(NETMSG_ROBOT_FIRE).size(), 2u);
    EXPECT_GT(messages_sent(NETMSG_ROBOT_POSITION).size(), 10u);
}

TEST_F(NetRobots, AnotherPlayersRobotIsNotMovedHereButStillFiresAtUs) {
    object& robot = add_robot(0, at(0, 0, 95));
    robot.ai.remote_owner = 1;
    play_and_send(3);
    EXPECT_EQ(robot.pos, at(0, 0, 95));
    // The peer's robot may still shoot at the local player, so its shots are announced from here
    // although its position isn't.
    EXPECT_FALSE(messages_sent(NETMSG_ROBOT_FIRE).empty());
    EXPECT_TRUE(messages_sent(NETMSG_ROBOT_POSITION).empty());
}

TEST_F(NetRobots, ASuperBossAnnouncesEverythingThatItDoes) {
    // Makes the gate effect available, as gating is among the actions expected below.
    Num_effects = MAX_EFFECTS;
    Robot_info[23].boss_kind = BOSS_KIND_SUPER;
    add_robot(23, at(0, 0, 80), AI_BEHAVIOR_STILL);
    init_ai_objects();
    play_and_send(10);

    // A set drops repeats, so the test asks only that each kind of action was sent at least once
    // and no other kind was. The kind is the byte at index 4.
    std::set<int> actions;
    for (const SentMessage& message : messages_sent(NETMSG_BOSS_ACTIONS))
        actions.insert(message[4]);
    EXPECT_EQ(actions, (std::set{1, 2, 3, 4, 5}));
}

} // namespace
