// The UDP driver's one socket, and the IPv4 addresses of this machine and of others. Failures are reported on standard
// output.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct ip_addr {
    std::array<uint8_t, 4> host;
    uint16_t port;

    bool operator==(const ip_addr&) const = default;
};

// Addresses at which one machine may be reached, without repeats.
class ip_addr_list {
public:
    static constexpr size_t CAPACITY = 78; // as many as a relay handshake can carry

    // Both return whether anything was added.
    bool add(const ip_addr& address);
    bool add(const ip_addr_list& others);

    bool contains(const ip_addr& address) const;
    std::span<const ip_addr> entries() const { return entries_; }

private:
    std::vector<ip_addr> entries_;
};

extern ip_addr_list ip_my_addrs;

bool arch_ip_open_socket(uint16_t port);
void arch_ip_close_socket();
bool arch_ip_PacketReady();

// Both return the datagram's length, or -1. A datagram that does not fit the buffer is dropped.
int ip_sendtoca(const ip_addr& to, std::span<const uint8_t> data);
int arch_ip_recvfrom(std::span<uint8_t> buffer, ip_addr& from);

// Resolves "host", "host:port", or "host:+n" and "host:-n" for a port near the base.
std::optional<ip_addr> arch_ip_queryhost(std::string_view text, uint16_t base_port);

// Adds the address of every working interface but the loopback to ip_my_addrs.
bool arch_ip_get_my_addr(uint16_t port);
