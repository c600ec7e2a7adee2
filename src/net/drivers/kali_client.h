// The conversation with the Kali daemon, a program on the same machine that carries packets between players. Each
// request waits for its reply for up to half a second.
#pragma once

#include "net/drivers/address.h"
#include "net/drivers/socket.h"

#include <optional>

// The node that the daemon has for this machine.
std::optional<NodeAddress> KaliGetNodeNum();

// A connection of its own for one game socket; closed when the daemon does not answer.
Socket KaliOpenSocket(uint16_t game_socket);
void KaliCloseSocket(Socket& connection);

// Both return the payload's length, or -1.
int KaliSendPacket(const Socket& connection, std::span<const uint8_t> data, const NodeAddress& node,
                   uint16_t game_socket);
int KaliReceivePacket(const Socket& connection, std::span<uint8_t> buffer, NodeAddress& source);
