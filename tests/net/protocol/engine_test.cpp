#include "core/strings.h"
#include "main/ai/ai.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/multi/ignore_list.h"
#include "main/multi/kills.h"
#include "main/multi/messages.h"
#include "main/multi/restricted_join.h"
#include "main/pilot/statistics.h"
#include "main/weapons/morph.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/object_image.h"
#include "main/world/reactor.h"
#include "net/protocol/admission.h"
#include "net/protocol/engine.h"
#include "net/protocol/level_end.h"
#include "scripted_network.h"
#include "support/screen_text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using datagen::Bytes;

namespace {

constexpr int STRANGER = 9;

object& ship_of(int player_num) { return Objects[Players[player_num].object_num]; }

endlevel_info record_of(int player_num, int state) {
    return {NETPKT_ENDLEVEL, uint8_t(player_num), uint8_t(state), {}, 0, 0, 127};
}

struct Hosting : testing::Test {
    ScriptedNetwork net;

    // The reason with which a join request is refused, or -1.
    int refusal_of(int number, int level = 1) {
        net.take_sent(NETPKT_DUMP);
        net.deliver(number, packet_about(number, NETPKT_JOIN_REQUEST, level));
        const auto dumps = net.take_sent(NETPKT_DUMP);
        return dumps.empty() ? -1 : dumps[0].bytes[22];
    }

    // Peer 1 keeps talking meanwhile.
    void wait_seconds(int seconds) {
        for (; seconds > 0; --seconds) {
            net.post(1, encode_frameinfo_packet(frame_of(1)));
            net.wait(1000);
        }
    }
};

} // namespace

TEST_F(Hosting, FramesGoOutAtTheRateAndCarryTheMessages) {
    net.host_game_with(1);
    net.take_sent(NETPKT_FRAME);
    net.wait(1000);
    EXPECT_NEAR(net.take_sent(NETPKT_FRAME).size(), 8, 1); // every other frame of 16

    network_send_data(Bytes(200), false);
    network_send_data(Bytes(300), false);
    network_do_frame(true, false);
    local_player().connected = CONNECT_GONE;
    network_send_data(Bytes(300), false);
    network_send_data(Bytes(300), false);
    local_player().connected = CONNECT_PLAYING;
    network_do_frame(true, false);
    std::vector<size_t> sizes;
    for (const SentPacket& packet : net.take_sent(NETPKT_FRAME))
        sizes.push_back(packet.bytes.size() - 87);
    EXPECT_EQ(sizes, (std::vector<size_t>{200, 300, 300}));
}

TEST_F(Hosting, SilentPlayerTimesOutAndComesBackOnlyFromItsOwnAddress) {
    net.host_game_with(2);
    net.deliver(2, frame_of(2));
    FramePacket other_level = frame_of(2);
    other_level.frame.level_num = 2;
    wait_seconds(9);
    net.deliver(2, other_level);
    EXPECT_EQ(Players[2].connected, CONNECT_PLAYING);
    wait_seconds(3);
    EXPECT_EQ(Players[2].connected, CONNECT_GONE);
    EXPECT_EQ(ship_of(2).type, OBJECT_TYPE_GHOST);

    net.deliver(STRANGER, frame_of(2, 5));
    net.deliver(1, frame_of(2, 5));
    addignore("PEER2");
    net.deliver(2, frame_of(2, 4));
    EXPECT_EQ(Players[2].connected, CONNECT_GONE);
    Network_enable_ignore_ghost = false;
    net.deliver(2, frame_of(2, 5));
    EXPECT_EQ(Players[2].connected, CONNECT_PLAYING);
    EXPECT_EQ(ship_of(2).type, OBJECT_TYPE_PLAYER);
    EXPECT_EQ(ship_of(2).segnum, 5);
}

// Frames from a player of the game under a number unknown here mean that this machine has lost track of who plays;
// a stranger's mean nothing.
TEST_F(Hosting, EleventhFrameOfAnUnknownPlayerFromAPlayerEndsTheGame) {
    net.host_game_with(1);
    for (int frames = 0; frames < 11; ++frames)
        net.deliver(STRANGER, frame_of(frames % 2 ? 2 : 200));
    for (int frames = 0; frames < 10; ++frames)
        net.deliver(1, frame_of(200));
    EXPECT_TRUE(net.is_flying());
    net.deliver(1, frame_of(2));
    EXPECT_TRUE(screen_shows(txt(TXT_CONSISTENCY_ERROR)));
    net.type(KEY_ENTER);
    net.wait(500);
    EXPECT_EQ(Network_status, NETSTATUS_NONE);
}

TEST_F(Hosting, OnlyListedSendersAreHeard) {
    net.host_game_with(1);
    const Bytes quit = {NETPKT_MESSAGES, NETMSG_QUIT, 1, NETMSG_DECLOAK, 1};
    net.deliver(STRANGER, packet_about(5, NETPKT_NEW_PLAYER, 2));
    net.deliver(STRANGER, record_of(1, CONNECT_GONE));
    net.deliver(STRANGER, quit);
    net.deliver(1, packet_about(5, NETPKT_NEW_PLAYER, 8));
    net.deliver(1, record_of(8, CONNECT_GONE));
    net.deliver(1, record_of(1, CONNECT_ESCAPED));
    EXPECT_EQ(N_players, 2);
    EXPECT_EQ(Players[1].connected, CONNECT_PLAYING);

    net.deliver(1, quit);
    EXPECT_EQ(Players[1].connected, CONNECT_GONE);
}

