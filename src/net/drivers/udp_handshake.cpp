/*
 * Turns handshakes into datagrams and back, and keeps the state that decides when one is sent
 * again. The make functions fill an ip_handshake, encode_handshake writes it out, and
 * decode_handshake rebuilds the same struct on the other side. Both directions run through
 * head_fields, so the order of the fields is set in one place.
 */
#include "net/drivers/udp_handshake.h"

#include "core/byte_stream.h"
#include "core/random.h"
#include "main/multi/version_exchange.h"
#include "net/drivers/big_endian.h"
#include "net/drivers/packet_driver.h"
#include "platform/timer.h"

namespace {

using Magic = std::array<uint8_t, 4>;
constexpr Magic HANDSHAKE_MAGIC{0xCF, 0x67, 0x9E, 0x71};
// Without the length byte that precedes each entry, so an address takes 7 bytes in the datagram.
constexpr uint8_t IPV4_ENTRY_SIZE = 6;

// The type has to come first: when reading, it decides whether a subject follows.
template <class Stream, class Handshake> void head_fields(Stream& s, Handshake& h) {
    s(h.type, h.state, h.sender, big_endian(h.sender_version), big_endian(h.tag));
    if (h.type == HANDSHAKE_RELAY)
        s(h.subject.id, big_endian(h.subject.version));
}

void write_addresses(ByteWriter& out, const ip_addr_list& list) {
    out.as<uint8_t>(list.entries().size());
    for (const ip_addr& address : list.entries())
        out(IPV4_ENTRY_SIZE, address.host, big_endian(address.port));
}

// Entries of other kinds are passed over.
void read_addresses(ByteReader& in, ip_addr_list& list) {
    for (int left = in.read<uint8_t>(); left > 0; --left) {
        // Each entry is cut out by its own length, so that one of another size can be skipped
        // without losing the place of the next.
        ByteReader entry(in.take(in.read<uint8_t>()));
        if (entry.size() != IPV4_ENTRY_SIZE)
            continue;
        ip_addr address{};
        entry(address.host, big_endian(address.port));
        list.add(address);
    }
}

uint32_t drawn_tag() { return ip_random32() ^ static_cast<uint32_t>(timer_get_fixed_seconds()); }

ip_handshake make_handshake(HandshakeType type, uint8_t state, const ip_identity& subject, uint32_t tag) {
    return {type, state, ipx_get_my_local_address(), OWN_VERSION_NUMBER, tag, subject};
}

} // namespace

void ip_handshake::setstate(uint8_t new_state) {
    state = new_state;
    pending.set(state & HANDSHAKE_PENDING);
    // With no sends counted, the next resend pass sends a pending handshake at once and allows it
    // the full number of tries.
    next_send = 0;
    send_count = 0;
}

// Bits that are already set change nothing, so a repeated request does not restart the count of
// sends.
void ip_handshake::addstate(uint8_t bits) {
    if (state & HANDSHAKE_FAILED)
        setstate(HANDSHAKE_DONE);
    else if ((state & bits) != bits)
        setstate(state | bits);
}

uint32_t ip_random32() {
    uint32_t number = 0;
    for (int shift : {0, 15, 30})
        number += static_cast<uint32_t>(kv_rand()) << shift;
    return number;
}

ip_handshake make_info_handshake(std::optional<uint32_t> tag) {
    return make_handshake(HANDSHAKE_INFO, HANDSHAKE_DONE, {ipx_get_my_local_address(), OWN_VERSION_NUMBER, ip_my_addrs},
                          tag ? *tag : drawn_tag());
}

ip_handshake make_info_handshake(uint8_t state, uint32_t tag, size_t room) {
    ip_identity self{ipx_get_my_local_address(), OWN_VERSION_NUMBER, {}};
    // With a room of 33, two addresses fit (19 + 2 * 7 = 33) and a third is left out.
    for (const ip_addr& address : ip_my_addrs.entries())
        if (BARE_INFO_SIZE + (self.addrs.entries().size() + 1) * (1 + IPV4_ENTRY_SIZE) <= room)
            self.addrs.add(address);
    return {HANDSHAKE_INFO, state, self.id, self.version, tag, self};
}

ip_handshake make_relay_handshake(const ip_identity& other, uint8_t state, std::optional<uint32_t> tag) {
    return make_handshake(HANDSHAKE_RELAY, state, other, tag ? *tag : drawn_tag());
}

std::vector<uint8_t> encode_handshake(const ip_handshake& handshake) {
    ByteWriter out;
    out(HANDSHAKE_MAGIC);
    head_fields(out, handshake);
    write_addresses(out, handshake.subject.addrs);
    return {out.bytes().begin(), out.bytes().end()};
}

std::optional<ip_handshake> decode_handshake(std::span<const uint8_t> datagram) {
    ByteReader in(datagram);
    if (in.read<Magic>() != HANDSHAKE_MAGIC)
        return {};
    ip_handshake handshake;
    head_fields(in, handshake);
    read_addresses(in, handshake.subject.addrs);
    if (!in.ok() || (handshake.type != HANDSHAKE_INFO && handshake.type != HANDSHAKE_RELAY))
        return {};
    // An info handshake carries no separate subject, so it is filled in from the sender.
    if (handshake.type == HANDSHAKE_INFO) {
        handshake.subject.id = handshake.sender;
        handshake.subject.version = handshake.sender_version;
    }
    return handshake;
}
