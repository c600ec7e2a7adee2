/*
 * Scripted peers play against the local player ANN, and the tests compare the exact bytes that
 * reach each peer with what the protocol promises. A test announces the peers' versions, because
 * they decide the form of a message, then sends or receives blocks of messages and lets virtual
 * time run. Reading what was sent to a peer also empties that list, so each expectation covers
 * only the traffic since the last look. Messages that need an acknowledgement travel in a numbered
 * wrapper, which is repeated until the peers have answered.
 */
#include "main/multi/delivery.h"

#include "main/cockpit/exit_sequence.h"
#include "main/game/game_clock.h"
#include "main/multi/events.h"
#include "main/multi/kills.h"
#include "main/multi/multi_game.h"
#include "main/multi/ping.h"
#include "main/multi/version_exchange.h"
#include "net/protocol/engine.h"
#include "scripted_peers.h"
#include "support/virtual_clock.h"

namespace {

class Delivery : public ScriptedPeers {
protected:
    void SetUp() override { start(); }

    // The killer is CAT throughout, so a death of CAT counts as a suicide. The message is five
    // bytes long, which the length checks below rely on.
    static Bytes death_of(int player) { return Bytes().u8(NETMSG_KILL).u8(player).u16(CAT).u8(255); }

    // Seven bytes come before the inner message: type, sender, four for the number and one for the
    // size.
    static Bytes wrapped(int sender, int id, const Bytes& message) {
        return Bytes().u8(NETMSG_INSURED).u8(sender).u32(id).u8(message.size()).append(message);
    }

    // Byte 7 of the wrapper is the inner message's type and bytes 2 to 5 are its number. The
    // acknowledgement returns both, with the player who received it.
    static Bytes ack_of(const Bytes& wrapper, int player) {
        return Bytes().u8(NETMSG_ACK).u8(wrapper[7]).u8(player).append(MessageBytes(wrapper).subspan(2, 4));
    }
};

TEST_F(Delivery, ChoosesThePacketByThePeersVersion) {
    struct Case {
        int version, packet_type, message_type;
    };
    // The versions lie on both sides of the limits: 1199 still gets the bare message, 1200 the
    // wrapper, and 1340 the wrapper in a packet of its own kind.
    for (const auto [version, packet_type, message_type] :
         {Case{500, NETPKT_FRAME, NETMSG_CLOAK}, Case{1199, NETPKT_FRAME, NETMSG_CLOAK},
          Case{1200, NETPKT_FRAME, NETMSG_INSURED}, Case{1340, NETPKT_MESSAGES, NETMSG_INSURED}}) {
        announce_version(BOB, version);
        multi_send_cloak();
        const std::vector<Bytes> packets = packets_to(BOB);
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0][0], packet_type) << version;
        // Messages start at byte 87 of a frame, behind the ship's data, but right after the type
        // byte of a message packet.
        EXPECT_EQ(packets[0][packet_type == NETPKT_FRAME ? 87 : 1], message_type) << version;
    }
}

TEST_F(Delivery, RepeatsEachSecondWhatOnePeerHasNotAcknowledged) {
    announce_version(BOB, 1360);
    announce_version(CAT, 1360);
    multi_send_door_open(BEFORE_FIRST_DOOR, AHEAD);
    multi_send_door_open(BEFORE_SECOND_DOOR, AHEAD);
    const Messages doors = sent_to(BOB);
    // Numbers are taken from GameTime. The second door is sent at the same moment, so it gets the
    // next number instead of a duplicate.
    ASSERT_EQ(doors, (Messages{wrapped(ANN, GameTime, {15, 4, 0, 4}), wrapped(ANN, GameTime + 1, {15, 5, 0, 4})}));

    // CAT has now confirmed both doors and BOB only the first, so one message is still open, and
    // for BOB alone.
    receive(ack_of(doors[0], BOB).append(ack_of(doors[0], CAT)).append(ack_of(doors[1], CAT)));
    receive(ack_of(doors[0], BOB)); // a second time
    forget_sent();
    run_for(1);
    // After exactly one second nothing is due yet. By 2.5 seconds the open door has gone out
    // twice.
    EXPECT_EQ(sent_to(BOB), Messages{});
    run_for(1.5);
    EXPECT_EQ(sent_to(BOB), (Messages{doors[1], doors[1]}));
    EXPECT_EQ(sent_to(CAT), Messages{});

    // The clock jumps back here. Repeats must go on all the same, or the door would stay closed
    // for BOB.
    GameTime = 0; // the next level
    run_for(0.5);
    EXPECT_EQ(sent_to(BOB), Messages{doors[1]});
    receive(ack_of(doors[1], BOB));
    run_for(3);
    EXPECT_EQ(sent_to(BOB), Messages{});
}

