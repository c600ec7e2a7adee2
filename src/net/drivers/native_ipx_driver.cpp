// The driver for the system's own IPX sockets.

#include "net/drivers/driver.h"
#include "net/drivers/socket.h"

#include <arpa/inet.h>

namespace {

// The system's address record, for which recent systems have no header.
struct IpxSocketAddress {
    sa_family_t family = AF_IPX;
    uint16_t socket = 0; // big-endian
    MachineAddress machine{};
    uint8_t packet_type = 0;
    uint8_t zero = 0;
};
static_assert(sizeof(IpxSocketAddress) == 16);

Socket mysock;
uint16_t socket_number = 0; // big-endian; every machine of a game uses the same

IpxSocketAddress any_node_here(uint16_t socket) {
    return {.socket = socket, .machine = {ipx_MyAddress.network, null_addr}};
}

// A socket that the system numbers itself reports the interface's network and node.
void learn_own_address() {
    const Socket probe(AF_IPX, IPX_PACKET_TYPE);
    IpxSocketAddress address = any_node_here(0);
    if (probe && probe.bind(address) && probe.get_own_address(address))
        ipx_MyAddress = address.machine;
}

bool ipx_bsd_OpenSocket(int socket) {
    Socket opened(AF_IPX, IPX_PACKET_TYPE);
    IpxSocketAddress address = any_node_here(htons(static_cast<uint16_t>(socket)));
    if (!opened || !opened.allow_broadcast() || !opened.bind(address))
        return false;
    if (address.socket == 0 && !opened.get_own_address(address))
        return false;
    mysock = std::move(opened);
    socket_number = address.socket;
    learn_own_address();
    return true;
}

void ipx_bsd_CloseSocket() { mysock.close(); }

int ipx_bsd_SendPacket(const MachineAddress& destination, std::span<const uint8_t> data) {
    IpxSocketAddress to{.socket = socket_number, .machine = destination, .packet_type = IPX_PACKET_TYPE};
    if (destination.network == null_network)
        to.machine.network = ipx_MyAddress.network;
    return mysock.send(data, to);
}

int ipx_bsd_ReceivePacket(std::span<uint8_t> buffer, MachineAddress& source) {
    IpxSocketAddress from;
    const int length = mysock.receive(buffer, from);
    source = from.machine;
    return length <= std::ssize(buffer) ? length : -1;
}

bool ipx_bsd_general_PacketReady() { return mysock.is_readable(); }

} // namespace

const ipx_driver ipx_bsd{
    .OpenSocket = ipx_bsd_OpenSocket,
    .CloseSocket = ipx_bsd_CloseSocket,
    .SendPacket = ipx_bsd_SendPacket,
    .ReceivePacket = ipx_bsd_ReceivePacket,
    .PacketReady = ipx_bsd_general_PacketReady,
    .use_packet_counter = true,
};