// Here this machine is the master, but a peer that has lost track of it may stand in: that peer's notice of a new
// player is taken only for a free slot, and it is not passed on.
TEST_F(Hosting, TakesNoPeersWordForANewPlayerBeyondTheLimitOrInAPlayersSlot) {
    net.host_game_with(3);
    MaxNumNetPlayers = 4;
    net.take_sent(NETPKT_NEW_PLAYER);
    net.deliver(1, packet_about(7, NETPKT_NEW_PLAYER, 4));
    net.deliver(2, packet_about(2, NETPKT_NEW_PLAYER, 1));
    EXPECT_EQ(N_players, 4);
    for (const int slot : {1, 2}) {
        EXPECT_STREQ(Players[slot].name, machine(slot).callsign);
        EXPECT_EQ(Netgame.players[slot].node, machine(slot).node);
    }
    MaxNumNetPlayers = 5;
    net.deliver(1, packet_about(7, NETPKT_NEW_PLAYER, 4));
    EXPECT_EQ(N_players, 5);
    EXPECT_STREQ(Players[4].name, machine(7).callsign);
    net.wait(3000);
    EXPECT_TRUE(net.take_sent(NETPKT_NEW_PLAYER).empty());
}

// A level-end record counts only for the player who sent it; nobody else may say that the master has gone.
TEST_F(Hosting, LevelEndRecordsCountOnlyForTheirSenders) {
    net.host_game_with(2);
    endlevel_info about_the_master = record_of(0, CONNECT_GONE);
    about_the_master.kills = 30000;
    net.deliver(2, record_of(1, CONNECT_GONE));
    net.deliver(2, about_the_master);
    net.deliver(1, about_the_master);
    wait_seconds(2); // past the check for players who have gone
    EXPECT_EQ(Players[1].connected, CONNECT_PLAYING);
    EXPECT_EQ(local_player().connected, CONNECT_PLAYING);
    EXPECT_EQ(local_player().kills, 0);
    EXPECT_EQ(ship_of(0).type, OBJECT_TYPE_PLAYER);

    net.deliver(2, record_of(2, CONNECT_GONE));
    EXPECT_EQ(Players[2].connected, CONNECT_GONE);
}

TEST_F(Hosting, CutAndGarbledPacketsDoNoHarm) {
    net.host_game_with(2);
    FramePacket outside = frame_of(1);
    outside.frame.obj_segnum = 5000;
    const int segnum = ship_of(1).segnum;
    net.deliver(1, outside);
    EXPECT_EQ(ship_of(1).segnum, segnum);

    std::mt19937 random(1);
    for (const uint8_t type : {25, 27, 29, 31, 32, 34, 35, 36, 37, 65, 66, 67, 68, 69, 71, 99})
        for (const size_t size : {5, 23, 24, 57, 82, 135, 136, 480, 504, 576}) {
            Bytes packet{type};
            while (packet.size() < size)
                packet.push_back(uint8_t(size % 2 ? random() : random() | 0x80));
            net.post(1, packet);
        }
    for (const uint8_t type : {NETPKT_FRAME, NETPKT_FRAME_SHORT, NETPKT_FRAME_SMALLEST}) {
        FramePacket frame = frame_of(1);
        frame.frame.type = type;
        frame.position.place.segnum = -7;
        const Packet whole = encode_frameinfo_packet(frame);
        for (size_t size = 5; size <= whole.size; ++size)
            net.post(1, PacketBytes(whole).first(size));
    }
    EXPECT_TRUE(net.run_frames(5));
    EXPECT_EQ(N_players, 3);
}

TEST_F(Hosting, LatecomersAreRefusedForTheRightReasons) {
    net.host_game_with(1);
    EXPECT_EQ(refusal_of(5, 2), DUMP_OTHER_LEVEL);
    EXPECT_EQ(refusal_of(1), -1);
    EXPECT_FALSE(Network_send_objects);
    MaxNumNetPlayers = 2;
    EXPECT_EQ(refusal_of(5), DUMP_FULL);
    Netgame.game_flags |= NETGAME_FLAG_CLOSED;
    EXPECT_EQ(refusal_of(5), DUMP_CLOSED);
    Fuelcen_control_center_destroyed = true;
    EXPECT_EQ(refusal_of(5), DUMP_LEVEL_ENDING);
}

TEST_F(Hosting, FullGameGivesBackOldSlotsAndReusesTheLongestEmpty) {
    net.host_game_with(3);
    MaxNumNetPlayers = 4;
    for (const int leaver : {3, 2})
        net.deliver(leaver, record_of(leaver, CONNECT_GONE));
    for (const auto& [number, slot] : {std::pair{5, 3}, {2, 2}}) {
        net.take_sent(NETPKT_NEW_PLAYER);
        net.deliver(number, packet_about(number, NETPKT_JOIN_REQUEST, 1));
        EXPECT_TRUE(net.wait_until([] { return !Network_send_objects; }));
        EXPECT_EQ(Players[slot].connected, CONNECT_PLAYING);
        EXPECT_STREQ(Players[slot].name, machine(number).callsign);
        EXPECT_EQ(net.take_sent(NETPKT_NEW_PLAYER).size(), size_t(number == 5 ? 1 : 0));
    }
}

