#include "ipx_stand_in.h"
#include "kali_stand_in.h"
#include "main/game/player.h"
#include "main/menus/main_menu.h"
#include "main/world/object.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"
#include "net/protocol/game_list.h"
#include "support/input.h"
#include "support/network_lab.h"
#include "support/process.h"

#include <thread>

using datagen::Bytes;

namespace {

// An empty result means that no packet was there: the buffer is cut to the length that the driver
// reports.
Bytes next_packet() {
    Bytes packet(MAX_DATAGRAM_SIZE);
    packet.resize(ipx_get_packet_data(packet));
    return packet;
}

// The driver waits for its replies, so the daemon must run meanwhile.
int with_daemon(KaliStandIn& daemon, const std::function<int()>& action) {
    // The action's result is computed first; then the thread's destructor asks it to stop and
    // joins it, so a test can read `received` afterwards without a lock. The 5 ms wait bounds how
    // long the stop goes unnoticed.
    const std::jthread serving([&](const std::stop_token& stop) {
        while (!stop.stop_requested())
            daemon.serve(5);
    });
    return action();
}

void list_join_and_observe(NetworkLab& lab, int menu) {
    const auto add = [&](int number) -> Machine& {
        Machine& machine = lab.add_machine({.prepare = [=] { use_ipx_stand_in(number); }});
        machine.open_netgame_menu(menu);
        return machine;
    };
    Machine& host = add(1);
    host.type({KEY_ENTER});
    lab.wait(2200);
    host.type({KEY_ENTER});

    Machine& guest = add(2);
    guest.type({KEY_DOWN, KEY_ENTER});
    lab.wait(200);
    EXPECT_TRUE(guest.shows("ALFA's game\nANRCHY\n1/8\nForming"));
    EXPECT_EQ(ON(guest, active_games().front().type), NETPKT_GAME_INFO);
    ON(guest, game.screenshot("game_list"));
    // On the next socket the host's game is not heard, so its entry goes. PAD3 brings the guest
    // back, and the game must be listed anew before ENTER can join it.
    guest.type({KEY_PAD9});
    EXPECT_TRUE(guest.shows("socket is +1"));
    EXPECT_FALSE(guest.shows("Forming"));
    guest.type({KEY_PAD3});
    lab.wait(200);
    guest.type({KEY_ENTER});
    ASSERT_TRUE(lab.wait_until([&] { return ON(host, N_players) == 2; }));
    ON(host, game.screenshot("checklist"));
    host.type({KEY_ENTER});
    ASSERT_TRUE(lab.wait_until([&] { return guest.is_playing(); }));
    EXPECT_EQ(ON(guest, Netgame.type), NETPKT_SYNC);

    Machine& observer = add(3);
    observer.type({KEY_DOWN, KEY_ENTER});
    lab.wait(200);
    EXPECT_TRUE(observer.shows("2/8\nOpen"));
    observer.type({KEY_O});
    ASSERT_TRUE(lab.wait_until([&] { return observer.is_playing(); }));
    lab.wait(3000);
    EXPECT_TRUE(ON(observer, I_am_observer));
    EXPECT_EQ(ON(guest, N_players), 3);
    EXPECT_EQ(ON(guest, Objects[Players[2].object_num].type), OBJECT_TYPE_GHOST);
}

} // namespace

TEST(NativeIpx, CarriesAGame) {
    NETWORK_LAB(lab);
    list_join_and_observe(lab, OPTION_IPX_MENU);
}

