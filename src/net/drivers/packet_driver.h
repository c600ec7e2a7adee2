// The datagram service that the network game runs on, whichever driver carries it: choosing and opening a driver,
// sending to one machine or to all, and receiving.
#pragma once

#include "net/drivers/address.h"

#include <cstddef>
#include <span>
#include <string_view>

// Games on different sockets do not see each other. The player picks an offset from the default.
constexpr int DEFAULT_SOCKET = 0x5100;
constexpr int MAX_SOCKET_OFFSET = 99;

constexpr int MIN_PACKETS_PER_SECOND = 2;
constexpr int MAX_PACKETS_PER_SECOND = 20;
constexpr int DEFAULT_PACKETS_PER_SECOND = 10;

constexpr size_t MAX_DATAGRAM_SIZE = 576;

extern bool Network_active; // the last ipx_set_driver() opened its driver
extern int Network_socket;  // offset from DEFAULT_SOCKET
extern int Network_initial_pps;
extern bool Network_initial_shortpackets;

// Closes the current driver and opens "ip", "kali" or, for any other name, native IPX. Returns 0, or -1 on failure.
int ipx_set_driver(std::string_view name);

void ipx_close();

// Reopens the driver on another socket, which may change the own node. Returns 0, or -3 on failure.
int ipx_change_default_socket(int socket);

const NetworkNumber& ipx_get_my_server_address();
const NodeAddress& ipx_get_my_local_address();

// The address to which packets for that node are handed.
NodeAddress ipx_get_local_target(const NetworkNumber& network, const NodeAddress& node);

// The same, but for network 0, which means "here" and needs no router.
NodeAddress immediate_address_of(const NetworkNumber& network, const NodeAddress& node);

void ipx_send_packet_data(std::span<const uint8_t> data, const NetworkNumber& network, const NodeAddress& node,
                          const NodeAddress& immediate_address);
void ipx_send_internetwork_packet_data(std::span<const uint8_t> data, const NetworkNumber& network,
                                       const NodeAddress& node);
void ipx_send_broadcast_packet_data(std::span<const uint8_t> data);

// Reads the next packet and returns its length, or 0 when none is waiting. Packets that do not fit are dropped.
int ipx_get_packet_data(std::span<uint8_t> buffer);

// To the machine that sent the packet last read, which named itself by that network and node. A driver that can tell
// where the packet came from answers there, and may hold back an answer that would come too soon after another.
void ipx_send_reply_packet_data(std::span<const uint8_t> data, const NetworkNumber& network, const NodeAddress& node);

// Whether the packet last read came from that node.
bool ipx_last_packet_came_from(const NodeAddress& node);

// Whether the driver is ready for that machine to join the game.
bool ipx_check_ready_to_join(const NetworkNumber& network, const NodeAddress& node);
