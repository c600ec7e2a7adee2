#include "loopback_socket.h"
#include "main/game/player.h"
#include "net/drivers/packet_driver.h"
#include "net/drivers/udp_peers.h"
#include "net/protocol/records.h"
#include "support/input.h"
#include "support/network_lab.h"
#include "support/virtual_clock.h"

#include <cstdlib>

using datagen::Bytes;

namespace {

constexpr uint16_t OWN_PORT = 31027, PEER_PORT = 40001, OTHER_PORT = 40002;
constexpr NodeAddress PEER{1, 1, 1, 1, 1, 1}, OTHER{2, 2, 2, 2, 2, 2};
constexpr size_t TYPE = 4, STATE = 5;

Bytes handshake(int type, int state, const NodeAddress& sender) {
    return Bytes{0xCF, 0x67, 0x9E, 0x71}.u8(type).u8(state).append(sender).u16_big(500).u32_big(0x01020304);
}
Bytes entry(int host, int port) { return Bytes{6, 127, 0, 0}.u8(host).u16_big(port); }
Bytes info(int state, const NodeAddress& sender) { return handshake(1, state, sender).u8(0); }
Bytes relay(int state, const NodeAddress& sender, const NodeAddress& about, int port) {
    return handshake(2, state, sender).append(about).u16_big(500).u8(1).append(entry(1, port));
}
Bytes game_data(const Bytes& packet) { return Bytes{0x9E, 0x71}.append(packet); }

Bytes next_packet() {
    Bytes packet(MAX_DATAGRAM_SIZE);
    packet.resize(ipx_get_packet_data(packet));
    return packet;
}

struct Udp : testing::Test {
    std::optional<LoopbackSocket> peer, other;

    void SetUp() override {
        REQUIRE_PRIVATE_NETWORK();
        use_virtual_clock();
        set_arguments({"-ip_baseport", "10", "-ip_myaddr", "127.0.3.4"});
        ASSERT_EQ(ipx_set_driver("ip"), 0);
        peer.emplace(PEER_PORT);
        other.emplace(OTHER_PORT);
    }

    static void deliver(const LoopbackSocket& from, const Bytes& datagram) {
        from.send(OWN_PORT, datagram);
        EXPECT_EQ(next_packet(), Bytes());
    }

    static void let_seconds_pass(int seconds) {
        for (int tenths = 0; tenths < seconds * 10; ++tenths) {
            advance_clock(100);
            next_packet();
        }
    }
};

} // namespace

TEST_F(Udp, AnswersAHandshakeWithItsTagAndOwnAddress) {
    const NodeAddress& node = ipx_get_my_local_address();
    EXPECT_EQ(node[0], 3);
    EXPECT_EQ(node[1], 4);
    deliver(*peer, handshake(1, 1, PEER).u8(2).append(Bytes{4, 9, 9, 9, 9}).append(entry(7, 7)));
    EXPECT_EQ(peer->receive()->bytes, handshake(1, 2, node).u8(1).append(Bytes{6, 127, 0, 3, 4}).u16_big(OWN_PORT));
    EXPECT_TRUE(peer_list.find_byid(PEER)->addrs.contains({{127, 0, 0, 7}, 7}));
    let_seconds_pass(5);
    EXPECT_FALSE(peer->receive());
}

TEST_F(Udp, CarriesPacketsAndKnowsWhoSentThem) {
    deliver(*peer, info(0, PEER));
    ipx_send_internetwork_packet_data(Bytes{1, 2, 3}, null_network, PEER);
    EXPECT_EQ(peer->receive()->bytes, game_data({1, 2, 3}));
    ipx_send_internetwork_packet_data(Bytes(8193), null_network, PEER);
    EXPECT_FALSE(peer->receive());

    for (const Bytes& useless : {Bytes{0x9E}, Bytes(20, 1), game_data(Bytes(4)), game_data(Bytes(575))})
        deliver(*peer, useless);
    for (const LoopbackSocket* sender : {&*peer, &*other}) {
        sender->send(OWN_PORT, game_data(Bytes(541, 5)));
        EXPECT_EQ(next_packet(), Bytes(541, 5));
        EXPECT_EQ(ipx_last_packet_came_from(PEER), sender == &*peer);
        EXPECT_FALSE(ipx_last_packet_came_from(null_addr));
    }

    // No route leads to the broadcast address here, but the game's players still get their copies.
    Netgame.players[3] = {.callsign = "", .network = {}, .node = PEER, .socket = 0, .connected = 1, .version = 0};
    ipx_send_broadcast_packet_data(Bytes{4, 5});
    EXPECT_EQ(peer->receive()->bytes, game_data({4, 5}));
}

TEST_F(Udp, GivesUpAHandshakeAfterElevenSends) {
    ip_handshake& greeting = peer_list.find_or_add_by_addr({{127, 0, 0, 1}, PEER_PORT}).info_handshake();
    greeting.setstate(HANDSHAKE_PENDING);
    let_seconds_pass(33);
    EXPECT_EQ(greeting.state, HANDSHAKE_PENDING);
    let_seconds_pass(15);
    EXPECT_EQ(greeting.state, HANDSHAKE_FAILED);
    int sends = 0;
    while (peer->receive())
        ++sends;
    EXPECT_EQ(sends, 11);
}

