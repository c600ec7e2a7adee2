#include "core/random.h"
#include "loopback_socket.h"
#include "main/game/player.h"
#include "net/drivers/packet_driver.h"
#include "net/drivers/udp_peers.h"
#include "net/protocol/records.h"
#include "support/input.h"
#include "support/network_lab.h"
#include "support/virtual_clock.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

using datagen::Bytes;

namespace {

constexpr uint16_t OWN_PORT = 31027, PEER_PORT = 40001, OTHER_PORT = 40002, STRANGER_PORT = 40003;
constexpr uint8_t STRANGER_HOST = 77; // 127.0.0.77
constexpr NodeAddress PEER{1, 1, 1, 1, 1, 1}, OTHER{2, 2, 2, 2, 2, 2}, STRANGER{7, 7, 7, 7, 7, 7};
constexpr size_t TYPE = 4, STATE = 5, TAG = 14;
constexpr uint32_t SOME_TAG = 0x01020304;

Bytes handshake(int type, int state, const NodeAddress& sender, uint32_t tag = SOME_TAG) {
    return Bytes{0xCF, 0x67, 0x9E, 0x71}.u8(type).u8(state).append(sender).u16_big(500).u32_big(tag);
}
Bytes entry(int host, int port) { return Bytes{6, 127, 0, 0}.u8(host).u16_big(port); }
Bytes info(int state, const NodeAddress& sender, uint32_t tag = SOME_TAG) {
    return handshake(1, state, sender, tag).u8(0);
}
uint32_t tag_of(const Bytes& handshake) {
    uint32_t tag = 0;
    for (size_t i = TAG; i < TAG + 4; ++i)
        tag = tag << 8 | handshake[i];
    return tag;
}
bool is_handshake(const Bytes& datagram) { return datagram.size() > TAG + 4 && datagram[0] == 0xCF; }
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
        // A test of its own starts with no game, also when the tests share a process.
        Netgame = {};
        Players = {};
        Player_num = 0;
        Netgame.numplayers = N_players = MAX_NET_PLAYERS; // the players that a test names are in the game
        peer.emplace(PEER_PORT);
        other.emplace(OTHER_PORT);
    }

    static void deliver(const LoopbackSocket& from, const Bytes& datagram) {
        from.send(OWN_PORT, datagram);
        EXPECT_EQ(next_packet(), Bytes());
    }

    // The peer's first words, and its answer if the driver asks it to show that it is there.
    static void meet(const LoopbackSocket& socket, const NodeAddress& id) {
        deliver(socket, info(0, id));
        while (const std::optional<Datagram> sent = socket.receive())
            if (is_handshake(sent->bytes) && sent->bytes[STATE] & 1)
                deliver(socket, info(2, id, tag_of(sent->bytes)));
    }

    static std::vector<Bytes> drain(const LoopbackSocket& socket) {
        std::vector<Bytes> received;
        while (const std::optional<Datagram> sent = socket.receive())
            received.push_back(sent->bytes);
        return received;
    }

    // A join request, after which the game asks whether the joiner may come in.
    static bool asks_to_join(const LoopbackSocket& socket) {
        socket.send(OWN_PORT, game_data(Bytes(30, 71)));
        next_packet();
        const bool ready = ipx_check_ready_to_join({}, PEER);
        next_packet();
        return ready;
    }

    // Answers whatever asks it to.
    static void answer_all(const LoopbackSocket& socket, const NodeAddress& id) {
        next_packet();
        while (const std::optional<Datagram> sent = socket.receive())
            if (is_handshake(sent->bytes) && sent->bytes[STATE] & 1)
                deliver(socket, info(2, id, tag_of(sent->bytes)));
    }

    // PEER asks to join a few times, two seconds apart, while PEER and OTHER answer the master's relays about each
    // other. Returns whether it was let in.
    bool is_admitted_once_relays_are_answered() {
        bool admitted = false;
        for (int request = 0; request < 5 && !admitted; ++request) {
            admitted = asks_to_join(*peer);
            let_seconds_pass(2);
            for (const auto& [socket, id, about, port] :
                 {std::tuple{&*peer, PEER, OTHER, OTHER_PORT}, {&*other, OTHER, PEER, PEER_PORT}})
                for (const Bytes& sent : drain(*socket))
                    if (sent[TYPE] == 2 && sent[STATE] == 1 &&
                        std::equal(about.begin(), about.end(), sent.begin() + 18))
                        deliver(*socket, relay(0x40, id, about, port));
        }
        return admitted;
    }

    static void play(int slot, const NodeAddress& id) {
        Netgame.players[slot].node = id;
        Netgame.players[slot].connected = Players[slot].connected = CONNECT_PLAYING;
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
    EXPECT_FALSE(peer_list.find_byid(PEER)) << "believed before it answered";
    peer->send(OWN_PORT, game_data(Bytes(30, 7)));
    next_packet();
    answer_all(*peer, PEER);
    EXPECT_TRUE(peer_list.find_byid(PEER)->addrs.contains({{127, 0, 0, 7}, 7}));
    let_seconds_pass(5);
    EXPECT_FALSE(peer->receive());
}