TEST_F(Delivery, DropsWhatANewGameOrThirtyYoungerMessagesOvertake) {
    announce_version(BOB, 1360);
    // Thirty messages can wait. The 31st pushes out trigger 0, so the oldest one left is
    // triggers[1], and it alone is repeated in the next 1.5 seconds.
    for (int trigger = 0; trigger < 31; trigger++)
        multi_send_trigger(trigger);
    const Messages triggers = sent_to(BOB);
    run_for(1.5);
    EXPECT_EQ(sent_to(BOB), Messages{triggers[1]});

    multi_new_game();
    run_for(3);
    EXPECT_EQ(sent_to(BOB), Messages{});
}

TEST_F(Delivery, AcknowledgesEveryWrapperButActsOnlyOnce) {
    const Bytes wrapper = wrapped(BOB, 77, death_of(BOB));
    // The messages around the two copies show that reading goes on behind a wrapper. Both copies
    // are acknowledged, since the first answer may have been lost, but BOB dies once.
    receive(Bytes().u8(NETMSG_DECLOAK).u8(BOB).append(wrapper).append(wrapper).append(death_of(CAT)));
    EXPECT_EQ(Players[BOB].times_killed, 1);
    EXPECT_EQ(Players[CAT].times_killed, 1);
    EXPECT_EQ(sent_to(BOB), Messages(2, ack_of(wrapper, ANN)));

    // Thirty wrappers from another sender push number 77 out of the memory of received messages,
    // so the old wrapper then counts as new.
    for (int id = 100; id < 130; id++)
        receive(wrapped(CAT, id, Bytes().u8(NETMSG_DECLOAK).u8(CAT)));
    receive(wrapper);
    EXPECT_EQ(Players[BOB].times_killed, 2);
}

TEST_F(Delivery, EndsABlockAtTheFirstMalformedMessage) {
    const Bytes cut_wrapper{NETMSG_INSURED, BOB, 1, 0, 0, 0, 5};
    // Each flaw stands between two deaths: CAT's before it counts, BOB's behind it must not. The
    // third flaw is a wrapper within a wrapper.
    for (const Bytes& flaw : {Bytes{49}, wrapped(BOB, 1, {200, 0}), wrapped(BOB, 2, wrapped(BOB, 3, death_of(BOB)))})
        receive(death_of(CAT).append(flaw).append(death_of(BOB)));
    receive(death_of(CAT).append(cut_wrapper));
    receive({});
    EXPECT_EQ(hud_of([] {
                  // The first message takes two bytes and the kill needs five, which makes seven,
                  // but the block has five.
                  receive({NETMSG_DECLOAK, BOB, NETMSG_KILL, BOB, 0});
              }),
              "multi_process_bigdata: packet type 3 too short (7>5)!");
    EXPECT_EQ(Players[CAT].times_killed, 4);
    EXPECT_EQ(Players[BOB].times_killed, 0);
}

TEST_F(Delivery, PassesOnlyKillsAndSettingsDuringTheExitSequence) {
    Endlevel_sequence = ENDLEVEL_OUTSIDE;
    receive(death_of(BOB).append(Bytes{NETMSG_DOOR_OPEN, BEFORE_FIRST_DOOR, 0, AHEAD}));
    // The same kill in a wrapper is not counted, so the total stays at 1.
    receive(wrapped(BOB, 1, death_of(BOB)));
    EXPECT_EQ(kill_matrix[CAT][BOB], 1);
    EXPECT_EQ(Num_open_doors, 0);
}

