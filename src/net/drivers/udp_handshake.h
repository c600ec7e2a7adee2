// The datagrams by which UDP peers learn each other's ids and addresses. They authenticate nobody: any machine can
// claim any id.
#pragma once

#include "core/fix.h"
#include "net/drivers/address.h"
#include "net/drivers/udp_socket.h"

enum HandshakeType : uint8_t {
    HANDSHAKE_INFO = 1,  // tells about its sender
    HANDSHAKE_RELAY = 2, // tells about a third machine, which the receiver is to reach
};

// Bits; a handshake that is done has none.
enum HandshakeState : uint8_t {
    HANDSHAKE_DONE = 0,
    HANDSHAKE_PENDING = 0x01, // an answer is wanted, and it is sent again until one comes
    HANDSHAKE_ANSWER = 0x02,
    HANDSHAKE_RELAYED = 0x40, // the sender has reached the third machine
    HANDSHAKE_FAILED = 0x80,
};

// The machine that a handshake tells about.
struct ip_identity {
    NodeAddress id{};
    uint16_t version = 0;
    ip_addr_list addrs;
};

struct ip_handshake {
    uint8_t type = 0;
    uint8_t state = HANDSHAKE_DONE;
    NodeAddress sender{};
    uint16_t sender_version = 0;
    uint32_t tag = 0; // copied into the answer
    ip_identity subject;

    fix next_send = 0;
    int send_count = 0;

    void setstate(uint8_t new_state);

    // A failed handshake only starts over: it takes the bits the next time.
    void addstate(uint8_t bits);
};

// Three draws of the game's generator in one number.
uint32_t ip_random32();

// From this machine: about itself, and about another.
ip_handshake make_info_handshake();
ip_handshake make_relay_handshake(const ip_identity& other, uint8_t state);

// About itself, with a tag chosen by the caller; it draws nothing from the game's generator.
ip_handshake make_info_handshake(uint8_t state, uint32_t tag);

std::vector<uint8_t> encode_handshake(const ip_handshake& handshake);

// Nothing for a datagram that is no handshake, is of an unknown type or is cut short.
std::optional<ip_handshake> decode_handshake(std::span<const uint8_t> datagram);
