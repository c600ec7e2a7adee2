// What a packet driver must offer, and what it may use of the layer above it.
#pragma once

#include "net/drivers/packet_driver.h"

constexpr uint8_t IPX_PACKET_TYPE = 4;

struct ipx_driver {
    bool (*OpenSocket)(int socket); // also fills in ipx_MyAddress
    void (*CloseSocket)();
    int (*SendPacket)(const MachineAddress& destination, std::span<const uint8_t> data); // negative on failure

    // The datagram's length; 0 or less when there was none, it was not for the game or it did not fit.
    int (*ReceivePacket)(std::span<uint8_t> buffer, MachineAddress& source);
    bool (*PacketReady)(); // never blocks

    // Every payload travels behind a running number, which nobody reads.
    bool use_packet_counter = false;

    // For a driver that must prepare a joiner's way to the other players.
    bool (*CheckReadyToJoin)(const NodeAddress& node) = nullptr;

    // For a driver whose datagrams do not name their source node.
    bool (*LastPacketCameFrom)(const NodeAddress& node) = nullptr;

    // For such a driver too: sends to wherever the packet last read came from. Negative on failure.
    int (*SendReply)(std::span<const uint8_t> data) = nullptr;

    // Each takes over the whole of the ipx_ function of the same name.
    decltype(&ipx_get_local_target) GetLocalTarget = nullptr;
    decltype(&ipx_get_packet_data) GetPacketData = nullptr;
    decltype(&ipx_send_packet_data) SendPacketData = nullptr;
};

extern const ipx_driver ipx_ip;
extern const ipx_driver ipx_bsd;
extern const ipx_driver ipx_kali;

// Before a driver opens, all zero but for a network given with "-ipxnetwork".
extern MachineAddress ipx_MyAddress;

constexpr int IPX_OPEN_FAILED = -3;

// Makes that the driver in use and opens it. Returns 0 or IPX_OPEN_FAILED.
int ipx_init(const ipx_driver& chosen, int socket);
