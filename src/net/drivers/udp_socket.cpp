/*
 * Keeps one UDP socket in mysock, which opening fills and which polling, sending, receiving and
 * closing then use, so opening comes first. Addresses change between the program's form and the
 * system's only at the calls into that socket and the interface queries. Finding this machine's
 * own addresses uses a separate local socket, so it does not depend on mysock being open; what it
 * finds goes into ip_my_addrs. Failures are printed through msg, whose false result many callers
 * return directly.
 */
#include "net/drivers/udp_socket.h"

#include "net/drivers/socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <netdb.h>
#include <string>
#include <sys/ioctl.h>

ip_addr_list ip_my_addrs;

namespace {

constexpr int DEFAULT_INTERFACE_ROOM = 16;

Socket mysock;

// Returns false, for the caller to pass on.
[[gnu::format(printf, 1, 2)]] bool msg(const char* format, ...) {
    // A %m in the format prints the text for errno, which the fputs below may change, so the value
    // is kept across it.
    const int error = errno;
    std::fputs("IPX_ip: ", stdout);
    errno = error;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    return false;
}

// The host bytes are already in network order and are copied as they stand; only the port needs
// its bytes swapped.
sockaddr_in to_system(const ip_addr& address) {
    return {.sin_family = AF_INET,
            .sin_port = htons(address.port),
            .sin_addr = std::bit_cast<in_addr>(address.host),
            .sin_zero = {}};
}

ip_addr from_system(const sockaddr_in& address) {
    return {std::bit_cast<decltype(ip_addr::host)>(address.sin_addr), ntohs(address.sin_port)};
}

// Leaves errno as the failure set it.
void abandon_socket() {
    // Callers print their own %m after this returns, and it must name the failure that made them
    // give up, not one from close().
    const int error = errno;
    if (!mysock.close())
        msg("close() failed during error recovery: %m");
    errno = error;
}

// A sign makes the number an offset: with base 5000, "+2" gives 5002 and "-1" gives 4999, while
// "6000" gives 6000 whatever the base.
uint16_t ip_portshift(uint16_t base_port, const std::string& text) {
    const bool relative = text.starts_with('+') || text.starts_with('-');
    return static_cast<uint16_t>((relative ? base_port : 0) + std::strtol(text.c_str(), nullptr, 10));
}

std::vector<ifreq> room_for_interfaces(int count) {
    try {
        return std::vector<ifreq>(count);
    } catch (const std::bad_alloc&) {
        msg("FATAL: Virtual memory exhausted!");
        std::exit(EXIT_FAILURE);
    }
}

std::optional<std::vector<ifreq>> list_interfaces(const Socket& query) {
    int count = 0;
    const bool counted = ioctl(query.descriptor(), SIOCGIFCOUNT, &count) == 0;
    // Where the system cannot count its interfaces, a fixed room is used. A count of 3 makes room
    // for 8.
    std::vector<ifreq> interfaces = room_for_interfaces(counted ? 2 * count + 2 : DEFAULT_INTERFACE_ROOM);
    ifconf list{};
    list.ifc_len = int(interfaces.size() * sizeof(ifreq));
    list.ifc_req = interfaces.data();
    // On return ifc_len holds the bytes filled in, which must be whole entries for the resize
    // below to be right.
    if (ioctl(query.descriptor(), SIOCGIFCONF, &list) != 0 || list.ifc_len % sizeof(ifreq) != 0)
        return {};
    interfaces.resize(list.ifc_len / sizeof(ifreq));
    return interfaces;
}

// False means that a query failed. An interface that is passed over, or whose address is already
// listed, still gives true.
bool add_interface_address(const Socket& query, ifreq interface, uint16_t port) {
    // The flags come back in the same union that holds the address, so they are asked for in a
    // copy.
    ifreq status = interface;
    if (ioctl(query.descriptor(), SIOCGIFFLAGS, &status) != 0)
        return msg("ioctl(udp,\"%s\",SIOCGIFFLAGS) error: %m", interface.ifr_name);
    // Equal only when up and running are both set and loopback is not.
    if ((status.ifr_flags & (IFF_UP | IFF_RUNNING | IFF_LOOPBACK)) != (IFF_UP | IFF_RUNNING))
        return true;

    // On a point-to-point link the destination is the far end, and the listed address the own one.
    if (!(status.ifr_flags & IFF_POINTOPOINT) && ioctl(query.descriptor(), SIOCGIFDSTADDR, &interface) != 0)
        return msg("ioctl(udp,\"%s\",SIOCGIFDSTADDR) error: %m", interface.ifr_name);
    if (interface.ifr_addr.sa_family == AF_INET)
        ip_my_addrs.add({from_system(std::bit_cast<sockaddr_in>(interface.ifr_addr)).host, port});
    return true;
}

} // namespace

