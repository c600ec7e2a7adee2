/*
 * Plays the peers BOB and CAT against the local player ANN to check how machines share robots in a
 * cooperative game. A test claims robots with multi_can_move_robot or feeds in peers' messages,
 * then looks at the owner kept in the robot's AI data and at what BOB was sent. Positions and
 * shots wait for multi_send_robot_frame, and reading the sent messages takes them, so the order of
 * calls matters.
 */
#include "main/multi/robots.h"

#include "core/byte_stream.h"
#include "core/random.h"
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/multi/events.h"
#include "main/weapons/powerup.h"
#include "main/weapons/weapon_info.h"
#include "main/world/shortpos.h"
#include "main/world/stations.h"
#include "scripted_peers.h"

namespace {

// Robots A to E are objects 6 to 10. Among three players, player p ranks (2 + p) % 3 for A: ANN, CAT, BOB from the top.
enum { A = FIRST_ROBOT, B, C, D, E };

class SharedRobots : public ScriptedPeers {
protected:
    void SetUp() override { start(COOPERATIVE); }

    // Claims (11) and releases (25) are just these five bytes; longer messages append theirs. The
    // robot's low byte is at index 2.
    static Bytes about(int type, int player, int robot) { return Bytes().u8(type).u8(player).u16(robot).u8(255); }
    static int owner_of(int robot) { return Objects[robot].ai.remote_owner; }