TEST_F(Udp, DropsBrokenHandshakesAndBoundsAddressLists) {
    const Bytes whole = handshake(1, 1, PEER).u8(1).append(entry(1, 1));
    for (size_t length = 0; length < whole.size(); ++length)
        deliver(*peer, Bytes(whole.begin(), whole.begin() + length));
    deliver(*peer, handshake(3, 1, PEER).u8(0));
    deliver(*peer, relay(1, PEER, OTHER, OTHER_PORT));
    EXPECT_FALSE(peer_list.find_byid(PEER) || peer_list.find_byid(OTHER));

    for (const int first_port : {100, 200}) {
        Bytes crowded = handshake(1, 0, PEER).u8(78);
        for (int port = first_port; port < first_port + 78; ++port)
            crowded.append(entry(1, port));
        deliver(*peer, crowded);
    }
    const ip_peer& known = *peer_list.find_byid(PEER);
    EXPECT_EQ(known.addrs.entries().size(), 78u);
    EXPECT_FALSE(known.good_address);
    EXPECT_LE(encode_handshake(make_relay_handshake(known, HANDSHAKE_PENDING)).size(), MAX_DATAGRAM_SIZE);
}

TEST_F(Udp, ReachesAThirdMachineWhenAskedAndThenSaysSo) {
    deliver(*peer, info(0, PEER));
    deliver(*peer, relay(1, PEER, OTHER, OTHER_PORT));
    EXPECT_FALSE(peer->receive());
    EXPECT_EQ(other->receive()->bytes[STATE], 1);
    deliver(*other, info(2, OTHER));

    deliver(*peer, relay(1, PEER, OTHER, OTHER_PORT));
    const Bytes answer = peer->receive()->bytes;
    EXPECT_EQ(answer[TYPE], 2);
    EXPECT_EQ(answer[STATE], 0x40);
    EXPECT_EQ(Bytes(answer.begin() + 18, answer.end()),
              Bytes().append(OTHER).u16_big(500).u8(1).append(entry(1, OTHER_PORT)));
}

TEST_F(Udp, AdmitsAJoinerOnceBothSidesHaveReachedEachOther) {
    EXPECT_FALSE(ipx_check_ready_to_join({}, PEER));
    deliver(*peer, info(0, PEER));
    deliver(*other, info(0, OTHER));
    EXPECT_TRUE(ipx_check_ready_to_join({}, PEER));

    Netgame.players[1].node = OTHER;
    Netgame.players[1].connected = CONNECT_PLAYING;
    EXPECT_FALSE(ipx_check_ready_to_join({}, PEER));
    let_seconds_pass(2);
    EXPECT_EQ(peer->receive()->bytes[TYPE], 2);
    EXPECT_EQ(other->receive()->bytes[TYPE], 2);
    deliver(*peer, relay(0x40, PEER, OTHER, OTHER_PORT));
    EXPECT_FALSE(ipx_check_ready_to_join({}, PEER));
    deliver(*other, relay(0x40, OTHER, PEER, PEER_PORT));
    EXPECT_TRUE(ipx_check_ready_to_join({}, PEER));
}

TEST_F(Udp, IntroducesAJoinerAgainAfterGivingUp) {
    deliver(*peer, info(0, PEER));
    deliver(*other, info(0, OTHER));
    Netgame.players[1].node = OTHER;
    Netgame.players[1].connected = CONNECT_PLAYING;
    EXPECT_FALSE(ipx_check_ready_to_join({}, PEER));
    let_seconds_pass(48); // eleven sends, three seconds apart, and then the introductions are given up
    for (const LoopbackSocket* socket : {&*peer, &*other}) {
        int sends = 0;
        while (socket->receive())
            ++sends;
        EXPECT_EQ(sends, 11);
    }

    EXPECT_FALSE(ipx_check_ready_to_join({}, PEER)); // the joiner's next request
    let_seconds_pass(2);
    for (const LoopbackSocket* socket : {&*peer, &*other}) {
        const std::optional<Datagram> sent = socket->receive();
        ASSERT_TRUE(sent) << "not introduced again";
        EXPECT_EQ(sent->bytes[TYPE], 2);
    }
    deliver(*peer, relay(0x40, PEER, OTHER, OTHER_PORT));
    deliver(*other, relay(0x40, OTHER, PEER, PEER_PORT));
    EXPECT_TRUE(ipx_check_ready_to_join({}, PEER));
}

TEST_F(Udp, ReadsPortsAndReportsATakenOne) {
    for (const auto& [text, port] :
         {std::pair{"127.0.0.9", 1000}, {"127.0.0.9:80", 80}, {"127.0.0.9:+2", 1002}, {"127.0.0.9:-1", 999}})
        EXPECT_EQ(arch_ip_queryhost(text, 1000), (ip_addr{{127, 0, 0, 9}, uint16_t(port)}));

    testing::internal::CaptureStdout();
    EXPECT_EQ(ipx_change_default_socket(DEFAULT_SOCKET + PEER_PORT - OWN_PORT), -3);
    ipx_close();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "IPX_ip: bind() to UDP port 40001 failed: Address already in use\nIPX_ip: close w/o open\n");
}

// Both ends of the cable lie inside the private network.
TEST_F(Udp, ListsItsInterfacesAndDropsItsOwnBroadcast) {
    if (std::system("PATH=$PATH:/usr/sbin:/sbin; ip link add near type veth peer name far && ip link set far up && "
                    "ip address add 192.0.2.5/24 dev near && ip link set near up && ip route add default dev near") !=
        0)
        GTEST_SKIP() << "No virtual cable can be made here";
    set_arguments({});
    for (int tries = 0; tries < 500 && (ipx_set_driver("ip"), ip_my_addrs.entries().empty()); ++tries)
        usleep(10'000); // the link takes a moment to come up
    EXPECT_TRUE(ip_my_addrs.contains({{192, 0, 2, 5}, 31017}));
    EXPECT_EQ(ip_my_addrs.entries().size(), 1u);

    ipx_send_broadcast_packet_data(Bytes(24, 36));
    EXPECT_TRUE(arch_ip_PacketReady());
    EXPECT_EQ(next_packet(), Bytes());
}