// Four players, with the fourth gone; the master lowers Max Players from four to three, which the three connected fill.
struct LoweredPlayerLimit : Hosting {
    void SetUp() override {
        net.host_game_with(3);
        MaxNumNetPlayers = 4;
        net.deliver(3, record_of(3, CONNECT_GONE));
        net.type(KEY_CTRLED | KEY_N);
        net.wait(300); // the menu opens between two frames
        net.type_keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_LEFT});
        net.wait(300);
        net.screenshot("max_players_lowered");
        net.type(KEY_ENTER);
        net.wait(300);
        ASSERT_EQ(Netgame.max_numplayers, 3);
    }

    // The reasons with which machine 5 was refused: asking once, or in a restricted game twice, with the master's
    // key to let it in between.
    std::vector<int> refusals_of_a_fifth() {
        const auto ask = [&] { net.deliver(5, packet_about(5, NETPKT_JOIN_REQUEST, 1)); };
        net.take_sent(NETPKT_DUMP);
        ask();
        if (restrict_mode) {
            net.type(KEY_ALTED | KEY_F6);
            ask();
        }
        std::vector<int> reasons;
        for (const SentPacket& dump : net.take_sent(NETPKT_DUMP))
            reasons.push_back(dump.bytes[22]);
        return reasons;
    }

    void holds_until_somebody_leaves() {
        EXPECT_EQ(refusals_of_a_fifth(), std::vector<int>(restrict_mode ? 2 : 1, DUMP_FULL));
        EXPECT_FALSE(Network_send_objects);
        EXPECT_EQ(Players[3].connected, CONNECT_GONE);

        net.deliver(2, record_of(2, CONNECT_GONE));
        EXPECT_EQ(refusals_of_a_fifth(), std::vector<int>{});
        EXPECT_TRUE(net.wait_until([] { return !Network_send_objects; }));
        EXPECT_EQ(Players[3].connected, CONNECT_PLAYING);
        EXPECT_STREQ(Players[3].name, machine(5).callsign);
        EXPECT_EQ(N_players, 4);
    }
};

TEST_F(LoweredPlayerLimit, HoldsForAnOpenJoin) { holds_until_somebody_leaves(); }

TEST_F(LoweredPlayerLimit, HoldsForARestrictedJoin) {
    restrict_mode = true;
    holds_until_somebody_leaves();
}

// Peer 1 has shown that it is of this version. Peer 2 has not, and may be another copy of the game, which takes each
// copy of the notice as another newcomer: it clears the newcomer's kills and score, and plays the arrival again.
TEST_F(Hosting, NewcomerIsAnnouncedAgainOnlyToPeersOfThisVersionThatHaveNotHeardOfIt) {
    net.host_game_with(2);
    net.deliver(1, record_of(1, CONNECT_PLAYING));
    net.take_sent(NETPKT_NEW_PLAYER);
    net.take_sent(NETPKT_ENDLEVEL);
    net.deliver(5, packet_about(5, NETPKT_JOIN_REQUEST, 1));
    ASSERT_TRUE(net.wait_until([] { return !Network_send_objects; }));
    const auto notices = net.take_sent(NETPKT_NEW_PLAYER);
    EXPECT_TRUE(net.take_sent(NETPKT_ENDLEVEL).empty()) << "the master has no news of the newcomer to give";
    EXPECT_EQ(std::ranges::count(notices, 1, &SentPacket::to), NEW_PLAYER_COPIES);
    EXPECT_EQ(std::ranges::count(notices, 2, &SentPacket::to), 1);

    // All of those may be lost, so it follows half a second apart to peer 1 alone, until peer 1 says that it knows of
    // the newcomer. The newcomer is not told.
    net.wait(1200);
    const auto repeats = net.take_sent(NETPKT_NEW_PLAYER);
    EXPECT_EQ(repeats.size(), 2u);
    EXPECT_EQ(std::ranges::count(repeats, 1, &SentPacket::to), 2);
    EXPECT_EQ(repeats[0].bytes, notices[0].bytes);
    net.deliver(1, record_of(1, CONNECT_PLAYING));
    net.wait(3000);
    EXPECT_TRUE(net.take_sent(NETPKT_NEW_PLAYER).empty());

    net.take_sent(NETPKT_ENDLEVEL);
    net.deliver(5, record_of(3, CONNECT_PLAYING));
    EXPECT_TRUE(net.take_sent(NETPKT_ENDLEVEL).empty()) << "not before the newcomer is heard playing";
    net.deliver(5, frame_of(3));
    EXPECT_EQ(net.take_sent(NETPKT_ENDLEVEL).size(), 2u) << "the newcomer's showing is answered";

    // Nor is it repeated once the newcomer has gone.
    net.deliver(6, packet_about(6, NETPKT_JOIN_REQUEST, 1));
    ASSERT_TRUE(net.wait_until([] { return !Network_send_objects; }));
    net.deliver(6, record_of(4, CONNECT_GONE));
    net.take_sent(NETPKT_NEW_PLAYER);
    net.wait(3000);
    EXPECT_TRUE(net.take_sent(NETPKT_NEW_PLAYER).empty());
}

TEST_F(Hosting, TransferSendsOneObjectAPacketAndCanBeRestartedOrGivenUp) {
    net.host_game_with(1);
    net.deliver(5, packet_about(5, NETPKT_JOIN_REQUEST, 1));
    EXPECT_TRUE(network_objnum_is_past(0));
    EXPECT_FALSE(network_objnum_is_past(Highest_object_index));
    net.take_sent(NETPKT_OBJECTS);
    Network_send_objnum = RESTART_OBJECT_TRANSFER;
    net.deliver(STRANGER, packet_about(5, NETPKT_QUIT_JOINING));
    net.wait_until([] { return !Network_send_objects; });

    const auto packets = net.take_sent(NETPKT_OBJECTS);
    ASSERT_GT(packets.size(), 9u);
    EXPECT_EQ(Bytes(packets[0].bytes.begin(), packets[0].bytes.begin() + 13),
              (Bytes{35, 2, 1, 255, 255, 2, 0, 0, 0, 0, 255, 0, 0}));
    EXPECT_EQ(packets[0].bytes.size(), 8u + 273);
    EXPECT_EQ(packets[1].bytes.size(), 3u + 273);
    EXPECT_EQ(packets.back().bytes, (Bytes{35, 1}.u8(packets.size()).u16(-2).u8(0).u16(packets.size() - 1)));

    net.deliver(6, packet_about(6, NETPKT_JOIN_REQUEST, 1));
    net.deliver(6, packet_about(6, NETPKT_QUIT_JOINING));
    EXPECT_FALSE(Network_send_objects);
    EXPECT_EQ(N_players, 3);
}

