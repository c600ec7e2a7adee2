/*
 * Tests the layer above the drivers: its command-line options, the user and network lists that
 * widen a broadcast, and the hooks by which a driver replaces parts of it. Where destinations
 * matter, a fake driver sends nothing and notes each address in a shared vector, which is then
 * compared in order of sending.
 */
#include "net/drivers/broadcast_list.h"
#include "net/drivers/driver.h"
#include "support/front_end.h"
#include "support/input.h"
#include "support/network_lab.h"
#include "support/process.h"

namespace {

std::vector<MachineAddress> destinations;

// Reports each packet as sent and never has one to receive.
const ipx_driver RECORDER{
    .OpenSocket = [](int) { return true; },
    .CloseSocket = [] {},
    .SendPacket = [](const MachineAddress& to, std::span<const uint8_t>) { return destinations.push_back(to), 1; },
    .ReceivePacket = nullptr,
    .PacketReady = [] { return false; },
};

} // namespace

TEST(PacketDriver, OptionsAreTakenOnlyWithinTheirRanges) {
    REQUIRE_PRIVATE_NETWORK();
    // Both values are out of range. They are ignored rather than cut to the nearest limit: the
    // rate stays 10 and the socket offset 0.
    set_arguments({"-pps", "21", "-socket", "150"});
    EXPECT_EQ(ipx_set_driver("ip"), 0);
    EXPECT_EQ(Network_initial_pps, 10);
    EXPECT_EQ(Network_socket, 0);

    set_arguments({"-pps", "2", "-socket", "-99", "-shortpackets"});
    EXPECT_EQ(ipx_set_driver("ip"), 0);
    EXPECT_EQ(Network_initial_pps, 2);
    EXPECT_EQ(Network_socket, -99);
    EXPECT_TRUE(Network_initial_shortpackets);

    set_arguments({"-nonetwork"});
    EXPECT_EQ(ipx_set_driver("ip"), -1);
    EXPECT_FALSE(Network_active);
}

TEST(PacketDriver, BroadcastReachesListedNetworksAndUsersElsewhere) {
    set_arguments({"-ipxnetwork", "1"});
    // Only the first user gets a copy. The second line lacks its slash, the third user is on
    // network 2, which the broadcast reaches anyway, the fourth address is cut short by a comment,
    // and the last ends in a digit that is not hexadecimal.
    put_file("users",
             "0000000A/00A0C9123456 ; far away\n0000000B00A0C91234567\n00000002/000000000007\n0000000C/00A0C91234;56\n"
             "0000000D/00A0C912345G\n");
    // Network 1 is this machine's own and comes first in the result, although it is listed later.
    // Network 2 is reached once despite its second line, and 0003 is too short.
    put_file("networks", "00000002\n; none\n00000001\n00000002 again\n0003\n");
    ipx_init(RECORDER, DEFAULT_SOCKET);
    ipx_read_user_file("users");
    ipx_read_network_file("networks");
    ipx_send_broadcast_packet_data({});
    EXPECT_EQ(destinations, (std::vector<MachineAddress>{{{0, 0, 0, 1}, broadcast_addr},
                                                         {{0, 0, 0, 2}, broadcast_addr},
                                                         {{0, 0, 0, 10}, {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56}}}));
}

TEST(PacketDriver, ADriverCanRouteAndTakeOverSendingAndReceiving) {
    // Static, so that the lambda below can use ROUTER without a capture and still convert to a
    // plain function pointer.
    static constexpr NodeAddress ROUTER{9}, PEER{7};
    static constexpr NetworkNumber FAR_AWAY{0, 0, 0, 5};
    // The hooks set after ipx_init() take effect, so the layer works with this very object, which
    // must therefore outlive the call.
    static ipx_driver routing = RECORDER;
    routing.GetLocalTarget = [](const NetworkNumber&, const NodeAddress&) { return ROUTER; };
    ipx_init(routing, DEFAULT_SOCKET);
    // Only this packet is routed: it keeps its network but goes to ROUTER's node. The one for
    // null_network and the broadcast bypass GetLocalTarget.
    ipx_send_internetwork_packet_data({}, FAR_AWAY, PEER);
    ipx_send_internetwork_packet_data({}, null_network, PEER);
    ipx_send_broadcast_packet_data({});

    routing.SendPacketData = [](std::span<const uint8_t>, const NetworkNumber& network, const NodeAddress& node,
                                const NodeAddress&) {
        destinations.push_back({network, node});
    };
    routing.GetPacketData = [](std::span<uint8_t>) { return 42; };
    // SendPacketData now gets the final address, PEER, with no routing before it.
    ipx_send_internetwork_packet_data({}, FAR_AWAY, PEER);
    EXPECT_EQ(ipx_get_packet_data({}), 42);
    EXPECT_EQ(destinations,
              (std::vector<MachineAddress>{
                  {FAR_AWAY, ROUTER}, {null_network, PEER}, {null_network, broadcast_addr}, {FAR_AWAY, PEER}}));
}

TEST(PacketDriver, UserListStopsAtItsLimit) {
    std::string lines;
    // The 65 lines are identical, and each takes a place: repeated users are not merged, and the
    // last one meets the limit.
    for (int user = 0; user < 65; ++user)
        lines += "0000000A/00A0C9123456\n";
    put_file("users", lines);
    testing::internal::CaptureStdout();
    ipx_read_user_file("users");
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "Too many addresses in users! (Limit of 64)"));
    EXPECT_EQ(ipx_listed_users().size(), 64u);
}