bool ip_addr_list::add(const ip_addr& address) {
    if (entries_.size() == CAPACITY || contains(address))
        return false;
    entries_.push_back(address);
    return true;
}

// Every address is tried, even after one is refused. Adding a list to itself changes nothing, as
// it contains them all already.
bool ip_addr_list::add(const ip_addr_list& others) {
    bool added = false;
    for (const ip_addr& address : others.entries_)
        added |= add(address);
    return added;
}

bool ip_addr_list::contains(const ip_addr& address) const { return std::ranges::count(entries_, address) > 0; }

bool arch_ip_open_socket(uint16_t port) {
    mysock = Socket(AF_INET, IPPROTO_UDP);
    if (!mysock)
        return msg("socket() creation failed on port %d: %m", port);
    if (!mysock.allow_broadcast()) {
        abandon_socket();
        return msg("setsockopt(SO_BROADCAST) failed: %m");
    }
    // The zero host is the wildcard address, so datagrams are taken on all local interfaces.
    if (!mysock.bind(to_system({{}, port}))) {
        abandon_socket();
        return msg("bind() to UDP port %d failed: %m", port);
    }
    return true;
}

void arch_ip_close_socket() {
    if (!mysock)
        msg("close w/o open");
    else if (!mysock.close())
        msg("close() failed on CloseSocket Q3V ip socket %m");
}

bool arch_ip_PacketReady() { return mysock.is_readable(); }

int ip_sendtoca(const ip_addr& to, std::span<const uint8_t> data) { return mysock.send(data, to_system(to)); }

int arch_ip_recvfrom(std::span<uint8_t> buffer, ip_addr& from) {
    sockaddr_in sender{};
    const int length = mysock.receive(buffer, sender);
    // The caller's address is left untouched when the datagram is refused.
    if (length < 0 || length > std::ssize(buffer) || sender.sin_family != AF_INET)
        return -1;
    from = from_system(sender);
    return length;
}

std::optional<ip_addr> arch_ip_queryhost(std::string_view text, uint16_t base_port) {
    const std::string whole(text);
    const size_t colon = whole.rfind(':');
    // Without a colon the base port is used, and the substr below takes the whole text as the
    // host.
    ip_addr address{{}, colon == whole.npos ? base_port : ip_portshift(base_port, whole.substr(colon + 1))};

    const hostent* host = gethostbyname(whole.substr(0, colon).c_str());
    if (!host) {
        msg("Error resolving my hostname \"%s\"", whole.c_str());
    } else if (host->h_addrtype != AF_INET || host->h_length != std::ssize(address.host)) {
        msg("Error parsing resolved my hostname \"%s\"", whole.c_str());
    } else if (!host->h_addr_list[0]) {
        msg("My resolved hostname \"%s\" address list empty", whole.c_str());
    } else {
        // Only the first address is used, copied out because gethostbyname keeps its result in
        // storage that a later call may overwrite.
        std::memcpy(address.host.data(), host->h_addr_list[0], address.host.size());
        return address;
    }
    return {};
}

bool arch_ip_get_my_addr(uint16_t port) {
    const Socket query(AF_INET, IPPROTO_UDP);
    if (!query)
        return msg("Creating socket() failure during broadcast detection: %m");
    const auto interfaces = list_interfaces(query);
    if (!interfaces)
        return msg("ioctl(SIOCGIFCONF) failure during broadcast detection: %m");
    // Stops at the first interface whose query fails; addresses added before it stay in
    // ip_my_addrs.
    return std::ranges::all_of(*interfaces,
                               [&](const ifreq& interface) { return add_interface_address(query, interface, port); });
}