TEST_F(Delivery, OffersTheVersionFourTimesAndThenAsText) {
    multi_q3v_ver_queue_init(4, EXCHANGE_GAME_BEGINS);
    run_for(2.5);
    // Behind the type come sender, kind of exchange, version, packet form and packets per second.
    EXPECT_EQ(sent_to(BOB), Messages{Bytes({45, ANN, 1}).u32(500).u8(0).u8(10)});

    EXPECT_EQ(hud_of([] {
                  receive(Bytes({45, BOB, 3}).u32(1190).u8(0).u8(15));
              }),
              "setting pps to 15\nBOB is using Q3V v1.19 (1190,0,15,3)");
    run_for(6);
    // CAT never answers and has had four offers after 8.5 seconds. The text lines follow later,
    // with the 15 packets per second taken over from BOB.
    EXPECT_EQ(types_sent_to(CAT), Types(4, NETMSG_VERSION));
    run_for(20);
    EXPECT_EQ(lines_sent_to(CAT), (std::vector<std::string>{"Nq3v:2 1 0 15", "Vq3v:Q3V-Tessary v0.50"}));
    EXPECT_EQ(sent_to(BOB), Messages{});
}

TEST_F(Delivery, AnswersAVersionAndTakesOnlySettingsThatMakeSense) {
    // Form 3 and 25 packets per second are both refused. The answer still gives 0 and 10.
    receive(Bytes({45, BOB, 4}).u32(500).u8(3).u8(25));
    EXPECT_EQ(sent_to(BOB), Messages{Bytes({45, ANN, 3}).u32(500).u8(0).u8(10)});
    EXPECT_EQ(Net_Q3vPlayer[BOB].packet_form, 0);

    say(BOB, "Vq3v:Q3V v1.35"); // too late
    say(CAT, "Vq3v:Q3V v1.19");
    EXPECT_EQ(Net_Q3vPlayer[BOB].version_number, 500);
    EXPECT_EQ(Net_Q3vPlayer[CAT].version_number, 1190);

    // The first number in the text names the player it is meant for, and ANN is 0.
    say(CAT, "Nq3v:1 2 2 20"); // for BOB
    say(CAT, "Nq3v:100 2");
    EXPECT_EQ(lines_sent_to(CAT).at(0), "Nq3v:2 3 0 10");
    say(CAT, "Nq3v:0 3 2 20");
    EXPECT_EQ(std::tie(Network_short_packets, Network_pps, Net_Q3vPlayer[CAT].packet_form), std::tuple(2, 20, 2));
}

TEST_F(Delivery, PingsInTheFormThatThePeerKnows) {
    announce_version(BOB, 1340);
    advance_clock(2000);
    ping_all(false);
    // The time stamp is in fixed point: 2 seconds times 65536 is 131072, as the text for CAT
    // shows.
    EXPECT_EQ(sent_to(BOB), Messages{Bytes({41, ANN}).u32(2_fx)});
    EXPECT_EQ(lines_sent_to(CAT).at(0), "PING:131072 2");

    advance_clock(250);
    EXPECT_EQ(hud_of([] {
                  receive(Bytes({42, BOB}).u32(2_fx)), say(CAT, "pong:131072l 0"), say(CAT, "pong:1l 1");
              }),
              "Ping response from  BOB 250ms\nPing response from  CAT 250ms");

    receive(Bytes({41, BOB}).u32(77));
    EXPECT_EQ(sent_to(BOB), Messages{Bytes({42, ANN}).u32(77)});
    // This ping is for player 1, so only the next gets an answer. The stamp is above 2147483647
    // and must come back unchanged, not as a negative number.
    say(CAT, "PING:4000000000 1");
    say(CAT, "PING:4000000000 0");
    EXPECT_EQ(lines_sent_to(CAT), std::vector<std::string>{"pong:4000000000l 2"});
}

TEST_F(Delivery, KeepsPingStatisticsForPeersOfKnownVersion) {
    announce_version(BOB, 1340);
    ping_stats_on = true;
    ping_stats_init();
    run_for(10);
    EXPECT_EQ(types_sent_to(BOB), Types(3, NETMSG_PING));
    EXPECT_EQ(sent_to(CAT), Messages{});

    advance_clock(500);
    // While statistics are on, an answer is recorded without a line on the screen.
    EXPECT_EQ(hud_of([] { receive(Bytes({42, BOB}).u32(0)); }), "");
    EXPECT_EQ(std::tuple(ping_stats_getping(BOB), ping_stats_getsent(BOB), ping_stats_getgot(BOB)),
              std::tuple(0.5_fx, 3, 1));
    run_for(291);
    // After 301 seconds in all, the statistics have started afresh and BOB's earlier answer is
    // gone.
    EXPECT_EQ(ping_stats_getgot(BOB), 0);
    EXPECT_EQ(ping_stats_getsent(CAT), 1);
}

} // namespace
