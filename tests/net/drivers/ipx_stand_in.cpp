/*
 * Defines the C library's socket functions anew, so that calls from this program land here, and
 * reaches the kernel through raw system calls, which do not lead back into these definitions. An
 * IPX socket is really a UDP socket with an entry in a table indexed by descriptor; descriptors
 * without one pass straight through. Addresses are translated on the way in and out, and a small
 * header in front of each payload carries what UDP has no place for. The machine number must be
 * set before the socket is created and bound.
 */
#include "ipx_stand_in.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MACHINES = 8;

// Has the 16-byte layout of Linux's IPX socket address, since it is copied to and from the
// caller's memory byte for byte.
struct IpxAddress {
    sa_family_t family;
    uint16_t socket;
    NetworkNumber network;
    NodeAddress node;
    uint8_t type, zero;
};

// In front of every payload.
struct Header {
    NetworkNumber source_network;
    uint8_t type;
};

// The network is filled in by bind(), and sendto() compares destinations with it.
struct IpxSocket {
    bool is_ipx, may_broadcast;
    NetworkNumber network;
};

// 0 means that no machine is chosen, and socket() then leaves AF_IPX to the system.
int own_machine = 0;
std::array<IpxSocket, 1024> sockets{}; // by descriptor

IpxSocket* ipx_socket(int descriptor) {
    // The cast turns a negative descriptor into a huge number, so one comparison checks both ends
    // of the table.
    return size_t(descriptor) < sockets.size() && sockets[descriptor].is_ipx ? &sockets[descriptor] : nullptr;
}

// The socket number is already in network byte order and is not converted. Machine 3 gives
// 0x7F000003, which is 127.0.0.3.
sockaddr_in udp_address(int machine, uint16_t socket) { return {AF_INET, socket, {htonl(0x7F000000 + machine)}, {}}; }

IpxAddress read_address(const sockaddr* address) {
    IpxAddress ipx;
    std::memcpy(&ipx, address, sizeof ipx);
    return ipx;
}

void give_address(const sockaddr_in& udp, const Header& header, sockaddr* address, socklen_t* size) {
    const NodeAddress node{0, 0, 0x7F, 0, 0, uint8_t(ntohl(udp.sin_addr.s_addr))};
    const IpxAddress ipx{AF_IPX, udp.sin_port, header.source_network, node, header.type, 0};
    std::memcpy(address, &ipx, *size = sizeof ipx);
}

int fail_with(int error) {
    errno = error;
    return -1;
}

} // namespace

void use_ipx_stand_in(int machine) { own_machine = machine; }

extern "C" {

int socket(int family, int type, int protocol) noexcept {
    const bool is_ipx = family == AF_IPX && own_machine != 0;
    // The IPX protocol number means nothing to AF_INET, so 0 takes its place. Writing the table
    // entry for every new socket also clears what an earlier one left under the same descriptor.
    const int descriptor = int(syscall(SYS_socket, is_ipx ? AF_INET : family, type, is_ipx ? 0 : protocol));
    if (size_t(descriptor) < sockets.size())
        sockets[descriptor] = {is_ipx, false, {}};
    return descriptor;
}

int setsockopt(int descriptor, int level, int option, const void* value, socklen_t size) noexcept {
    // Broadcasts go out as single datagrams, for which the kernel asks no permission, so the
    // permission is noted here for sendto() to check.
    if (IpxSocket* ipx = ipx_socket(descriptor); ipx && option == SO_BROADCAST)
        ipx->may_broadcast = true;
    return int(syscall(SYS_setsockopt, descriptor, level, option, value, size));
}

int bind(int descriptor, const sockaddr* address, socklen_t size) noexcept {
    IpxSocket* ipx = ipx_socket(descriptor);
    if (!ipx)
        return int(syscall(SYS_bind, descriptor, address, size));
    if (size != sizeof(IpxAddress) || address->sa_family != AF_IPX)
        return fail_with(EINVAL);
    const IpxAddress wanted = read_address(address);
    ipx->network = wanted.network == null_network ? STAND_IN_NETWORK : wanted.network;
    // Each machine has its own loopback address, so several can bind the same socket number. A
    // second bind on one machine fails with the kernel's own error.
    const sockaddr_in udp = udp_address(own_machine, wanted.socket);
    return int(syscall(SYS_bind, descriptor, &udp, sizeof udp));
}

int getsockname(int descriptor, sockaddr* address, socklen_t* size) noexcept {
    const IpxSocket* ipx = ipx_socket(descriptor);
    if (!ipx)
        return int(syscall(SYS_getsockname, descriptor, address, size));
    // Asking the kernel also yields the port that it chose if the socket was bound to 0.
    sockaddr_in udp{};
    socklen_t udp_size = sizeof udp;
    syscall(SYS_getsockname, descriptor, &udp, &udp_size);
    give_address(udp, {ipx->network, 0}, address, size);
    return 0;
}

ssize_t sendto(int descriptor, const void* data, size_t length, int flags, const sockaddr* address, socklen_t size) {
    const IpxSocket* ipx = ipx_socket(descriptor);
    if (!ipx)
        return syscall(SYS_sendto, descriptor, data, length, flags, address, size);
    const IpxAddress to = read_address(address);
    if (to.node == broadcast_addr && !ipx->may_broadcast)
        return fail_with(EACCES);
    if (to.network != ipx->network)
        return fail_with(ENETUNREACH);

    const Header header{ipx->network, to.type};
    std::vector<uint8_t> datagram(sizeof header + length);
    std::memcpy(datagram.data(), &header, sizeof header);
    std::memcpy(datagram.data() + sizeof header, data, length);
    for (int machine = 1; machine <= MACHINES; ++machine) {
        const sockaddr_in udp = udp_address(machine, to.socket);
        if (to.node == broadcast_addr || to.node.back() == machine)
            syscall(SYS_sendto, descriptor, datagram.data(), datagram.size(), flags, &udp, sizeof udp);
    }
    return ssize_t(length);
}

ssize_t recvfrom(int descriptor, void* buffer, size_t capacity, int flags, sockaddr* address, socklen_t* size) {
    if (!ipx_socket(descriptor))
        return syscall(SYS_recvfrom, descriptor, buffer, capacity, flags, address, size);
    struct {
        Header header;
        uint8_t payload[2048];
    } datagram;
    sockaddr_in udp{};
    socklen_t udp_size = sizeof udp;
    const ssize_t length =
        syscall(SYS_recvfrom, descriptor, &datagram, sizeof datagram, flags, &udp, &udp_size) - ssize_t{sizeof(Header)};
    // A failed call gives -1 - 5 = -6, and a datagram shorter than the header is negative too. A
    // bare header gives 0, an empty payload.
    if (length < 0)
        return -1;
    std::memcpy(buffer, datagram.payload, std::min(capacity, size_t(length)));
    give_address(udp, datagram.header, address, size);
    return length;
}

} // extern "C"
