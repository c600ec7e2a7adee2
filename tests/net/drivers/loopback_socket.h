// A UDP socket on a loopback address, 127.0.0.1 unless told otherwise, with which a test plays the other end of a
// driver.
#pragma once

#include "datagen/format/bytes.h"
#include "net/drivers/socket.h"

#include <arpa/inet.h>
#include <optional>

struct Datagram {
    datagen::Bytes bytes;
    uint16_t port; // of its sender
};

class LoopbackSocket {
public:
    explicit LoopbackSocket(uint16_t port, uint8_t host = 1) { socket_.bind(address_of(port, host)); }

    int descriptor() const { return socket_.descriptor(); }
    void send(uint16_t port, const datagen::Bytes& bytes) const { socket_.send(bytes, address_of(port)); }

    std::optional<Datagram> receive(int wait_milliseconds = 0) const {
        if (!socket_.is_readable(wait_milliseconds))
            return {};
        datagen::Bytes bytes(2048);
        sockaddr_in from{};
        bytes.resize(socket_.receive(bytes, from));
        return Datagram{bytes, ntohs(from.sin_port)};
    }

private:
    // Every address of 127.0.0.0/8 is the loopback interface's.
    static sockaddr_in address_of(uint16_t port, uint8_t host = 1) {
        return {AF_INET, htons(port), {htonl(0x7F000000 | host)}, {}};
    }

    Socket socket_{AF_INET, 0};
};