TEST_F(Hosting, TransferStartsOverWhileItsJoinerGoesOnAsking) {
    const auto request = [](int number) {
        return encode_sequence_packet(packet_about(number, NETPKT_JOIN_REQUEST, 1));
    };
    const auto openings = [&] {
        EXPECT_TRUE(net.wait_until([] { return !Network_send_objects; }));
        return std::ranges::count_if(net.take_sent(NETPKT_OBJECTS), [](const SentPacket& packet) {
            return packet.bytes[3] == 0xFF && packet.bytes[4] == 0xFF;
        });
    };
    net.host_game_with(1);
    net.deliver(5, request(5));
    ASSERT_TRUE(Network_send_objects);
    net.take_sent(NETPKT_OBJECTS);
    net.post(6, request(6));
    net.post(5, request(5));
    EXPECT_EQ(openings(), 1);
    EXPECT_EQ(N_players, 3) << "nobody else is let in meanwhile";

    // Asking after its transfer, but before a frame of its own, the joiner gets another, and nobody hears of it again.
    net.take_sent(NETPKT_NEW_PLAYER);
    net.deliver(5, request(5));
    EXPECT_EQ(openings(), 1);
    EXPECT_TRUE(net.take_sent(NETPKT_NEW_PLAYER).empty());
    FramePacket first = frame_of(2);
    first.frame.numpackets = 1;
    net.deliver(5, first);
    net.deliver(5, request(5));
    EXPECT_EQ(openings(), 0);
    EXPECT_EQ(Players[2].connected, CONNECT_PLAYING);
    EXPECT_EQ(N_players, 3);
}

// Anybody can send a copy of a joiner's request, which names the joiner's machine: only the joiner's own repeat starts
// its transfer over, and only with this version's extras. The joiner is let in once, whatever the copies.
struct CopiedJoinRequest : Hosting, testing::WithParamInterface<bool> {};

TEST_P(CopiedJoinRequest, StartsNoTransferOver) {
    Network_extras = GetParam();
    net.host_game_with(1);
    const Packet request = encode_sequence_packet(packet_about(5, NETPKT_JOIN_REQUEST, 1));
    net.take_sent(NETPKT_OBJECTS);
    net.post(5, request);
    net.post(5, request); // a joiner of any copy of the game asks again until its objects start to come
    int milliseconds = 0;
    net.each_millisecond([&] {
        if (++milliseconds % 10 == 0)
            net.post(STRANGER, request);
    });
    net.wait(3000);
    net.each_millisecond(nullptr);

    const auto sent = net.take_sent(NETPKT_OBJECTS);
    const auto openings = std::ranges::count_if(
        sent, [](const SentPacket& packet) { return packet.bytes[3] == 0xFF && packet.bytes[4] == 0xFF; });
    EXPECT_EQ(openings, GetParam() ? 2 : 1);
    EXPECT_FALSE(Network_send_objects);
    EXPECT_EQ(Players[2].connected, CONNECT_PLAYING);
    EXPECT_STREQ(Players[2].name, machine(5).callsign);
    EXPECT_EQ(N_players, 3);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheExtras, CopiedJoinRequest, testing::Bool());

// At a level's end each player tells the others of those it has found silent, whoever is master. That is all that one
// player's record can say of another, and nobody speaks for this machine.
struct LevelEndRecordOfAnother : Hosting, testing::WithParamInterface<bool> {};

TEST_P(LevelEndRecordOfAnother, CountsOnlyForAPlayerFoundSilent) {
    Network_extras = GetParam();
    net.host_game_with(3);
    local_player().connected = CONNECT_ESCAPED;
    net.call([&] { network_endlevel(), Function_mode = FUNCTION_MODE_GAME; });
    net.deliver(2, record_of(1, CONNECT_ESCAPED));
    net.deliver(STRANGER, record_of(1, CONNECT_GONE));
    net.deliver(1, record_of(0, CONNECT_GONE));
    EXPECT_EQ(Players[1].connected, CONNECT_PLAYING);
    EXPECT_EQ(local_player().connected, CONNECT_ESCAPED);

    net.deliver(2, record_of(1, CONNECT_GONE));
    net.deliver(3, record_of(3, CONNECT_DIED_IN_MINE));
    EXPECT_EQ(Players[1].connected, CONNECT_GONE);
    EXPECT_EQ(Players[3].connected, CONNECT_DIED_IN_MINE);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheExtras, LevelEndRecordOfAnother, testing::Bool());

TEST_F(Hosting, PassesOnWhatTheOthersSendJustAfterANewcomerIsIn) {
    net.host_game_with(1);
    net.deliver(5, packet_about(5, NETPKT_JOIN_REQUEST, 1));
    ASSERT_TRUE(net.wait_until([] { return !Network_send_objects; }));
    const auto wrapper = [](int id) { return Bytes{NETMSG_INSURED, 1}.u32(id).u8(2).u8(NETMSG_DECLOAK).u8(1); };
    const auto forwarded = [&](int id) {
        net.deliver(1, Bytes{NETPKT_MESSAGES}.append(wrapper(id)));
        const Bytes wanted = wrapper(id);
        return std::ranges::count_if(net.take_sent(NETPKT_FRAME), [&](const SentPacket& packet) {
            return packet.to == 5 && !std::ranges::search(packet.bytes, wanted).empty();
        });
    };
    EXPECT_EQ(forwarded(1000), 1);
    EXPECT_EQ(forwarded(1000), 0) << "a repeat";
    net.wait(2500);
    EXPECT_EQ(forwarded(1001), 0) << "by now everybody knows the newcomer";
}