TEST_F(Udp, CarriesPacketsAndKnowsWhoSentThem) {
    meet(*peer, PEER);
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
    const std::vector<Bytes> asked = drain(*peer);
    ASSERT_EQ(asked.size(), 1u); // the second came within the second
    deliver(*peer, info(2, PEER, tag_of(asked[0])));

    const ip_peer& known = *peer_list.find_byid(PEER);
    EXPECT_EQ(known.addrs.entries().size(), 78u);
    EXPECT_EQ(known.good_address, (ip_addr{{127, 0, 0, 1}, PEER_PORT}));
    const ip_identity told = known.introduction();
    EXPECT_EQ(told.addrs.entries().size(), ip_addr_list::CAPACITY);
    EXPECT_EQ(told.addrs.entries().front(), known.good_address);
}

TEST_F(Udp, ReachesAThirdMachineWhenAPlayerAsksAndThenSaysSo) {
    meet(*peer, PEER);
    play(0, PEER);
    deliver(*peer, relay(1, PEER, OTHER, OTHER_PORT));
    EXPECT_FALSE(peer->receive());
    const Bytes greeting = other->receive()->bytes;
    EXPECT_EQ(greeting[STATE], 1);
    deliver(*other, info(2, OTHER, tag_of(greeting)));
    EXPECT_FALSE(other->receive()) << "an answer is asked to answer";

    deliver(*peer, relay(1, PEER, OTHER, OTHER_PORT));
    const Bytes answer = peer->receive()->bytes;
    EXPECT_EQ(answer[TYPE], 2);
    EXPECT_EQ(answer[STATE], 0x40);
    EXPECT_EQ(Bytes(answer.begin() + 18, answer.end()),
              Bytes().append(OTHER).u16_big(500).u8(1).append(entry(1, OTHER_PORT)));
}

TEST_F(Udp, AdmitsAJoinerOnceBothSidesHaveReachedEachOther) {
    deliver(*peer, info(1, PEER));
    EXPECT_EQ(peer->receive()->bytes[STATE], 2);
    EXPECT_FALSE(asks_to_join(*peer)) << "its address has not answered";
    const Bytes asked = peer->receive()->bytes;
    EXPECT_EQ(asked[STATE], 1);
    deliver(*peer, info(2, PEER, tag_of(asked)));
    EXPECT_TRUE(asks_to_join(*peer));

    meet(*other, OTHER);
    Netgame.numplayers = 1;
    Netgame.players[6].node = OTHER; // left over, past the game's players
    Netgame.players[6].connected = CONNECT_PLAYING;
    EXPECT_TRUE(asks_to_join(*peer)) << "introduced to a slot that is not in the game";
    Netgame.players[1] = std::exchange(Netgame.players[6], {});
    Netgame.numplayers = 2;
    const LoopbackSocket stranger(STRANGER_PORT, STRANGER_HOST);
    EXPECT_FALSE(asks_to_join(stranger));
    let_seconds_pass(2);
    EXPECT_FALSE(peer->receive() || other->receive()) << "introduced at a stranger's request";

    EXPECT_FALSE(asks_to_join(*peer));
    let_seconds_pass(2);
    EXPECT_EQ(peer->receive()->bytes[TYPE], 2);
    EXPECT_EQ(other->receive()->bytes[TYPE], 2);
    deliver(*peer, relay(0x40, PEER, OTHER, OTHER_PORT));
    EXPECT_FALSE(asks_to_join(*peer));
    deliver(stranger, relay(0x40, OTHER, PEER, PEER_PORT));
    EXPECT_FALSE(asks_to_join(*peer)) << "taken from another address";
    deliver(*other, relay(0x40, OTHER, PEER, PEER_PORT));
    EXPECT_TRUE(asks_to_join(*peer));
}

