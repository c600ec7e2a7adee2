#include "net/drivers/udp_peers.h"

#include "platform/timer.h"

#include <algorithm>

ip_peer_list peer_list;

namespace {

constexpr fix FRAME_INTERVAL = 1_fx;
constexpr fix RESEND_INTERVAL = 3_fx;
constexpr int MAX_SENDS = 11;

auto find_relay(ip_peer& peer, const NodeAddress& about) {
    return std::ranges::find_if(peer.handshakes, [&](const ip_handshake& handshake) {
        return handshake.type == HANDSHAKE_RELAY && handshake.subject.id == about;
    });
}

// Returns whether the peer had anything pending.
bool resend_due_handshakes(ip_peer& peer, fix now) {
    bool pending = false;
    for (ip_handshake& handshake : peer.handshakes) {
        if (!(handshake.state & HANDSHAKE_PENDING))
            continue;
        pending = true;
        if (handshake.send_count > 0 && now - handshake.next_send <= 0)
            continue;
        if (handshake.send_count < MAX_SENDS)
            peer.send_handshake(handshake);
        else
            handshake.setstate(HANDSHAKE_FAILED);
    }
    return pending;
}

} // namespace

ip_handshake& ip_peer::info_handshake() {
    const auto found = std::ranges::find(handshakes, HANDSHAKE_INFO, &ip_handshake::type);
    return found != handshakes.end() ? *found : handshakes.emplace_back(make_info_handshake());
}

ip_handshake& ip_peer::relay_about(const ip_peer& other) {
    const auto found = find_relay(*this, other.id);
    return found != handshakes.end() ? *found : handshakes.emplace_back(make_relay_handshake(other, HANDSHAKE_PENDING));
}

void ip_peer::send_handshake(ip_handshake& handshake) const {
    const std::vector<uint8_t> datagram = encode_handshake(handshake);
    for (const ip_addr& address : good_address ? std::span(&*good_address, 1) : addrs.entries())
        ip_sendtoca(address, datagram);
    ++handshake.send_count;
    handshake.next_send = timer_get_fixed_seconds() + RESEND_INTERVAL;
}

void ip_peer::verify_addr(const ip_addr_list& addresses) {
    if (addrs.add(addresses))
        good_address.reset();
}

ip_peer* ip_peer_list::find_byid(const NodeAddress& id) {
    const auto found = peers_.find(id);
    return found != peers_.end() ? found->second.get() : nullptr;
}

ip_peer_list::Peers::iterator ip_peer_list::find_unk_by_addr(const ip_addr& address) {
    return std::ranges::find_if(anonymous_, [&](const auto& peer) { return peer->addrs.contains(address); });
}

ip_peer& ip_peer_list::find_or_add_by_addr(const ip_addr& address) {
    for (const auto& [id, peer] : peers_)
        if (peer->addrs.contains(address))
            return *peer;
    if (const auto found = find_unk_by_addr(address); found != anonymous_.end())
        return **found;
    ip_peer& peer = *anonymous_.emplace_back(std::make_unique<ip_peer>());
    peer.addrs.add(address);
    return peer;
}

ip_peer& ip_peer_list::learn_about(const ip_identity& identity) {
    std::unique_ptr<ip_peer>& peer = peers_[identity.id];
    if (!peer)
        peer = std::make_unique<ip_peer>();
    peer->id = identity.id;
    peer->version = identity.version;
    peer->verify_addr(identity.addrs);
    return *peer;
}

void ip_peer_list::handshake_frame() {
    const fix now = timer_get_fixed_seconds();
    if (fix_magnitude(now - last_frame_) < FRAME_INTERVAL)
        return;
    bool pending = false;
    for (const auto& [id, peer] : peers_)
        pending |= resend_due_handshakes(*peer, now);
    for (const auto& peer : anonymous_)
        pending |= resend_due_handshakes(*peer, now);
    if (pending)
        last_frame_ = now;
}

void ip_peer_list::ip_receive_cfg(ip_handshake received, const ip_addr& from) {
    if (received.type == HANDSHAKE_INFO)
        receive_info(received, from);
    else
        receive_relay(received);
}

void ip_peer_list::receive_info(ip_handshake& received, const ip_addr& from) {
    if (const auto typed = find_unk_by_addr(from); typed != anonymous_.end() && !find_byid(received.sender)) {
        peers_[received.sender] = std::move(*typed);
        anonymous_.erase(typed);
    }
    received.subject.addrs.add(from);
    ip_peer& peer = learn_about(received.subject);
    if (!peer.good_address && peer.addrs.contains(from))
        peer.good_address = from;

    ip_handshake& own = peer.info_handshake();
    own.tag = received.tag;
    own.setstate(received.state & HANDSHAKE_PENDING ? HANDSHAKE_ANSWER : HANDSHAKE_DONE);
    if (own.state == HANDSHAKE_ANSWER)
        peer.send_handshake(own);
}

// The sender repeats its request, so the answer can wait until the other machine has been reached.
void ip_peer_list::receive_relay(const ip_handshake& received) {
    ip_peer* sender = find_byid(received.sender);
    if (!sender)
        return;
    if (received.state & HANDSHAKE_RELAYED) {
        if (const auto request = find_relay(*sender, received.subject.id); request != sender->handshakes.end())
            request->setstate(HANDSHAKE_DONE);
        return;
    }

    ip_peer& other = learn_about(received.subject);
    if (other.good_address) {
        ip_handshake answer = make_relay_handshake(other, HANDSHAKE_RELAYED);
        sender->send_handshake(answer);
    } else {
        ip_handshake& greeting = other.info_handshake();
        greeting.addstate(HANDSHAKE_PENDING);
        other.send_handshake(greeting);
    }
}

void ip_peer_list::clear() {
    peers_.clear();
    anonymous_.clear();
}

int ip_sendtoid(const NodeAddress& id, std::span<const uint8_t> datagram) {
    const ip_peer* peer = peer_list.find_byid(id);
    return peer && peer->good_address ? ip_sendtoca(*peer->good_address, datagram) : -1;
}