TEST(NativeIpx, LearnsItsAddressCountsItsPacketsAndDropsItsEchoes) {
    REQUIRE_PRIVATE_NETWORK();
    use_ipx_stand_in(2);
    set_arguments({"-socket", "-5"});
    // The default socket 0x5100 less the 5 of the option is 0x50FB.
    const LoopbackSocket machine_one(0x50FB);
    ASSERT_EQ(ipx_set_driver("ipx"), 0);
    EXPECT_EQ(ipx_get_my_server_address(), STAND_IN_NETWORK);
    EXPECT_EQ(ipx_get_my_local_address(), (NodeAddress{0, 0, 0x7F, 0, 0, 2}));

    ipx_send_broadcast_packet_data(Bytes{7, 8});
    ipx_send_internetwork_packet_data(Bytes{9}, null_network, {0, 0, 0x7F, 0, 0, 1});
    EXPECT_EQ(machine_one.receive()->bytes, Bytes().append(STAND_IN_NETWORK).u8(4).u32(0).u8(7).u8(8));
    EXPECT_EQ(machine_one.receive()->bytes, Bytes().append(STAND_IN_NETWORK).u8(4).u32(1).u8(9));
    EXPECT_EQ(next_packet(), Bytes());

    // With its socket taken, the driver is deaf until it moves on.
    use_ipx_stand_in(1);
    EXPECT_EQ(ipx_change_default_socket(0x50FB), -3);
    EXPECT_EQ(next_packet(), Bytes());
    EXPECT_EQ(ipx_change_default_socket(0), 0);
}

TEST(Kali, CarriesAGame) {
    REQUIRE_PRIVATE_NETWORK();
    // Binds its fixed port at once, so the private network must exist before it. It is declared
    // before the lab, whose server callback refers to it, and so outlives the lab.
    KaliStandIn daemon;
    NetworkLab lab;
    lab.add_server(daemon.descriptor(), [&] { daemon.serve(); });
    list_join_and_observe(lab, OPTION_KALI_MENU);
}

TEST(Kali, GivesUpOnASilentDaemonHoweverMuchElseArrives) {
    REQUIRE_PRIVATE_NETWORK();
    const LoopbackSocket daemon(4213), impostor(4214);
    int requests = 0;
    std::jthread chatter([&](const std::stop_token& stop) {
        uint16_t client = 0;
        for (int round = 0; round < 10'000 && !stop.stop_requested(); ++round) {
            if (const auto request = daemon.receive(1)) {
                client = request->port;
                ++requests;
            }
            // This has the form of a node reply but comes from the wrong port, while the daemon's
            // own port sends an unknown type. Neither may count as an answer or keep the driver
            // waiting.
            impostor.send(client, Bytes{4}.text("NODE!!"));
            daemon.send(client, {99});
        }
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(ipx_set_driver("kali"), -1);
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "IPX_kali: Error communicating with KaliNix"));
    // Assigning an empty thread stops and joins the old one, so `requests` can be read without a
    // race. A last request may still lie unread in the socket, hence the extra receive.
    chatter = {};
    EXPECT_EQ(requests + daemon.receive().has_value(), 6);
}

TEST(Kali, RepeatsLostRequestsAndPassesOverBadMessages) {
    REQUIRE_PRIVATE_NETWORK();
    KaliStandIn daemon;
    // Dropped requests are still logged, but get no reply.
    daemon.requests_to_drop = 2;
    ASSERT_EQ(with_daemon(daemon, [] { return ipx_set_driver("kali"); }), 0);
    EXPECT_EQ(ipx_get_my_local_address(), (NodeAddress{'K', 'A', 'L', 'I', 0, 1}));
    EXPECT_EQ(daemon.received.back(), Bytes{1}.u16_big(0x5100).u32_big(getpid()).text("Q3V050", 9));

    const auto data = [](size_t length) { return Bytes{3}.text("OTHER!").zeros(4).zeros(length); };
    // Too short, no four-byte count, a count without data, too long, and a wrong type: one call of
    // next_packet() must pass over all five and return the 42 behind the sixth message's count.
    for (const Bytes& message : {Bytes{3}.zeros(9), data(0), data(4), data(577), Bytes{6}, data(4).u8(42)})
        daemon.send_to_all(message);
    EXPECT_EQ(next_packet(), Bytes{42});
    EXPECT_TRUE(ipx_last_packet_came_from({'O', 'T', 'H', 'E', 'R', '!'}));

    // For socket 0 the driver picks a number itself, one higher each time. Bytes 1 and 2 of the
    // request hold it, high byte first: 4 and 1 make 1025.
    for (const int expected : {1025, 1026}) {
        with_daemon(daemon, [] { return ipx_change_default_socket(0); });
        EXPECT_EQ(daemon.received.back()[1] << 8 | daemon.received.back()[2], expected);
    }
}
