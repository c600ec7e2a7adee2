/*
 * Puts one set of calls in front of whichever driver is open, reached through the driver pointer.
 * ipx_set_driver closes the old driver, has ipx_init open the new one and set the pointer, and
 * then reads the broadcast files. Sending adds a running number if the driver asks for one, and
 * receiving takes it off again. A driver may replace single steps through its optional function
 * pointers; with none open, sending does nothing and receiving returns 0.
 */
#include "net/drivers/packet_driver.h"

#include "core/args.h"
#include "core/byte_stream.h"
#include "main/data/text.h"
#include "net/drivers/broadcast_list.h"
#include "net/drivers/driver.h"
#include "platform/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool Network_active = false;
int Network_socket = 0;
int Network_initial_pps = DEFAULT_PACKETS_PER_SECOND;
bool Network_initial_shortpackets = false;
MachineAddress ipx_MyAddress{};

namespace {

// Four bytes of running number and one of payload. Dropping anything shorter also keeps the
// subspan in ipx_get_packet_data within range.
constexpr int MIN_DATAGRAM_SIZE = 5;

const ipx_driver* driver = nullptr; // null while none is open
uint32_t ipx_packetnum = 0;
MachineAddress last_source{};

const ipx_driver& arch_ipx_set_driver(std::string_view name) { return name == "kali" ? ipx_kali : ipx_bsd; }

void read_packet_options() {
    const int pps = arg_number("-pps").value_or(0);
    // A missing option counts as 0, which is below the minimum of 2, so the value in force stays;
    // 21 is ignored likewise.
    if (pps >= MIN_PACKETS_PER_SECOND && pps <= MAX_PACKETS_PER_SECOND)
        Network_initial_pps = pps;
    if (FindArg("-shortpackets"))
        Network_initial_shortpackets = true;
}

NetworkNumber network_from_options() {
    const char* text = arg_value("-ipxnetwork");
    if (!text)
        return null_network;
    // Read as one number and split highest byte first: "12ab" becomes 000012ab and the bytes 00 00
    // 12 ab.
    const auto number = static_cast<uint32_t>(std::strtoul(text, nullptr, 16));
    std::printf("IPX: Using network %08x\n", number);
    return {uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
}

void report_opening(int result, int socket_offset) {
    if (result == 0)
        std::printf("%s %d.\n", txt(TXT_USING_SOCKET), socket_offset);
    else
        std::printf("%s %d%s\n", txt(TXT_NETWORK_ERROR), result, txt(TXT_NETWORK_DISABLED));
}

} // namespace

int ipx_set_driver(std::string_view name) {
    ipx_close();
    Network_active = false;
    if (FindArg("-nonetwork")) {
        if (Kaldero_verbose)
            std::puts(txt(TXT_NETWORK_DISABLED));
        return -1;
    }
    if (Kaldero_verbose)
        std::printf("\n%s ", txt(TXT_STARTING_NETWORK));

    const int offset = arg_number("-socket").value_or(0);
    Network_socket = offset >= -MAX_SOCKET_OFFSET && offset <= MAX_SOCKET_OFFSET ? offset : 0;
    read_packet_options();
    const int result = ipx_init(name == "ip" ? ipx_ip : arch_ipx_set_driver(name), DEFAULT_SOCKET + offset);
    Network_active = result == 0;
    if (Kaldero_verbose)
        report_opening(result, offset);

    // This follows ipx_init, whose reset of the networks would drop what the file adds. The files
    // are read even if the driver did not open.
    ipx_read_user_file("korvane.usr");
    ipx_read_network_file("korvane.net");
    return Network_active ? 0 : -1;
}

int ipx_init(const ipx_driver& chosen, int socket) {
    // Set before OpenSocket, since the native driver binds to this network and then replaces the
    // address with the one it learns.
    ipx_MyAddress = {network_from_options(), null_addr};
    if (!chosen.OpenSocket(socket))
        return IPX_OPEN_FAILED;
    driver = &chosen;
    // Done after OpenSocket, which may have changed the network.
    ipx_reset_networks(ipx_MyAddress.network);
    // A static is initialised once, so ipx_close is registered a single time however many drivers
    // are opened.
    [[maybe_unused]] static const int registered_once = std::atexit(ipx_close);
    return 0;
}

void ipx_close() {
    if (driver)
        driver->CloseSocket();
    driver = nullptr;
}

int ipx_change_default_socket(int socket) {
    if (!driver)
        return IPX_OPEN_FAILED;
    // The pointer stays set even if reopening fails, so another call can try a different socket.
    // ipx_MyAddress is not cleared, which lets the Kali driver keep its node.
    driver->CloseSocket();
    return driver->OpenSocket(static_cast<uint16_t>(socket)) ? 0 : IPX_OPEN_FAILED;
}

const NetworkNumber& ipx_get_my_server_address() { return ipx_MyAddress.network; }

const NodeAddress& ipx_get_my_local_address() { return ipx_MyAddress.node; }

// Unless the driver needs a router to be named, a node is reached by its own address.
NodeAddress ipx_get_local_target(const NetworkNumber& network, const NodeAddress& node) {
    return driver && driver->GetLocalTarget ? driver->GetLocalTarget(network, node) : node;
}

NodeAddress immediate_address_of(const NetworkNumber& network, const NodeAddress& node) {
    return network == null_network ? node : ipx_get_local_target(network, node);
}

void ipx_send_packet_data(std::span<const uint8_t> data, const NetworkNumber& network, const NodeAddress& node,
                          const NodeAddress& immediate_address) {
    if (!driver)
        return;
    if (driver->SendPacketData) {
        driver->SendPacketData(data, network, node, immediate_address);
        return;
    }
    // The node parameter matters only to a driver with its own SendPacketData; here the immediate
    // address takes its place.
    const MachineAddress destination{network, immediate_address};
    if (!driver->use_packet_counter) {
        driver->SendPacket(destination, data);
        return;
    }
    std::array<uint8_t, MAX_DATAGRAM_SIZE> buffer;
    ByteWriter datagram(buffer);
    datagram(ipx_packetnum++, data);
    // With four bytes for the number, 572 of the 576 remain for data; a longer packet is dropped,
    // though its number is used up.
    if (datagram.ok())
        driver->SendPacket(destination, datagram.bytes());
}

void ipx_send_internetwork_packet_data(std::span<const uint8_t> data, const NetworkNumber& network,
                                       const NodeAddress& node) {
    ipx_send_packet_data(data, network, node, immediate_address_of(network, node));
}

void ipx_send_broadcast_packet_data(std::span<const uint8_t> data) {
    for (const NetworkNumber& network : ipx_listed_networks()) {
        const bool is_own = network == ipx_MyAddress.network;
        ipx_send_packet_data(data, network, broadcast_addr,
                             is_own ? broadcast_addr : ipx_get_local_target(network, broadcast_addr));
    }
    for (const MachineAddress& user : ipx_listed_users())
        if (std::ranges::count(ipx_listed_networks(), user.network) == 0)
            ipx_send_internetwork_packet_data(data, user.network, user.node);
}

int ipx_get_packet_data(std::span<uint8_t> buffer) {
    if (driver && driver->GetPacketData)
        return driver->GetPacketData(buffer);
    while (driver && driver->PacketReady()) {
        std::array<uint8_t, MAX_DATAGRAM_SIZE> datagram;
        const int length = driver->ReceivePacket(datagram, last_source);
        const bool is_own_broadcast = last_source == ipx_MyAddress;
        // This also catches the 0 or negative length of a driver that had nothing to deliver, and
        // goes on to the next datagram.
        if (length < MIN_DATAGRAM_SIZE || is_own_broadcast)
            continue;
        const auto payload =
            std::span(datagram).first(length).subspan(driver->use_packet_counter ? sizeof ipx_packetnum : 0);
        if (payload.size() <= buffer.size()) {
            std::ranges::copy(payload, buffer.begin());
            return int(payload.size());
        }
    }
    return 0;
}

void ipx_send_reply_packet_data(std::span<const uint8_t> data, const NetworkNumber& network, const NodeAddress& node) {
    if (driver && driver->SendReply)
        driver->SendReply(data);
    else
        ipx_send_internetwork_packet_data(data, network, node);
}

bool ipx_last_packet_came_from(const NodeAddress& node) {
    // The UDP driver reports null_addr for any sender but this machine, so it names nobody and
    // must not match.
    if (!driver || node == null_addr)
        return false;
    return driver->LastPacketCameFrom ? driver->LastPacketCameFrom(node) : last_source.node == node;
}

bool ipx_check_ready_to_join(const NetworkNumber&, const NodeAddress& node) {
    return !driver || !driver->CheckReadyToJoin || driver->CheckReadyToJoin(node);
}
