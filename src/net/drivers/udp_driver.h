// The driver that carries the game in UDP datagrams. Its nodes are made up anew at each open; udp_peers.h maps them to
// addresses.
#pragma once

#include <cstdint>

// The port of the default socket, unless "-ip_baseport" shifts it.
constexpr uint16_t UDP_BASE_PORT = 31017;