TEST_F(Udp, IntroducesAJoinerAgainAfterGivingUp) {
    meet(*peer, PEER);
    meet(*other, OTHER);
    Netgame.players[1].node = OTHER;
    Netgame.players[1].connected = CONNECT_PLAYING;
    Netgame.numplayers = 2;
    EXPECT_FALSE(asks_to_join(*peer));
    let_seconds_pass(48); // eleven sends, three seconds apart, and then the introductions are given up
    for (const LoopbackSocket* socket : {&*peer, &*other}) {
        int sends = 0;
        while (socket->receive())
            ++sends;
        EXPECT_EQ(sends, 11);
    }

    EXPECT_FALSE(asks_to_join(*peer)); // the joiner's next request
    let_seconds_pass(2);
    for (const LoopbackSocket* socket : {&*peer, &*other}) {
        const std::optional<Datagram> sent = socket->receive();
        ASSERT_TRUE(sent) << "not introduced again";
        EXPECT_EQ(sent->bytes[TYPE], 2);
    }
    deliver(*peer, relay(0x40, PEER, OTHER, OTHER_PORT));
    deliver(*other, relay(0x40, OTHER, PEER, PEER_PORT));
    EXPECT_TRUE(asks_to_join(*peer));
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

// A stranger who answered from its own address under a player's id used to take over that player's packets. The player
// goes on being heard where it plays, so it stays there.
TEST_F(Udp, AStrangerWhoClaimsAPeersIdGetsNoneOfItsPackets) {
    meet(*peer, PEER);
    const LoopbackSocket stranger(STRANGER_PORT, STRANGER_HOST);
    for (int second = 0; second < 15; ++second) {
        for (const int state : {0, 1, 2})
            deliver(stranger, info(state, PEER));
        stranger.send(OWN_PORT, game_data(Bytes(30, 7)));
        EXPECT_EQ(next_packet(), Bytes(30, 7));
        EXPECT_FALSE(ipx_last_packet_came_from(PEER));
        answer_all(stranger, PEER);

        peer->send(OWN_PORT, game_data(Bytes(30, 8)));
        EXPECT_EQ(next_packet(), Bytes(30, 8));
        EXPECT_TRUE(ipx_last_packet_came_from(PEER));
        ipx_send_internetwork_packet_data(Bytes{1, 2, 3}, null_network, PEER);
        const std::optional<Datagram> sent = peer->receive();
        ASSERT_TRUE(sent) << "the packet went elsewhere after " << second << " s";
        EXPECT_EQ(sent->bytes, game_data({1, 2, 3}));
        let_seconds_pass(1);
    }
    EXPECT_FALSE(peer->receive());
}

TEST_F(Udp, TakesIntroductionsOnlyFromTheMasterWhereItPlays) {
    const LoopbackSocket stranger(STRANGER_PORT, STRANGER_HOST);
    meet(*peer, PEER);
    meet(stranger, STRANGER);
    Netgame.numplayers = 2;
    play(0, PEER);
    play(1, STRANGER);
    const auto greeted = [&] {
        let_seconds_pass(2);
        return !drain(*other).empty();
    };

    for (const auto& [sender, introduction] :
         {std::pair{&stranger, relay(1, STRANGER, OTHER, OTHER_PORT)}, // from a player who is not the master
          {&stranger, relay(1, PEER, OTHER, OTHER_PORT)}})             // in the master's name, from elsewhere
        deliver(*sender, introduction);
    EXPECT_FALSE(greeted());
    EXPECT_FALSE(peer_list.find_byid(OTHER));
    EXPECT_TRUE(drain(*peer).empty());
    EXPECT_TRUE(drain(stranger).empty());

    Netgame.numplayers = 1;
    Netgame.players[0].connected = Players[0].connected = CONNECT_GONE;
    deliver(stranger, relay(1, STRANGER, OTHER, OTHER_PORT));
    EXPECT_FALSE(greeted()) << "introduced by a slot left over past the game's players";

    // Where the master has left, the next player stands in for it once this machine has counted the master out, which a
    // player does in its own list before the game's record.
    Netgame.numplayers = 2;
    Netgame.players[0].connected = CONNECT_PLAYING;
    Players[0].connected = CONNECT_GONE;
    deliver(stranger, relay(1, STRANGER, OTHER, OTHER_PORT));
    EXPECT_TRUE(greeted());
}

// A master that asks again and again to reach a machine that never answers gets it greeted eleven times, and again
// only after the greetings have been given up and have rested for ten seconds; a joiner that it never announces is
// forgotten.
TEST_F(Udp, RepeatedIntroductionsGreetAtAPaceAndAreForgotten) {
    meet(*peer, PEER);
    play(0, PEER);
    for (int second = 0; second < 99; ++second) {
        if (second % 3 == 0)
            deliver(*peer, relay(1, PEER, OTHER, OTHER_PORT));
        let_seconds_pass(1);
    }
    let_seconds_pass(50);
    // Eleven sends four seconds apart, given up at 45 s, a rest until 55 s, and eleven more from the introduction at 57
    // s.
    EXPECT_EQ(drain(*other).size(), 22u);
    EXPECT_TRUE(drain(*peer).empty());
    meet(*peer, PEER); // any handshake
    EXPECT_FALSE(peer_list.find_byid(OTHER));
}

// A joiner whose first greetings were all lost used to be greeted never again, since the master's introductions kept
// it from being forgotten.
TEST_F(Udp, AJoinerOutOfReachAtFirstIsReachedLater) {
    meet(*peer, PEER);
    play(0, PEER);
    std::optional<int> reached_at;
    for (int second = 0; second < 90 && !reached_at; ++second) {
        if (second % 3 == 0) {
            deliver(*peer, relay(1, PEER, OTHER, OTHER_PORT));
            for (const Bytes& sent : drain(*peer))
                if (sent[TYPE] == 2 && sent[STATE] == 0x40)
                    reached_at = second;
        }
        if (second < 50)
            drain(*other); // lost on the way
        else
            answer_all(*other, OTHER);
        let_seconds_pass(1);
    }
    ASSERT_TRUE(reached_at) << "never reached";
    EXPECT_LE(*reached_at, 60);
    ipx_send_internetwork_packet_data(Bytes{8}, null_network, OTHER);
    EXPECT_EQ(other->receive()->bytes, game_data({8}));
}

// A router may give a joiner an address that it does not know itself by, so that the master names others, and the
// joiner's greeting may come before the master's word of it. A joiner that has been answered greets no more; a player
// used to answer it and never reach it, and so the joiner was never let in.
TEST_F(Udp, AJoinerThatGreetsFromAnAddressNotNamedIsReachedThere) {
    meet(*peer, PEER);
    play(0, PEER);
    play(1, ipx_get_my_local_address()); // a player, whom the master tells of joiners
    const auto is_reached = [&](const NodeAddress& id, uint16_t port, bool greets_first) {
        const LoopbackSocket joiner(port, STRANGER_HOST);
        const Bytes greeting = handshake(1, 1, id, 0x55).u8(1).append(entry(1, 40009));
        bool reached = false;
        for (int second = 0; second < 15 && !reached; ++second) {
            if (second == 0 && greets_first)
                deliver(joiner, greeting);
            if (second % 3 == 0) {
                deliver(*peer, relay(1, PEER, id, 40009)); // where nothing listens
                for (const Bytes& sent : drain(*peer))
                    reached |= sent[TYPE] == 2 && sent[STATE] == 0x40;
            }
            if (second == 0 && !greets_first)
                deliver(joiner, greeting);
            next_packet();
            const std::vector<Bytes> back = drain(joiner);
            EXPECT_LE(back.size(), 1u) << "for one datagram";
            for (const Bytes& sent : back)
                if (sent[STATE] & 1)
                    deliver(joiner, info(2, id, tag_of(sent)));
            let_seconds_pass(1);
        }
        ipx_send_internetwork_packet_data(Bytes{8}, null_network, id);
        return reached && std::ranges::count(drain(joiner), game_data({8})) == 1;
    };
    EXPECT_TRUE(is_reached(OTHER, STRANGER_PORT, false)) << "greeting after the introduction";
    EXPECT_TRUE(is_reached(NodeAddress{3, 3, 3, 3, 3, 3}, STRANGER_PORT + 1, true)) << "greeting before it";
}

// A protocol machine names every interface that it has, and the master passes them all on.
TEST_F(Udp, AJoinerWithManyInterfacesIsReached) {
    meet(*peer, PEER);
    play(0, PEER);
    Bytes many = handshake(2, 1, PEER).append(OTHER).u16_big(500).u8(20);
    for (int host = 20; host < 39; ++host)
        many.append(entry(host, OTHER_PORT));
    many.append(entry(1, OTHER_PORT));
    deliver(*peer, many);
    answer_all(*other, OTHER);
    deliver(*peer, many);
    const std::optional<Datagram> answer = peer->receive();
    ASSERT_TRUE(answer) << "not reached";
    EXPECT_EQ(answer->bytes[STATE], 0x40);
    EXPECT_EQ(answer->bytes[26], 20) << "addresses named in the introduction";
    ipx_send_internetwork_packet_data(Bytes{8}, null_network, OTHER);
    EXPECT_EQ(other->receive()->bytes, game_data({8}));
}

// 3,000 infos under invented ids from one address used to leave 3,000 peers behind, each of which every game datagram
// then looked at, and to take draws from the game's generator.
TEST_F(Udp, AFloodOfInventedIdsLeavesNothingBehind) {
    meet(*peer, PEER);
    const LoopbackSocket stranger(STRANGER_PORT, STRANGER_HOST);
    const auto invented = [](uint32_t n) {
        return NodeAddress{9, 9, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    };
    kv_srand(1234);
    const int undisturbed = kv_rand();
    kv_srand(1234);
    size_t replies = 0;
    for (uint32_t n = 0; n < 3000; ++n) {
        stranger.send(OWN_PORT, info(n % 2, invented(n)));
        stranger.send(OWN_PORT, game_data(Bytes(5, 9)));
        if (n % 50 == 49) {
            while (!next_packet().empty()) {
            }
            for (const Bytes& reply : drain(stranger)) {
                EXPECT_LE(reply.size(), info(0, STRANGER).size()) << "larger than what it answers";
                ++replies;
            }
        }
    }
    EXPECT_LE(replies, 3000u);
    for (const uint32_t n : {0u, 1u, 2000u, 2998u})
        EXPECT_FALSE(peer_list.find_byid(invented(n))) << n;

    // Whatever answers under the last id is known by it alone; a claim that is not answered soon is forgotten.
    let_seconds_pass(1);
    drain(stranger);
    deliver(stranger, info(0, invented(5000)));
    const Bytes asked = stranger.receive()->bytes;
    let_seconds_pass(11);
    deliver(stranger, info(2, invented(5000), tag_of(asked)));
    EXPECT_FALSE(peer_list.find_byid(invented(5000)));
    answer_all(stranger, invented(5000));
    EXPECT_TRUE(peer_list.find_byid(invented(5000)));
    // Once it has answered, what it asks is answered with its own tag.
    let_seconds_pass(1);
    deliver(stranger, info(1, invented(5000)));
    const std::optional<Datagram> answer = stranger.receive();
    EXPECT_EQ(answer ? tag_of(answer->bytes) : 0, SOME_TAG);
    EXPECT_EQ(kv_rand(), undisturbed) << "a stranger's handshake drew from the game's generator";

    ipx_send_internetwork_packet_data(Bytes{1, 2, 3}, null_network, PEER);
    EXPECT_EQ(peer->receive()->bytes, game_data({1, 2, 3}));
    meet(*other, OTHER);
    ipx_send_internetwork_packet_data(Bytes{1, 2, 3}, null_network, OTHER);
    EXPECT_EQ(other->receive()->bytes, game_data({1, 2, 3}));
}

// A forged info used to register an id at a victim's address, and then every request that named that id put the game
// on the victim. An answer goes back where its question came from, at most about once a second, and an address that
// has yet to answer gets one datagram back for each that it sends.
TEST_F(Udp, SendsNothingToAnAddressThatNeverAnsweredButTheAnswerThatItAsked) {
    meet(*peer, PEER);
    deliver(*other, info(0, STRANGER)); // the victim's, sent by somebody else
    drain(*other);
    const LoopbackSocket asker(STRANGER_PORT, STRANGER_HOST);
    deliver(asker, info(0, OTHER));
    drain(asker);
    std::vector<Bytes> answers;
    for (int tenths = 0; tenths < 25; ++tenths) {
        asker.send(OWN_PORT, game_data(Bytes(24, 65)));
        next_packet();
        ipx_send_reply_packet_data(Bytes(480, 66), null_network, STRANGER);
        ipx_send_internetwork_packet_data(Bytes(480, 66), null_network, STRANGER);
        next_packet();
        const std::vector<Bytes> back = drain(asker);
        EXPECT_LE(back.size(), 1u) << "for one datagram";
        std::ranges::copy_if(back, std::back_inserter(answers), [](const Bytes& sent) { return !is_handshake(sent); });
        advance_clock(100);
    }
    EXPECT_TRUE(drain(*other).empty()) << "to the victim";
    EXPECT_EQ(answers, std::vector<Bytes>(3, game_data(Bytes(480, 66))));

    peer->send(OWN_PORT, game_data(Bytes(24, 65)));
    next_packet();
    ipx_send_reply_packet_data(Bytes{5}, null_network, PEER);
    EXPECT_EQ(peer->receive()->bytes, game_data({5}));
}

// A router may give a peer a new port; the peer keeps its packets by answering from there once its old one is silent.
TEST_F(Udp, APeerMovesOnlyOnceItsNewAddressHasAnsweredAndItsOldOneIsSilent) {
    meet(*peer, PEER);
    const LoopbackSocket moved(STRANGER_PORT, STRANGER_HOST);
    const auto reaches = [](const LoopbackSocket& socket) {
        ipx_send_internetwork_packet_data(Bytes{8}, null_network, PEER);
        const std::optional<Datagram> sent = socket.receive();
        return sent && sent->bytes == game_data({8});
    };

    deliver(moved, info(1, PEER, 0x77));
    EXPECT_EQ(drain(moved), std::vector<Bytes>{handshake(1, 2, ipx_get_my_local_address(), 0x77).u8(0)})
        << "one answer, there and only there, and no larger than the question";
    EXPECT_TRUE(reaches(*peer));
    moved.send(OWN_PORT, game_data(Bytes(30, 9)));
    EXPECT_EQ(next_packet(), Bytes(30, 9));
    EXPECT_FALSE(ipx_last_packet_came_from(PEER));
    next_packet();
    const Bytes asked = moved.receive()->bytes;
    EXPECT_EQ(asked[STATE], 1);
    EXPECT_NE(tag_of(asked), 0x77u);

    deliver(moved, info(2, PEER, tag_of(asked) ^ 1));
    EXPECT_TRUE(reaches(*peer));
    deliver(moved, info(2, PEER, tag_of(asked)));
    EXPECT_TRUE(reaches(*peer)) << "moved while still heard where it was";

    // It goes on from there, and the old address says nothing more: more than ten seconds later, it has moved.
    int moved_after = 0;
    for (int second = 1; second <= 12 && !moved_after; ++second) {
        let_seconds_pass(1);
        moved.send(OWN_PORT, game_data(Bytes(30, 9)));
        next_packet();
        answer_all(moved, PEER);
        if (reaches(moved))
            moved_after = second;
        else
            EXPECT_TRUE(peer->receive()) << second;
    }
    EXPECT_EQ(moved_after, 11);
    EXPECT_FALSE(peer->receive());
    moved.send(OWN_PORT, game_data(Bytes(30, 9)));
    next_packet();
    EXPECT_TRUE(ipx_last_packet_came_from(PEER));
}

// A player who comes back from elsewhere is introduced with its new address, and is reached there once it answers.
TEST_F(Udp, ANewAddressInAnIntroductionIsGreetedBeforeItIsVouchedFor) {
    meet(*peer, PEER);
    meet(*other, OTHER);
    play(0, PEER);
    const LoopbackSocket moved(STRANGER_PORT, STRANGER_HOST);
    const Bytes introduction = handshake(2, 1, PEER).append(OTHER).u16_big(500).u8(1).append(entry(77, STRANGER_PORT));

    deliver(*peer, introduction);
    EXPECT_FALSE(peer->receive()) << "vouched for before it was reached";
    const Bytes greeting = moved.receive()->bytes;
    EXPECT_EQ(other->receive()->bytes, greeting);
    ipx_send_internetwork_packet_data(Bytes{8}, null_network, OTHER);
    EXPECT_EQ(other->receive()->bytes, game_data({8})) << "dropped while in doubt";

    deliver(moved, info(2, OTHER, tag_of(greeting)));
    ipx_send_internetwork_packet_data(Bytes{8}, null_network, OTHER);
    EXPECT_EQ(other->receive()->bytes, game_data({8})) << "moved while still heard where it was";

    let_seconds_pass(11);
    drain(*other);
    drain(moved);
    deliver(moved, info(2, OTHER, tag_of(greeting)));
    deliver(*peer, introduction);
    EXPECT_EQ(peer->receive()->bytes[STATE], 0x40);
    ipx_send_internetwork_packet_data(Bytes{8}, null_network, OTHER);
    EXPECT_EQ(moved.receive()->bytes, game_data({8}));
}

// An address that the master names for a joiner is greeted, but what comes from it counts as the joiner's only once it
// has answered.
TEST_F(Udp, AnIntroducedAddressSpeaksForNobodyUntilItAnswers) {
    meet(*peer, PEER);
    play(0, PEER);
    deliver(*peer, relay(1, PEER, OTHER, OTHER_PORT));
    const Bytes greeting = other->receive()->bytes;
    deliver(*other, info(0, OTHER, 0x1234));
    drain(*other);
    other->send(OWN_PORT, game_data(Bytes(30, 7)));
    EXPECT_EQ(next_packet(), Bytes(30, 7));
    EXPECT_FALSE(ipx_last_packet_came_from(OTHER)) << "an address that never answered spoke for the joiner";

    deliver(*other, info(2, OTHER, tag_of(greeting)));
    other->send(OWN_PORT, game_data(Bytes(30, 7)));
    EXPECT_EQ(next_packet(), Bytes(30, 7));
    EXPECT_TRUE(ipx_last_packet_came_from(OTHER));
}

// One relay of 573 bytes used to bring 858 datagrams to the 78 addresses that it named.
TEST_F(Udp, ARelayFromAStrangerSendsNothingToTheAddressesThatItNames) {
    const LoopbackSocket stranger(STRANGER_PORT, STRANGER_HOST);
    std::deque<LoopbackSocket> named;
    Bytes crowded = handshake(2, 1, STRANGER).append(OTHER).u16_big(500).u8(78);
    for (uint16_t port = 41000; port < 41078; ++port) {
        named.emplace_back(port);
        crowded.append(entry(1, port));
    }
    ASSERT_EQ(crowded.size(), 573u);
    deliver(stranger, info(1, STRANGER));
    deliver(stranger, crowded);
    let_seconds_pass(40);

    size_t elsewhere = 0;
    for (const LoopbackSocket& socket : named)
        elsewhere += drain(socket).size();
    EXPECT_EQ(elsewhere, 0u);
    EXPECT_LE(drain(stranger).size(), 2u);
}

// A joiner greets once, when the player types the host, and may then read the game's page for as long as the player
// likes, while other addresses push its claim out of the table; it claims again with its join request.
TEST_F(Udp, AJoinerGetsInHoweverLongItReadsTheGamesPage) {
    std::deque<LoopbackSocket> crowd;
    for (uint16_t port = 42000; port < 42016; ++port)
        crowd.emplace_back(port, STRANGER_HOST);
    const auto crowd_speaks = [&](uint8_t round) {
        for (uint8_t n = 0; n < crowd.size(); ++n)
            deliver(crowd[n], info(0, NodeAddress{9, 9, 9, 9, round, n}));
    };
    for (const auto& [pause, crowded] : {std::pair{5, false}, {11, false}, {0, true}, {11, true}}) {
        const uint16_t port = 40010 + pause + crowded;
        const NodeAddress id{5, 5, 5, 5, 5, uint8_t(port)};
        const LoopbackSocket joiner(port);
        deliver(joiner, info(1, id));
        joiner.send(OWN_PORT, game_data(Bytes(24, 65))); // it asks for the game, which is answered
        next_packet();
        ipx_send_reply_packet_data(Bytes(480, 66), null_network, id);
        next_packet();
        drain(joiner);
        for (int second = 0; second < pause; ++second) {
            if (crowded)
                crowd_speaks(uint8_t(second));
            let_seconds_pass(1);
        }
        bool admitted = false;
        for (int request = 0; request < 3 && !admitted; ++request) {
            if (crowded)
                crowd_speaks(uint8_t(100 + request));
            joiner.send(OWN_PORT, game_data(Bytes(30, 71)));
            next_packet();
            admitted = ipx_check_ready_to_join({}, id);
            next_packet();
            for (const Bytes& sent : drain(joiner)) // with its second interface, which the others must hear of
                if (is_handshake(sent) && sent[STATE] & 1)
                    deliver(joiner, handshake(1, 2, id, tag_of(sent)).u8(1).append(entry(2, port)));
            let_seconds_pass(2);
        }
        EXPECT_TRUE(admitted) << "after " << pause << " s on the page, crowded " << crowded;
        EXPECT_TRUE(peer_list.find_byid(id)->introduction().addrs.contains(ip_addr{{127, 0, 0, 2}, port}))
            << "an interface lost after " << pause << " s on the page, crowded " << crowded;
        for (const LoopbackSocket& socket : crowd)
            EXPECT_LE(drain(socket).size(), size_t(pause + 4)) << "more than one a second asks to answer";
    }
}

// One host with 63 ports used to fill the peer table with invented joiners, each waiting to be introduced, and a real
// joiner then found no room.
TEST_F(Udp, InventedJoinersGiveWayToARealOne) {
    meet(*other, OTHER);
    Netgame.numplayers = 2;
    play(0, ipx_get_my_local_address()); // this machine is the master
    play(1, OTHER);
    std::deque<LoopbackSocket> crowd;
    for (uint16_t port = 44000; port < 44063; ++port) {
        const NodeAddress id{9, 9, 9, 9, uint8_t(port >> 8), uint8_t(port)};
        meet(crowd.emplace_back(port, STRANGER_HOST), id);
        crowd.back().send(OWN_PORT, game_data(Bytes(30, 71)));
        next_packet();
        EXPECT_FALSE(ipx_check_ready_to_join({}, id));
        next_packet();
    }
    meet(*peer, PEER);
    EXPECT_TRUE(is_admitted_once_relays_are_answered());
    EXPECT_TRUE(peer_list.find_byid(OTHER)) << "a player gave way";
}

// A program started again may draw the id that it had before and greet from where it played. Its introductions to the
// others used to be taken as done, so the master let it in, and the others, who had never met the new program, never
// heard it.
TEST_F(Udp, AProgramStartedOverUnderItsOldIdIsIntroducedAfresh) {
    Netgame.numplayers = 2;
    play(0, ipx_get_my_local_address()); // this machine is the master
    meet(*other, OTHER);
    play(1, OTHER);
    meet(*peer, PEER);
    ASSERT_TRUE(is_admitted_once_relays_are_answered());
    // It played, left and was switched off; the new program greets.
    deliver(*peer, info(1, PEER, 0x77));
    EXPECT_EQ(drain(*peer).size(), 1u);
    EXPECT_FALSE(asks_to_join(*peer)) << "let in on the old program's introductions";
    EXPECT_TRUE(is_admitted_once_relays_are_answered());
}

// While a level starts the master only listens and the players wait, silent towards each other for longer than ten
// seconds; a stranger who has the ids from the game's page must not take one over then. A slot past the game's players
// holds nobody.
TEST_F(Udp, APlayersAddressIsKeptUntilTheGameCountsItGone) {
    for (const auto& [numplayers, state, kept] :
         {std::tuple{2, CONNECT_PLAYING, true}, {1, CONNECT_PLAYING, false}, {2, CONNECT_GONE, false}}) {
        const uint8_t n = uint8_t(numplayers + state);
        const NodeAddress id{4, 4, 4, 4, 4, n};
        const LoopbackSocket player(40020 + n), stranger(40030 + n, STRANGER_HOST);
        meet(player, id);
        play(1, id);
        Netgame.players[1].connected = Players[1].connected = state;
        Netgame.numplayers = numplayers;
        let_seconds_pass(15);
        meet(stranger, id);
        ipx_send_internetwork_packet_data(Bytes{8}, null_network, id);
        EXPECT_EQ(bool(player.receive()), kept) << numplayers << " players, slot 1 " << int(state);
        EXPECT_EQ(bool(stranger.receive()), !kept);
    }
}

// Each new id from one address used to leave relays about it on every player, resent and redrawn without end.
TEST_F(Udp, InventedJoinersLeaveNoRelaysBehind) {
    meet(*peer, PEER);
    Netgame.numplayers = 2;
    play(0, ipx_get_my_local_address()); // this machine is the master
    play(1, PEER);
    const LoopbackSocket stranger(STRANGER_PORT, STRANGER_HOST);
    kv_srand(1234);
    const int undisturbed = kv_rand();
    kv_srand(1234);
    for (uint8_t n = 0; n < 40; ++n) {
        const NodeAddress id{9, 9, 9, 9, 9, n};
        meet(stranger, id);
        stranger.send(OWN_PORT, game_data(Bytes(30, 71)));
        next_packet();
        EXPECT_FALSE(ipx_check_ready_to_join({}, id));
        let_seconds_pass(1);
    }
    EXPECT_EQ(kv_rand(), undisturbed) << "drew for a joiner who is not in the game";
    EXPECT_LE(peer_list.find_byid(PEER)->handshakes.size(), 2u);
    EXPECT_LE(ip_pending_mark::count(), 2);
    drain(*peer);
    let_seconds_pass(3);
    EXPECT_LE(drain(*peer).size(), 1u) << "relays within 3 s";
}

// One machine asking from many ports used to hide the game from everybody else for as long as it went on; each address
// is still answered at most once a second, also when more ask within one tick of the clock than the game keeps track
// of, which used to let each newcomer displace the one before.
TEST_F(Udp, ManyAskersHideTheGameFromNobody) {
    std::deque<LoopbackSocket> askers;
    const auto asks = [&](const LoopbackSocket& asker) {
        asker.send(OWN_PORT, game_data(Bytes(24, 65)));
        next_packet();
        ipx_send_reply_packet_data(Bytes(480, 66), null_network, STRANGER);
        return drain(asker).size();
    };
    for (uint16_t port = 43000; port < 43600; ++port) // more than the game keeps track of
        EXPECT_EQ(asks(askers.emplace_back(port, STRANGER_HOST)), 1u);
    EXPECT_EQ(asks(*peer), 1u) << "a browser's question went unanswered";
    EXPECT_EQ(asks(askers.back()), 0u) << "answered twice within the second";
}

// A request that carried a player's address as its source used to be answered at once, every time, with all of this
// machine's addresses, and to add those that it named to the player's, which a master passes on to others.
TEST_F(Udp, ARequestFromAPlayersAddressIsAnsweredAtAPaceAndAddsNothing) {
    meet(*peer, PEER);
    play(0, PEER);
    const Bytes naming = handshake(1, 1, PEER).u8(1).append(entry(99, 9999));
    std::vector<Bytes> answers;
    for (int tenths = 0; tenths < 25; ++tenths) {
        deliver(*peer, info(1, PEER, 0x66));
        deliver(*peer, naming);
        std::ranges::copy(drain(*peer), std::back_inserter(answers));
        advance_clock(100);
    }
    EXPECT_EQ(answers.size(), 3u) << "one a second";
    const Bytes expected = handshake(1, 2, ipx_get_my_local_address(), 0x66).u8(0); // as large as the request
    EXPECT_TRUE(std::ranges::all_of(answers, [&](const Bytes& answer) { return answer == expected; }));
    const ip_addr named{{127, 0, 0, 99}, 9999};
    EXPECT_FALSE(peer_list.find_byid(PEER)->addrs.contains(named));
    EXPECT_FALSE(peer_list.find_byid(PEER)->introduction().addrs.contains(named));
}

// An address that changes the id that it claims is asked to answer no more often.
TEST_F(Udp, AnAddressIsAskedToAnswerAtMostOnceASecond) {
    const LoopbackSocket stranger(STRANGER_PORT, STRANGER_HOST);
    for (int n = 0; n < 20; ++n)
        deliver(stranger, info(0, n % 2 ? PEER : OTHER));
    EXPECT_EQ(std::ranges::count_if(drain(stranger), [](const Bytes& sent) { return sent[STATE] & 1; }), 1);
}