    // Counts the calls including the one that succeeds, so 1 means at once; 100 is also the result
    // if all hundred fail.
    static int attempts_to_claim(int robot) {
        int attempts = 1;
        while (!multi_can_move_robot(robot, 70) && attempts < 100)
            attempts++;
        return attempts;
    }
};

TEST_F(SharedRobots, AreClaimedByAgitationUpToThree) {
    EXPECT_FALSE(multi_can_move_robot(A, 59));
    for (const auto& [robot, agitation] : {std::pair(A, 68), {B, 62}, {C, 65}})
        EXPECT_TRUE(multi_can_move_robot(robot, agitation));
    EXPECT_EQ(sent_to(BOB), (Messages{about(11, ANN, A), about(11, ANN, B), about(11, ANN, C)}));
    EXPECT_FALSE(multi_can_move_robot(D, 94)); // none has been held for two seconds

    GameTime += 2.5_fx;
    // B has the lowest agitation, 62, and a newcomer needs more: 62 is refused, 63 takes the slot,
    // and B is released before D is claimed.
    EXPECT_FALSE(multi_can_move_robot(D, 62));
    EXPECT_TRUE(multi_can_move_robot(D, 63));
    EXPECT_EQ(sent_to(BOB), (Messages{about(25, ANN, B), about(11, ANN, D)}));

    // Moving A again renews its hold; C, untouched for 3.5 seconds, lapses and leaves its slot to
    // E, so A and D stay.
    multi_can_move_robot(A, 68);
    GameTime += 1_fx; // C has not been moved for over three seconds
    EXPECT_TRUE(multi_can_move_robot(E, 60));
    EXPECT_EQ(std::tuple(owner_of(A), owner_of(B), owner_of(C), owner_of(D), owner_of(E)), std::tuple(0, -1, -1, 0, 0));
}

TEST_F(SharedRobots, SendTheirPositionBeforeTheirShotAndAreReleasedWhenQuiet) {
    for (const int robot : {A, B, C})
        multi_can_move_robot(robot, 70);
    // The shot only waits here; until a frame has sent it, A is refused any further move.
    multi_send_robot_fire(A, -1, at(0, 0, 1));
    multi_send_robot_position(A, 0);
    multi_send_robot_position(C, 0); // B, between them, is idle
    multi_send_robot_position(D, 1); // nobody's
    forget_sent();
    EXPECT_FALSE(multi_can_move_robot(A, 70));

    // Counts robots, not messages: C gives a position, A a position and then its shot, three
    // messages in all.
    EXPECT_EQ(multi_send_robot_frame(0), 2);
    const Messages frame = sent_to(BOB);
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ(std::tuple(frame[0][2], frame[1][0], frame[1][2]), std::tuple(C, NETMSG_ROBOT_POSITION, A));
    EXPECT_EQ(frame[2], about(26, ANN, A).u8(255).u32(0).u32(0).fixed(1));
    EXPECT_TRUE(multi_can_move_robot(A, 70));

    run_for(4.5);
    EXPECT_EQ(types_sent_to(BOB), Types(3, NETMSG_RELEASE_ROBOT));
}

TEST_F(SharedRobots, TakeTurnsOnASerialLineUnlessForced) {
    for (const int robot : {A, B, C})
        multi_can_move_robot(robot, 70);
    Game_mode ^= GAME_MODE_NETWORK | GAME_MODE_SERIAL;
    for (const int robot : {A, B, C})
        multi_send_robot_position(robot, robot == A);
    // The forced A goes out with one of the others, the remaining one follows in the next frame,
    // and then nothing is left.
    EXPECT_EQ(multi_send_robot_frame(0), 2);
    EXPECT_EQ(multi_send_robot_frame(0), 1);
    EXPECT_EQ(multi_send_robot_frame(0), 0);
}

TEST_F(SharedRobots, GoToTheClaimerOfHigherRank) {
    // CAT outranks BOB for A, so BOB's claim fails, and his release is ignored because he is not
    // the owner.
    receive(about(11, CAT, A).append(about(11, BOB, A)).append(about(25, BOB, A)));
    EXPECT_EQ(owner_of(A), CAT);
    EXPECT_FALSE(multi_can_move_robot(A, 99));
    // Agitation 94 gets a yes without a change of owner: A is still CAT's at the end of the test.
    EXPECT_TRUE(multi_can_move_robot(A, 94));

    multi_can_move_robot(B, 70); // for B, ANN ranks lowest
    receive(about(11, BOB, B));
    EXPECT_EQ(owner_of(B), BOB);
    receive({NETMSG_CLOAK, BOB});
    EXPECT_EQ(std::pair(owner_of(A), owner_of(B)), std::pair(CAT, -1));
}

TEST_F(SharedRobots, AreLeftAloneForAWhileOnceGivenUp) {
    multi_can_move_robot(A, 70);
    kv_srand(0); // the first draw is 0
    // BOB ranks below ANN for A, so at agitation 70 and with a low draw she keeps it; the second
    // request finds 69 and is granted.
    multi_robot_request_change(A, BOB);
    EXPECT_EQ(owner_of(A), ANN);

    multi_can_move_robot(A, 69);
    multi_robot_request_change(A, BOB);
    multi_send_robot_position(A, 1); // its wait count is no slot
    // Five calls are refused and the sixth succeeds; once ANN has been stripped, only four are
    // refused.
    EXPECT_EQ(attempts_to_claim(A), 6);
    multi_strip_robots(ANN);
    EXPECT_EQ(attempts_to_claim(A), 5);
}

TEST_F(SharedRobots, FollowWhoeverKeepsSendingTheirPosition) {
    // A copy, so that only a received message can move the robot itself.
    object elsewhere = Objects[A];
    const auto position = [&](int player, double x) {
        elsewhere.pos.x = static_cast<fix>(x * FIX_ONE);
        ByteWriter place;
        place(create_shortpos(elsewhere));
        receive(about(23, player, A).append(place.bytes()));
    };
    // Each pass finds A unowned before its message, so it takes all five to make BOB the owner;
    // CAT's position is then ignored and x stays at -5.
    for (int message = 1; message <= 5; message++) {
        EXPECT_EQ(owner_of(A), -1);
        position(BOB, -message);
    }
    position(CAT, 3);
    EXPECT_EQ(std::pair(owner_of(A), Objects[A].pos.x), std::pair(BOB, -5_fx));

    for (const int gun : {-2, -1, 0})
        receive(about(26, BOB, A).u8(gun).u32(0).u32(0).fixed(1));
    EXPECT_EQ(std::pair(count_objects(OBJECT_TYPE_WEAPON), count_objects(OBJECT_TYPE_WEAPON, WEAPON_PROXIMITY_BOMB)),
              std::pair(2, 1));
}

TEST_F(SharedRobots, DropTheSameThingsOnEveryMachine) {
    Robot_info[0].score_value = 300;
    for (const int robot : {A, B}) {
        std::tie(Objects[robot].contains_type, Objects[robot].contains_id, Objects[robot].contains_count) =
            std::tuple(OBJECT_TYPE_POWERUP, POWERUP_MEGA_MISSILE, 2);
    }
    const auto explode = [](int robot, int killer) { receive(about(24, BOB, killer).u16(robot).u8(255)); };
    explode(B, BOB); // not controlled here, so its drop is another machine's business
    multi_can_move_robot(A, 70);
    forget_sent();
    explode(A, ANN);
    // The repeated explosion must change nothing: the score stays at 300, and two missiles lie
    // there, not four.
    explode(A, ANN);
    EXPECT_EQ(local_player().score, 300);
    EXPECT_EQ(count_objects(OBJECT_TYPE_POWERUP, POWERUP_MEGA_MISSILE), 2);

    const Bytes drop = sent_to(BOB).at(0);
    const std::array here{Net_create_objnums[0], Net_create_objnums[1]};
    // Both players' views share one Objects array, so replaying the drop as BOB makes second
    // copies, found by translating ANN's numbers.
    play_as(BOB);
    receive(drop);
    for (const int objnum : here) {
        const object& there = Objects[objnum_remote_to_local(objnum, ANN)];
        EXPECT_NE(&there, &Objects[objnum]);
        EXPECT_EQ(std::pair(there.pos, there.physics.velocity),
                  std::pair(Objects[objnum].pos, Objects[objnum].physics.velocity));
    }
}

TEST_F(SharedRobots, LeaveAKeyForEachPlayer) {
    std::tie(Objects[A].contains_type, Objects[A].contains_id, Objects[A].contains_count) =
        std::tuple(OBJECT_TYPE_POWERUP, POWERUP_RED_KEY, 1);
    Net_create_loc = MAX_NET_CREATE_OBJECTS;
    EXPECT_TRUE(multi_explode_robot_sub(A, BOB));
    EXPECT_EQ(count_objects(OBJECT_TYPE_POWERUP, POWERUP_RED_KEY), 1);
    EXPECT_EQ(sent_to(BOB), Messages{});
}

TEST_F(SharedRobots, ThatAPeerMakesOrGatesInGetLocalNumbers) {
    const int station = Segments[MAKER].value;
    receive(Bytes({NETMSG_CREATE_ROBOT, BOB}).u8(station).u16(200).u8(1));
    // Type N_robot_types is one past the last, so 201 gets no local object.
    receive(Bytes({NETMSG_CREATE_ROBOT, BOB}).u8(station).u16(201).u8(N_robot_types));
    const object& made = Objects[objnum_remote_to_local(200, BOB)];
    EXPECT_EQ(std::tuple(made.id, made.segnum, made.matcen_creator), std::tuple(1, MAKER, station | 0x80));
    EXPECT_EQ(objnum_remote_to_local(201, BOB), -1);

    const auto boss_acts = [](int boss, BossAction action, int value) {
        receive(Bytes({NETMSG_BOSS_ACTIONS, BOB}).u16(boss).u8(action).u8(value).u16(202).u16(3));
    };
    boss_acts(A, BOSS_ACTION_GATE, 2);
    EXPECT_EQ(count_objects(OBJECT_TYPE_ROBOT, 2), 0);
    // Ship 3 starts in segment 3, where the gated robot is to appear, so it is moved away first.
    move_to(Objects[3], at(0, 0, 0));
    boss_acts(BOSS, BOSS_ACTION_GATE, 2);
    EXPECT_EQ(Objects[objnum_remote_to_local(202, BOB)].id, 2);

    Boss_teleport_segs[0] = MAKER;
    Num_boss_teleport_segs = 1;
    multi_can_move_robot(BOSS, 70);
    // With a single teleport segment, index 1 is out of range and ANN keeps the boss; index 0
    // moves it and ends her control.
    boss_acts(BOSS, BOSS_ACTION_TELEPORT, 1);
    EXPECT_EQ(owner_of(BOSS), ANN);
    boss_acts(BOSS, BOSS_ACTION_TELEPORT, 0);
    EXPECT_EQ(std::pair(+Objects[BOSS].segnum, owner_of(BOSS)), std::pair(+MAKER, -1));
}

} // namespace
