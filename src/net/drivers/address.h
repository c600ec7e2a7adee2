// How machines are named above the packet drivers: a network number and a node on that network.
#pragma once

#include <array>
#include <cstdint>

using NetworkNumber = std::array<uint8_t, 4>;
using NodeAddress = std::array<uint8_t, 6>;

inline constexpr NetworkNumber null_network{};
inline constexpr NodeAddress null_addr{};
inline constexpr NodeAddress broadcast_addr{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct MachineAddress {
    NetworkNumber network;
    NodeAddress node;

    bool operator==(const MachineAddress&) const = default;
};
