// What the other players are told about doors, triggers, pick-ups, the reactor and robot makers.
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/weapons/powerup.h"
#include "main/world/collide.h"
#include "main/world/damage.h"
#include "main/world/reactor.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "support/arena.h"
#include "support/silent_peer.h"

#include <gtest/gtest.h>

namespace {

using Messages = std::vector<SentMessage>;

// The ship can be a reference because slot 0 exists from the start. The peer is made in the
// constructor body, after the arena is built, so it has to be a pointer that is filled in there.
struct SharedMine : testing::Test {
    SharedMine() {
        build_arena();
        peer = &add_silent_peer(at(6, 6, 200), GAME_MODE_ROBOTS);
    }
    object& ship = Objects[0];
    object* peer;
};

TEST_F(SharedMine, OnlyTheLocalPlayerOpensADoorButAnyShotMayBlastAWall) {
    add_wall(1, SIDE_FRONT, WALL_TYPE_DOOR);
    add_wall(3, SIDE_FRONT, WALL_TYPE_BLASTABLE).hit_points = WALL_FULL_STRENGTH;

    // Neither hit may send anything: the first is the peer touching a door, the second takes 50
    // off a wall that can stand one such shot. The peer's second shot, further down, breaks the
    // wall and is announced.
    wall_hit_process(1, SIDE_FRONT, 0, 1, *peer);
    wall_hit_process(3, SIDE_FRONT, 50_fx, 1, *peer);
    EXPECT_EQ(messages_sent(NETMSG_DOOR_OPEN), Messages{});

    wall_hit_process(1, SIDE_FRONT, 0, 0, ship);
    wall_hit_process(1, SIDE_FRONT, 0, 0, ship); // already opening
    wall_hit_process(3, SIDE_FRONT, 50_fx, 1, *peer);
    EXPECT_EQ(messages_sent(NETMSG_DOOR_OPEN), (Messages{{15, 1, 0, 4}, {15, 3, 0, 4}}));
}

TEST_F(SharedMine, ATriggerIsPassedOnOnlyByThePlayerWhoCrossedIt) {
    // A wall names its trigger by index, so index 2 needs a count of at least 3 to be in range.
    add_wall(0, SIDE_FRONT, WALL_TYPE_OPEN).trigger = 2;
    Num_triggers = 3;

    // The peer crosses first, then trigger 2 is run directly for player 1. Both stay silent, so
    // the one message comes from the ship's crossing.
    check_trigger(0, SIDE_FRONT, object_number(*peer));
    check_trigger_sub(2, 1);
    check_trigger(0, SIDE_FRONT, object_number(ship));
    EXPECT_EQ(messages_sent(NETMSG_TRIGGER), (Messages{{29, 0, 2}}));
}

TEST_F(SharedMine, WhatIsUsedUpIsRemovedEverywhere) {
    for (const auto& [id, removals] : {std::pair{POWERUP_ENERGY, 1u}, {POWERUP_BLUE_KEY, 0u}}) {
        object& powerup = add_powerup(id, at(0, 0, 3));
        collide_two_objects(*peer, powerup, powerup.pos);
        collide_two_objects(ship, powerup, powerup.pos);
        // Nothing is reset between the two rounds, so expecting 0 for the key after 1 for the
        // energy relies on messages_sent handing over each message once.
        EXPECT_EQ(messages_sent(NETMSG_REMOBJ).size(), removals) << id;
    }
}

TEST_F(SharedMine, TheReactorAnnouncesEachShotAndWhoDestroyedIt) {
    N_controlcen_guns = 1;
    controlcen_gun_dirs[0] = at(0, 0, -1);
    object& reactor = add_object(OBJECT_TYPE_REACTOR, 0, at(0, 0, 100), 3_fx);
    init_controlcen_for_level();

    Control_center_been_hit = 1;
    for (int frame = 0; frame < 2 * ARENA_FPS; ++frame)
        do_controlcen_frame(reactor);
    // Without this floor the next comparison could hold as 0 == 0 for a reactor that had not
    // fired.
    ASSERT_GE(count_of(OBJECT_TYPE_WEAPON), 2);
    EXPECT_EQ(std::ssize(messages_sent(NETMSG_CONTROLCEN_FIRE)), count_of(OBJECT_TYPE_WEAPON));

    apply_damage_to_controlcen(reactor, 5000_fx, object_number(*peer));
    EXPECT_EQ(messages_sent(NETMSG_CONTROLCEN_DESTROY), (Messages{{10, 2, 0, 1}}));
    EXPECT_EQ(local_player().score, 0);
}

TEST_F(SharedMine, OnlyTheMasterOfAGameWithRobotsRunsTheMakers) {
    fuelcen_activate(Segments[4], SEGMENT_SPECIAL_ROBOT_MAKER);
    RobotCenters[0].robot_flags = 1 << 3;
    const auto robots_announced = [](int player_num, int game_mode) {
        Player_num = player_num;
        Game_mode = GAME_MODE_NETWORK | game_mode;
        // The makers are set up anew in each call. The first two calls below each lack one
        // condition, being player 0 or playing with robots; the third meets both.
        init_all_matcens();
        trigger_matcen(4);
        for (int frame = 0; frame < ARENA_FPS; ++frame)
            fuelcen_update_all();
        return messages_sent(NETMSG_CREATE_ROBOT).size();
    };
    EXPECT_EQ(robots_announced(1, GAME_MODE_ROBOTS), 0u);
    EXPECT_EQ(robots_announced(0, 0), 0u);
    EXPECT_EQ(robots_announced(0, GAME_MODE_ROBOTS), 1u);
}

} // namespace