// A peer that has not yet seen a player come back reports its death to the others only, after the player's sync has
// counted the kills up to then; the master passes the report on, until the peer says that it sends to the player.
TEST_F(Hosting, PassesOnKillsSentBeforeTheirSendersKnowOfTheNewcomer) {
    net.host_game_with(2);
    net.deliver(1, record_of(1, CONNECT_PLAYING)); // of this version
    net.deliver(2, record_of(2, CONNECT_PLAYING));
    net.deliver(2, record_of(2, CONNECT_GONE));
    net.deliver(2, packet_about(2, NETPKT_JOIN_REQUEST, 1));
    ASSERT_TRUE(net.wait_until([] { return !Network_send_objects; }));
    net.take_sent(NETPKT_ENDLEVEL);
    net.deliver(2, record_of(2, CONNECT_PLAYING));
    net.deliver(2, frame_of(2));
    EXPECT_EQ(net.take_sent(NETPKT_ENDLEVEL).size(), 2u) << "a player back may have started afresh, and is answered";
    const Bytes kill = Bytes{NETMSG_KILL, 1}.u16(Players[0].object_num).u8(255);
    const auto passed_on = [&] {
        net.take_sent(NETPKT_FRAME);
        net.deliver(1, Bytes{NETPKT_MESSAGES}.append(kill));
        return std::ranges::count_if(net.take_sent(NETPKT_FRAME), [&](const SentPacket& packet) {
            return packet.to == 2 && !std::ranges::search(packet.bytes, kill).empty();
        });
    };
    EXPECT_EQ(passed_on(), 1);
    net.deliver(1, record_of(1, CONNECT_PLAYING));
    EXPECT_EQ(passed_on(), 0);
    EXPECT_EQ(kill_matrix[0][1], 2);
}

// Another copy of the game sends its kills to the newcomer as soon as it knows of it, and never says so: what the
// master passed on would be counted twice there.
TEST_F(Hosting, PassesNothingOnFromAPeerThatHasNotShownItIsOfThisVersion) {
    net.host_game_with(2);
    net.deliver(2, record_of(2, CONNECT_GONE));
    net.deliver(2, packet_about(2, NETPKT_JOIN_REQUEST, 1));
    ASSERT_TRUE(net.wait_until([] { return !Network_send_objects; }));
    ASSERT_EQ(network_newcomer_to_forward(), std::optional<int>(2));
    const Bytes kill = Bytes{NETMSG_KILL, 1}.u16(Players[0].object_num).u8(255);
    for (int report = 0; report < 4; ++report) {
        net.take_sent(NETPKT_FRAME);
        net.deliver(1, Bytes{NETPKT_MESSAGES}.append(kill));
        EXPECT_EQ(std::ranges::count_if(net.take_sent(NETPKT_FRAME),
                                        [&](const SentPacket& packet) {
                                            return packet.to == 2 && !std::ranges::search(packet.bytes, kill).empty();
                                        }),
                  0);
        net.wait(500);
    }
    EXPECT_EQ(kill_matrix[0][1], 4);
}

// A newcomer whose objects did not arrive whole asks again before a frame of its own, and gets a second transfer. A
// peer that already said it sends to the newcomer goes on doing so, and its kills must not reach the newcomer twice.
TEST_F(Hosting, PassesNothingOnTwiceAfterASecondTransfer) {
    net.host_game_with(1);
    const auto request = [] { return encode_sequence_packet(packet_about(5, NETPKT_JOIN_REQUEST, 1)); };
    net.deliver(5, request());
    ASSERT_TRUE(net.wait_until([] { return !Network_send_objects; }));
    net.deliver(1, record_of(1, CONNECT_PLAYING));
    net.take_sent(NETPKT_OBJECTS);
    const int messages = HUD_nmessages;
    net.deliver(5, request());
    ASSERT_TRUE(net.wait_until([] { return !Network_send_objects; }));
    ASSERT_GT(net.take_sent(NETPKT_OBJECTS).size(), 0u) << "a second transfer";
    EXPECT_LE(HUD_nmessages, messages) << "nobody came back";
    ASSERT_EQ(network_newcomer_to_forward(), std::optional<int>(2));

    const Bytes kill = Bytes{NETMSG_KILL, 1}.u16(Players[0].object_num).u8(255);
    net.take_sent(NETPKT_FRAME);
    net.deliver(1, Bytes{NETPKT_MESSAGES}.append(kill));
    EXPECT_EQ(std::ranges::count_if(net.take_sent(NETPKT_FRAME),
                                    [&](const SentPacket& packet) {
                                        return packet.to == 5 && !std::ranges::search(packet.bytes, kill).empty();
                                    }),
              0);
}

TEST_F(Hosting, MorphingRobotIsTransferredWhole) {
    net.host_game_with(1);
    morph_start(Objects[create_robot(0, 3, compute_segment_center(Segments[3]))]);
    network_welcome_player(packet_about(5, NETPKT_JOIN_REQUEST, 1));
    while (Network_send_objects)
        network_send_objects();

    std::vector<object> robots;
    for (const SentPacket& packet : net.take_sent(NETPKT_OBJECTS))
        if (packet.bytes.size() > OBJECT_IMAGE_SIZE)
            robots.push_back(unpack_object(std::span(packet.bytes).last<OBJECT_IMAGE_SIZE>()));
    std::erase_if(robots, [](const object& obj) { return obj.type != OBJECT_TYPE_ROBOT; });
    ASSERT_EQ(robots.size(), 1u);
    EXPECT_EQ(robots[0].control_type, CONTROL_TYPE_AI);
    EXPECT_EQ(robots[0].render_type, RENDER_TYPE_POLYGON_MODEL);
}

