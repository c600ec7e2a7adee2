// The driver that sends the game's packets through the Kali daemon.

#include "net/drivers/driver.h"
#include "net/drivers/kali_client.h"

#include <cstdio>

namespace {

Socket connection;
uint16_t socket_number = 0; // every machine of a game uses the same
// Numbers for openings with socket 0: the first gets 1025, the next 1026.
uint16_t dynamic_socket = 1025;
int open_sockets = 0;

bool have_empty_address() { return ipx_MyAddress == MachineAddress{}; }

// The node is asked for once: a change of socket keeps it.
bool ipx_kali_GetMyAddress() {
    if (!have_empty_address())
        return true;
    const std::optional<NodeAddress> node = KaliGetNodeNum();
    // Without an answer the address stays empty, so the next opening asks again.
    ipx_MyAddress.node = node.value_or(null_addr);
    return node.has_value();
}

bool ipx_kali_OpenSocket(int socket) {
    std::printf("IPX_kali: OpenSocket on port(%d)\n", socket);
    if (open_sockets == 0 && !ipx_kali_GetMyAddress()) {
        std::puts("IPX_kali: Error communicating with KaliNix");
        return false;
    }
    socket_number = socket != 0 ? static_cast<uint16_t>(socket) : dynamic_socket++;
    // The assignment closes a connection still held. A failure leaves an empty one here and the
    // count unchanged.
    connection = KaliOpenSocket(socket_number);
    if (!connection) {
        std::printf("IPX_kali: OpenSocket Failed on port(%d)\n", socket_number);
        return false;
    }
    ++open_sockets;
    return true;
}

void ipx_kali_CloseSocket() {
    // ipx_change_default_socket keeps the driver in use when reopening fails, so a close can
    // follow with no connection there; the count of 0 stops it before the daemon is asked.
    if (open_sockets == 0) {
        std::puts("IPX_kali: close w/o open");
        return;
    }
    std::printf("IPX_kali: CloseSocket on port(%d)\n", socket_number);
    KaliCloseSocket(connection);
    if (--open_sockets > 0)
        std::printf("IPX_kali: (closesocket) %d sockets left\n", open_sockets);
}

int ipx_kali_SendPacket(const MachineAddress& destination, std::span<const uint8_t> data) {
    // Only the node is passed on; a data message has no field for the network.
    return KaliSendPacket(connection, data, destination.node, socket_number);
}

int ipx_kali_ReceivePacket(std::span<uint8_t> buffer, MachineAddress& source) {
    // A message names no network, so the null one is filled in; the layer above compares the whole
    // address with ipx_MyAddress to spot its own packets.
    source.network = null_network;
    return KaliReceivePacket(connection, buffer, source.node);
}

bool ipx_kali_general_PacketReady() { return connection.is_readable(); }

} // namespace

const ipx_driver ipx_kali{
    .OpenSocket = ipx_kali_OpenSocket,
    .CloseSocket = ipx_kali_CloseSocket,
    .SendPacket = ipx_kali_SendPacket,
    .ReceivePacket = ipx_kali_ReceivePacket,
    .PacketReady = ipx_kali_general_PacketReady,
    .use_packet_counter = true,
};
