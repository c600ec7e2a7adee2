// A datagram socket of the system's, closed when it goes.
#pragma once

#include <cstdint>
#include <span>
#include <sys/socket.h>
#include <utility>

class Socket {
public:
    Socket() = default;
    Socket(int family, int protocol) : descriptor_(::socket(family, SOCK_DGRAM, protocol)) {}
    Socket(Socket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Socket& operator=(Socket&& other) noexcept;
    ~Socket() { close(); }

    explicit operator bool() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }

    // These return false, with errno set, on failure.
    bool close();
    bool allow_broadcast() const;
    template <class Address> bool bind(const Address& address) const {
        return ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    template <class Address> bool get_own_address(Address& address) const {
        socklen_t size = sizeof address;
        return ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    }

    // False for a closed socket.
    bool is_readable(int wait_milliseconds = 0) const;

    template <class Address> int send(std::span<const uint8_t> data, const Address& to) const {
        return int(
            ::sendto(descriptor_, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to));
    }

    // The whole length of the next datagram, which is more than the buffer's size if it was cut; -1 when there is none.
    template <class Address> int receive(std::span<uint8_t> buffer, Address& from) const {
        socklen_t size = sizeof from;
        return int(::recvfrom(descriptor_, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                              reinterpret_cast<sockaddr*>(&from), &size));
    }

private:
    int descriptor_ = -1;
};