TEST_F(Hosting, LevelEndWaitsForTheLivingAndHearsOfASecretExit) {
    net.host_game_with(2);
    std::optional<bool> secret;
    local_player().connected = CONNECT_ESCAPED;
    Fuelcen_seconds_left = 30;
    net.call([&] { secret = network_endlevel(), Function_mode = FUNCTION_MODE_GAME; });
    net.deliver(1, endlevel_info{NETPKT_ENDLEVEL, 1, CONNECT_PLAYING, {4}, 4, 0, 21});
    net.deliver(1, record_of(1, 7));
    net.screenshot("level_end");
    EXPECT_TRUE(screen_shows("PEER1 is still in the mine\nTime left: 21"));
    EXPECT_EQ(kill_matrix[1][0], 4);

    net.type_keys({KEY_ESC, KEY_ENTER});
    net.deliver(1, record_of(1, CONNECT_IN_TUNNEL));
    net.wait(10'100);
    EXPECT_EQ(Players[2].connected, CONNECT_GONE);
    EXPECT_TRUE(screen_shows(txt(TXT_MINE_EXPLODED)));
    EXPECT_EQ(net.take_sent(NETPKT_ENDLEVEL).back().bytes[1], 2);
    EXPECT_FALSE(secret);
    net.deliver(1, record_of(1, CONNECT_SECRET_EXIT));
    EXPECT_EQ(secret, true);
}

TEST(Dumps, OnlyTheMastersOwnEndsTheGameAndOnlyOnce) {
    ScriptedNetwork net;
    net.ask_to_join(game_of({1, 2}));
    net.send_sync(game_of({1, 2, 0}));
    ASSERT_TRUE(net.is_flying());
    local_player().kills = 2;
    net.deliver(2, packet_about(2, NETPKT_DUMP));
    net.deliver(STRANGER, packet_about(1, NETPKT_DUMP));
    EXPECT_TRUE(net.is_flying());

    net.deliver(1, packet_about(1, NETPKT_DUMP));
    EXPECT_TRUE(screen_shows("You have been kicked from the game!"));
    net.post(1, encode_sequence_packet(packet_about(1, NETPKT_DUMP)));
    net.type(KEY_ENTER);
    EXPECT_TRUE(net.call_finished());
    EXPECT_EQ(multi_kills_stat, 2);
}

// Which of its own reports the master must pass on to the newcomer follows from the moment this machine says so, and
// whether the others may send it copies of a notice, from its saying so at all. A peer hears it only once it has been
// heard playing this level: one still at the last level's end would take it for news of this player.
TEST(Joining, TellsTheOthersOfItsVersionOnceEachIsHeardPlayingTheLevel) {
    ScriptedNetwork net;
    net.ask_to_join(game_of({1, 2}));
    net.send_sync(game_of({1, 2, 0}));
    ASSERT_TRUE(net.is_flying());
    const auto records = [&] {
        std::vector<std::pair<int, Bytes>> sent;
        for (const SentPacket& packet : net.take_sent(NETPKT_ENDLEVEL))
            sent.emplace_back(packet.to, Bytes(packet.bytes.begin(), packet.bytes.begin() + 3));
        std::ranges::sort(sent);
        return sent;
    };
    // Twice, since until one arrives the master passes on this machine's kills to a newcomer that gets them from here.
    const auto to = [](std::vector<int> machines) {
        std::vector<std::pair<int, Bytes>> sent;
        for (const int machine : machines)
            sent.insert(sent.end(), 2, {machine, {NETPKT_ENDLEVEL, 2, CONNECT_PLAYING}});
        return sent;
    };
    EXPECT_TRUE(records().empty()) << "nobody has been heard playing the level yet";
    FramePacket last_level = frame_of(1);
    last_level.frame.level_num = 2;
    net.deliver(2, last_level);
    net.deliver(2, record_of(1, CONNECT_ESCAPED));
    EXPECT_TRUE(records().empty());
    net.deliver(1, frame_of(0));
    EXPECT_EQ(records(), to({1})) << "that this machine is of this version";
    net.deliver(1, frame_of(0));
    EXPECT_TRUE(records().empty());

    net.deliver(2, record_of(1, CONNECT_PLAYING));
    EXPECT_TRUE(records().empty()) << "machine 2 shows itself, but has not been heard playing";
    net.deliver(2, frame_of(1));
    EXPECT_EQ(records(), to({2})) << "again, to one that showed itself while this machine was not yet listening";
    net.deliver(2, record_of(1, CONNECT_PLAYING));
    EXPECT_TRUE(records().empty());
    net.deliver(1, packet_about(5, NETPKT_NEW_PLAYER, 3));
    EXPECT_EQ(records(), to({1, 2}));
    net.deliver(5, record_of(3, CONNECT_PLAYING));
    EXPECT_TRUE(records().empty());
    net.deliver(5, frame_of(3));
    EXPECT_EQ(records(), to({5})) << "the newcomer, once it is heard playing";
    net.deliver(1, packet_about(5, NETPKT_NEW_PLAYER, 3));
    EXPECT_EQ(records(), to({1})) << "a copy of the notice, which the master sends until it hears that";

    net.deliver(2, record_of(1, CONNECT_GONE));
    EXPECT_TRUE(records().empty());
    net.deliver(2, frame_of(1));
    EXPECT_EQ(Players[1].connected, CONNECT_PLAYING);
    EXPECT_EQ(records(), to({1, 2, 5}));
    // Any copy of the game sends a record of a player still playing during the countdown, and others from the
    // level's end: neither shows this version.
    endlevel_info counting_down = record_of(1, CONNECT_PLAYING);
    counting_down.seconds_left = 30;
    for (const endlevel_info& record :
         {counting_down, record_of(1, CONNECT_DIED_IN_MINE), record_of(1, CONNECT_ESCAPED)})
        net.deliver(2, record);
    EXPECT_TRUE(records().empty());
    net.deliver(2, record_of(1, CONNECT_PLAYING));
    EXPECT_EQ(records(), to({2})) << "to one back in the game, which may have started afresh";
}

// Machines 1 and 2 play players 0 and 1, and this machine player 2. Machine 2 may have counted the master gone before
// this machine does, and let somebody in: its notice of a new player is taken, but only for a slot that is free, so
// that it evicts nobody, keeps to Max Players and names no machine already in the game.
struct StandInMaster : testing::TestWithParam<bool> {
    ScriptedNetwork net;

    // Each of these machines sends a frame as that player every half second meanwhile.
    void play_for(int milliseconds, std::initializer_list<std::pair<int, int>> talkers) {
        for (; milliseconds > 0; milliseconds -= 500) {
            for (const auto& [number, player_num] : talkers)
                net.deliver(number, frame_of(player_num));
            net.wait(500);
        }
    }
};

sequence_packet notice_of(int number, const char* callsign, int slot) {
    sequence_packet notice = packet_about(number, NETPKT_NEW_PLAYER, slot);
    copy_text(notice.player.callsign, callsign);
    return notice;
}

TEST_P(StandInMaster, NoticeIsTakenOnlyForAFreeSlot) {
    Network_extras = GetParam();
    net.ask_to_join(game_of({1, 2}));
    net.send_sync(game_of({1, 2, 0}));
    ASSERT_TRUE(net.is_flying());
    struct Case {
        int from, number, slot;
    };
    for (const auto [from, number, slot] :
         {Case{2, 2, 3}, {2, 0, 3}, {2, 6, 0}, {2, 6, 1}, {2, 6, 2}, {2, 6, 4}, {STRANGER, 6, 3}}) {
        net.deliver(from, packet_about(number, NETPKT_NEW_PLAYER, slot));
        EXPECT_EQ(N_players, 3) << number << " in slot " << slot;
    }
    for (const auto& [slot, number] : {std::pair{0, 1}, {1, 2}, {2, 0}}) {
        EXPECT_STREQ(Players[slot].name, machine(number).callsign);
        EXPECT_EQ(Netgame.players[slot].node, machine(number).node);
        EXPECT_EQ(Players[slot].connected, CONNECT_PLAYING);
    }

    net.deliver(2, packet_about(5, NETPKT_NEW_PLAYER, 3));
    EXPECT_EQ(N_players, 4);
    EXPECT_STREQ(Players[3].name, machine(5).callsign);
    EXPECT_EQ(Players[3].connected, CONNECT_PLAYING);

    // A copy leaves what the newcomer has done since alone, and nobody else takes its place while it plays.
    Players[3].kills = 2;
    net.deliver(1, packet_about(5, NETPKT_NEW_PLAYER, 3));
    net.deliver(1, packet_about(7, NETPKT_NEW_PLAYER, 3));
    EXPECT_EQ(Players[3].kills, 2);
    EXPECT_STREQ(Players[3].name, machine(5).callsign);
    MaxNumNetPlayers = 4;
    net.deliver(2, packet_about(6, NETPKT_NEW_PLAYER, 4));
    EXPECT_EQ(N_players, 4);

    net.deliver(5, record_of(3, CONNECT_GONE));
    net.deliver(2, packet_about(6, NETPKT_NEW_PLAYER, 3));
    EXPECT_STREQ(Players[3].name, machine(6).callsign);
    EXPECT_EQ(Players[3].connected, CONNECT_PLAYING);
    EXPECT_EQ(Players[3].kills, 0);
    EXPECT_EQ(N_players, 4);

    // Machine 6 falls silent, and machine 2 counts it gone a little sooner than this machine does: its notice of
    // machine 7 in that slot is taken once the slot is free here too.
    net.deliver(6, frame_of(3));
    for (int half_seconds = 0; half_seconds < 24; ++half_seconds) {
        if (half_seconds == 16) {
            net.deliver(2, packet_about(7, NETPKT_NEW_PLAYER, 3));
            EXPECT_STREQ(Players[3].name, machine(6).callsign);
        }
        net.deliver(1, frame_of(0));
        net.deliver(2, frame_of(1));
        net.wait(500);
    }
    EXPECT_STREQ(Players[3].name, machine(7).callsign);
    EXPECT_EQ(Players[3].connected, CONNECT_PLAYING);

    // Machine 2 leaves, and comes back under another callsign in a new slot, from which it speaks for itself.
    net.deliver(2, record_of(1, CONNECT_GONE));
    MaxNumNetPlayers = 5;
    sequence_packet again = packet_about(2, NETPKT_NEW_PLAYER, 4);
    copy_text(again.player.callsign, "AGAIN");
    net.deliver(1, again);
    ASSERT_EQ(N_players, 5);
    net.deliver(2, record_of(4, CONNECT_GONE));
    EXPECT_EQ(Players[4].connected, CONNECT_GONE);
}

// Machines 2 and 3 crash and come back under other callsigns before this machine counts their old players gone: the
// master gives machine 2 a new slot, and machine 3 the slot of a player who has left. Each notice waits until the old
// player counts gone here, and the newcomer's frames meanwhile are no sign that this machine has lost track of the
// game. A machine whose player is still heard gets no second slot.
TEST_P(StandInMaster, MachineBackUnderAnotherCallsignIsTakenOnceItsOldPlayerIsGone) {
    Network_extras = GetParam();
    net.ask_to_join(game_of({1, 2, 3, 4}));
    net.send_sync(game_of({1, 2, 3, 4, 0}));
    ASSERT_TRUE(net.is_flying());
    net.deliver(4, record_of(3, CONNECT_GONE));

    net.deliver(1, notice_of(2, "AGAIN", 5));
    play_for(12000, {{1, 0}, {2, 1}, {3, 2}});
    EXPECT_EQ(N_players, 5);
    EXPECT_EQ(Players[1].connected, CONNECT_PLAYING);

    net.deliver(1, notice_of(2, "AGAIN", 5));
    net.deliver(1, notice_of(3, "ANEW", 3));
    play_for(6000, {{1, 0}, {2, 5}, {3, 3}});
    EXPECT_EQ(N_players, 5);
    EXPECT_STREQ(Players[3].name, "PEER4");
    play_for(6000, {{1, 0}, {2, 5}, {3, 3}});
    EXPECT_FALSE(screen_shows(txt(TXT_CONSISTENCY_ERROR)));
    ASSERT_TRUE(net.is_flying());
    ASSERT_EQ(N_players, 6);
    for (const auto& [slot, callsign, number] : {std::tuple{5, "AGAIN", 2}, {3, "ANEW", 3}}) {
        EXPECT_STREQ(Players[slot].name, callsign);
        EXPECT_EQ(Netgame.players[slot].node, machine(number).node);
        EXPECT_EQ(Players[slot].connected, CONNECT_PLAYING);
        net.deliver(number, frame_of(slot, 5));
        EXPECT_EQ(ship_of(slot).segnum, 5) << callsign;
    }
    EXPECT_EQ(Players[1].connected, CONNECT_GONE);
    EXPECT_EQ(Players[2].connected, CONNECT_GONE);
}

// Machines 3 and 4 fall silent together, and machine 2 counts them gone a little sooner than this machine does.
TEST_P(StandInMaster, NoticesForTwoSlotsWaitApart) {
    Network_extras = GetParam();
    net.ask_to_join(game_of({1, 2, 3, 4}));
    net.send_sync(game_of({1, 2, 3, 4, 0}));
    ASSERT_TRUE(net.is_flying());
    play_for(7000, {{1, 0}, {2, 1}});
    net.deliver(2, packet_about(5, NETPKT_NEW_PLAYER, 2));
    net.deliver(2, packet_about(6, NETPKT_NEW_PLAYER, 3));
    EXPECT_STREQ(Players[2].name, "PEER3");
    play_for(6000, {{1, 0}, {2, 1}});
    for (const auto& [slot, number] : {std::pair{2, 5}, {3, 6}}) {
        EXPECT_STREQ(Players[slot].name, machine(number).callsign);
        EXPECT_EQ(Players[slot].connected, CONNECT_PLAYING);
    }
    EXPECT_EQ(N_players, 5);
}

// A notice that waits belongs to its game: after this machine is dumped and joins the next game of the same machines,
// a player who leaves frees a slot for nobody.
TEST_P(StandInMaster, NoticeWaitingDiesWithItsGame) {
    Network_extras = GetParam();
    net.ask_to_join(game_of({1, 2}));
    net.send_sync(game_of({1, 2, 0}));
    ASSERT_TRUE(net.is_flying());
    net.deliver(2, packet_about(7, NETPKT_NEW_PLAYER, 0));
    net.deliver(1, packet_about(1, NETPKT_DUMP));
    net.type(KEY_ENTER);
    ASSERT_TRUE(net.call_finished());

    net.ask_to_join(game_of({1, 2}));
    net.send_sync(game_of({1, 2, 0}));
    ASSERT_TRUE(net.is_flying());
    net.deliver(1, record_of(0, CONNECT_GONE));
    play_for(2000, {{2, 1}});
    EXPECT_STREQ(Players[0].name, "PEER1");
    EXPECT_EQ(N_players, 3);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheExtras, StandInMaster, testing::Bool());

// The master here is machine 1, player 0, and this machine player 2. The master keeps its powers over the others until
// this machine counts it gone, after ten seconds of silence; only then does the next player have them. Nobody's record
// counts for this machine.
TEST(Joining, MastersPowersPassOnlyOnceItCountsAsGone) {
    ScriptedNetwork net;
    net.ask_to_join(game_of({1, 2, 3, 4}));
    net.send_sync(game_of({1, 2, 3, 0, 4}));
    ASSERT_TRUE(net.is_flying());
    const auto only_the_others_speak = [&](int milliseconds) {
        for (; milliseconds > 0; milliseconds -= 500) {
            for (const auto& [number, player_num] : {std::pair{2, 1}, {3, 2}, {4, 4}})
                net.deliver(number, frame_of(player_num));
            net.wait(500);
        }
    };
    net.deliver(1, frame_of(0));
    net.deliver(1, record_of(4, CONNECT_GONE));
    EXPECT_EQ(Players[4].connected, CONNECT_GONE) << "the master's word";
    net.deliver(4, frame_of(4));
    ASSERT_EQ(Players[4].connected, CONNECT_PLAYING);
    only_the_others_speak(2500);
    for (const int player_num : {4, 0, 3})
        net.deliver(2, record_of(player_num, CONNECT_GONE));
    net.deliver(1, record_of(3, CONNECT_GONE));
    EXPECT_EQ(Players[4].connected, CONNECT_PLAYING);
    EXPECT_EQ(Players[0].connected, CONNECT_PLAYING);
    EXPECT_EQ(local_player().connected, CONNECT_PLAYING);

    only_the_others_speak(8500);
    ASSERT_EQ(Players[0].connected, CONNECT_GONE);
    net.deliver(3, record_of(4, CONNECT_GONE));
    EXPECT_EQ(Players[4].connected, CONNECT_PLAYING) << "machine 3 comes after machine 2";
    net.deliver(2, record_of(4, CONNECT_GONE));
    EXPECT_EQ(Players[4].connected, CONNECT_GONE);

    // Machine 2 says that it leaves, and machine 3 is master at once.
    net.deliver(4, frame_of(4));
    ASSERT_EQ(Players[4].connected, CONNECT_PLAYING);
    net.deliver(2, record_of(1, CONNECT_GONE));
    net.deliver(3, record_of(4, CONNECT_GONE));
    EXPECT_EQ(Players[4].connected, CONNECT_GONE);
}

TEST_F(Hosting, GameGoesOnBehindTheAutomap) {
    net.host_game_with(1);
    net.press(BUTTON_A);
    net.hold(BUTTON_X, 200);
    net.release(BUTTON_A);
    net.take_sent(NETPKT_FRAME);
    net.deliver(1, frame_of(1, 5));
    net.wait(1000);
    EXPECT_TRUE(screen_shows(txt(TXT_AUTOMAP_HELP_ZOOM)));
    EXPECT_EQ(ship_of(1).segnum, 5);
    EXPECT_GT(net.take_sent(NETPKT_FRAME).size(), 5u);
}
