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

// Counts the handshakes that peers keep and that wait for an answer, so that nothing is looked at while none does. A
// copy is not kept.
class ip_pending_mark {
public:
    ip_pending_mark() = default;
    ip_pending_mark(const ip_pending_mark&) {}
    ip_pending_mark& operator=(const ip_pending_mark&) { return *this; }
    ~ip_pending_mark() { set(false); }

    void keep(bool pending) {
        kept_ = true;
        set(pending);
    }
    void set(bool pending) {
        if (kept_ && pending != counted_)
            count_ += pending ? 1 : -1;
        counted_ = kept_ && pending;
    }
    static int count() { return count_; }

private:
    bool kept_ = false, counted_ = false;
    static inline int count_ = 0;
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
    ip_pending_mark pending;

    void setstate(uint8_t new_state);

    // A failed handshake only starts over: it takes the bits the next time.
    void addstate(uint8_t bits);
};

// Three draws of the game's generator in one number.
uint32_t ip_random32();

// From this machine: about itself, and about another. Without a tag given, the tag takes draws from the game's
// generator.
ip_handshake make_info_handshake(std::optional<uint32_t> tag = {});
ip_handshake make_relay_handshake(const ip_identity& other, uint8_t state, std::optional<uint32_t> tag = {});

// About itself, with a tag chosen by the caller; it draws nothing from the game's generator. It names no more of this
// machine's addresses than fit in a datagram of `room` bytes.
ip_handshake make_info_handshake(uint8_t state, uint32_t tag, size_t room);

// The size of an info handshake that names no address.
constexpr size_t BARE_INFO_SIZE = 19;

std::vector<uint8_t> encode_handshake(const ip_handshake& handshake);

// Nothing for a datagram that is no handshake, is of an unknown type or is cut short.
std::optional<ip_handshake> decode_handshake(std::span<const uint8_t> datagram);
