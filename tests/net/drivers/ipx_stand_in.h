// IPX sockets for a system that has none. The socket calls are replaced in this test program, so that the real driver
// runs on loopback UDP: machine N has the node 00 00 7F 00 00 N, and its socket numbers are ports of 127.0.0.N.
#pragma once

#include "net/drivers/address.h"

constexpr NetworkNumber STAND_IN_NETWORK{0, 0, 0x0A, 0xBC};

// `machine` is 1 to 8. Until this is called, IPX sockets are the system's business.
void use_ipx_stand_in(int machine);
