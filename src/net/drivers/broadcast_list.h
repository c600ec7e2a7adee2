// Where a broadcast goes besides the own network: the networks of "korvane.net" and the machines of "korvane.usr".
#pragma once

#include "net/drivers/address.h"

#include <span>

// Leaves only this network listed.
void ipx_reset_networks(const NetworkNumber& own_network);

// Lines of "NNNNNNNN/HHHHHHHHHHHH" and of "NNNNNNNN", in hexadecimal; a ';' starts a comment. Both files are optional.
void ipx_read_user_file(const char* path);
void ipx_read_network_file(const char* path);

// The own network is first.
std::span<const NetworkNumber> ipx_listed_networks();
std::span<const MachineAddress> ipx_listed_users();
