#include "net/drivers/udp_peers.h"

#include "main/game/player.h"
#include "net/protocol/records.h"
#include "platform/timer.h"

#include <algorithm>
#include <random>

ip_peer_list peer_list;

namespace {

static_assert(MAX_RELAYED_ADDRESSES == MAX_NET_PLAYERS);

constexpr fix FRAME_INTERVAL = 1_fx;
constexpr fix RESEND_INTERVAL = 3_fx;
constexpr fix CHALLENGE_INTERVAL = 1_fx;
constexpr int MAX_SENDS = 11;

// The game's generator starts from the clock and can be followed from the tags that it makes; a tag that an address
// must send back to show that it is there has to be one that nobody elsewhere could guess.
uint32_t unguessable_tag() {
    static std::random_device source;
    return source();
}

auto find_relay(ip_peer& peer, const NodeAddress& about) {
    return std::ranges::find_if(peer.handshakes, [&](const ip_handshake& handshake) {
        return handshake.type == HANDSHAKE_RELAY && handshake.subject.id == about;
    });
}

const ip_handshake* find_info(const ip_peer& peer) {
    const auto found = std::ranges::find(peer.handshakes, HANDSHAKE_INFO, &ip_handshake::type);
    return found != peer.handshakes.end() ? &*found : nullptr;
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

void send_to(const ip_addr& address, const ip_handshake& handshake) {
    ip_sendtoca(address, encode_handshake(handshake));
}

// Only ever in reply to a datagram from that address, and at most once a second. Returns whether it went.
bool challenge(ip_claim& claim) {
    const fix now = timer_get_fixed_seconds();
    if (claim.challenged_at && now - *claim.challenged_at < CHALLENGE_INTERVAL)
        return false;
    send_to(claim.address, make_info_handshake(HANDSHAKE_PENDING, claim.tag));
    claim.challenged_at = now;
    return true;
}

// Where send_handshake sends.
bool is_greeted_at(const ip_peer& peer, const ip_addr& address) {
    return peer.good_address && !peer.in_doubt ? *peer.good_address == address : peer.addrs.contains(address);
}

// Whether the handshake brings back a tag that this machine sent to that address.
bool answers(const ip_peer& peer, const ip_handshake& received, const ip_addr& from) {
    if (peer.claim && peer.claim->address == from && peer.claim->tag == received.tag)
        return true;
    const ip_handshake* greeting = find_info(peer);
    return greeting && greeting->state & HANDSHAKE_PENDING && greeting->tag == received.tag &&
           is_greeted_at(peer, from);
}

void settle_at(ip_peer& peer, const ip_addr& address) {
    if (peer.claim && peer.claim->address == address) {
        peer.addrs.add(peer.claim->addrs);
        peer.claim.reset();
    }
    peer.addrs.add(address);
    peer.good_address = address;
    peer.answered = true;
    peer.in_doubt = false;
}

// The master, and every other player, is in the game's record, on the joiner's machine too.
bool is_in_game(const NodeAddress& id) {
    return std::ranges::any_of(Netgame.players, [&](const netplayer_info& player) {
        return player.connected != CONNECT_GONE && player.node == id;
    });
}

} // namespace

ip_handshake& ip_peer::info_handshake() {
    const auto found = std::ranges::find(handshakes, HANDSHAKE_INFO, &ip_handshake::type);
    return found != handshakes.end() ? *found : handshakes.emplace_back(make_info_handshake());
}

ip_handshake& ip_peer::relay_about(const ip_peer& other) {
    const auto found = find_relay(*this, other.id);
    return found != handshakes.end()
               ? *found
               : handshakes.emplace_back(make_relay_handshake(other.introduction(), HANDSHAKE_PENDING));
}

void ip_peer::send_handshake(ip_handshake& handshake) const {
    const std::vector<uint8_t> datagram = encode_handshake(handshake);
    for (const ip_addr& address : good_address && !in_doubt ? std::span(&*good_address, 1) : addrs.entries())
        ip_sendtoca(address, datagram);
    ++handshake.send_count;
    handshake.next_send = timer_get_fixed_seconds() + RESEND_INTERVAL;
}

ip_identity ip_peer::introduction() const {
    ip_identity told{id, version, {}};
    if (good_address)
        told.addrs.add(*good_address);
    for (const ip_addr& address : addrs.entries())
        if (told.addrs.entries().size() < MAX_RELAYED_ADDRESSES)
            told.addrs.add(address);
    return told;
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

ip_peer& ip_peer_list::find_or_add_by_id(const NodeAddress& id) {
    std::unique_ptr<ip_peer>& peer = peers_[id];
    if (!peer)
        peer = std::make_unique<ip_peer>();
    peer->id = id;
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
        receive_relay(received, from);
}

void ip_peer_list::heard_from(const ip_addr& address) {
    for (const auto& [id, peer] : peers_)
        if (peer->claim && peer->claim->address == address && challenge(*peer->claim))
            return;
}

// A machine that is new here is reached where it spoke from, but counts as having answered only once it has.
ip_peer& ip_peer_list::find_or_add_speaker(const NodeAddress& id, const ip_addr& from) {
    if (ip_peer* known = find_byid(id))
        return *known;
    if (const auto typed = find_unk_by_addr(from); typed != anonymous_.end()) {
        std::unique_ptr<ip_peer>& peer = peers_[id] = std::move(*typed);
        anonymous_.erase(typed);
        peer->id = id;
        return *peer;
    }
    ip_peer& peer = find_or_add_by_id(id);
    peer.addrs.add(from);
    peer.good_address = from;
    return peer;
}

void ip_peer_list::receive_info(ip_handshake& received, const ip_addr& from) {
    ip_peer& peer = find_or_add_speaker(received.sender, from);
    if (answers(peer, received, from)) {
        settle_at(peer, from);
    } else if (!peer.good_address && peer.addrs.contains(from)) {
        peer.good_address = from; // typed, or given in an introduction; it has yet to answer
    } else if (peer.good_address != from) {
        answer_claim(peer, received, from);
        return;
    }
    if (!peer.answered && (!peer.claim || peer.claim->address != from))
        peer.claim = ip_claim{from, {}, unguessable_tag(), {}};

    peer.version = received.sender_version;
    (peer.answered ? peer.addrs : peer.claim->addrs).add(received.subject.addrs);
    ip_handshake& own = peer.info_handshake();
    own.tag = received.tag;
    own.setstate(received.state & HANDSHAKE_PENDING ? HANDSHAKE_ANSWER : HANDSHAKE_DONE);
    if (own.state == HANDSHAKE_ANSWER)
        send_to(from, own);
    else if (!peer.answered)
        challenge(*peer.claim);
}

// The peer stays where it is. Its claimed new address gets one datagram: the answer that it asked for, or else the
// request that it must answer to show that it is the peer.
void ip_peer_list::answer_claim(ip_peer& peer, const ip_handshake& received, const ip_addr& from) {
    if (!peer.claim || peer.claim->address != from)
        peer.claim = ip_claim{from, {}, unguessable_tag(), {}};
    peer.claim->addrs.add(received.subject.addrs);
    if (received.state & HANDSHAKE_PENDING)
        send_to(from, make_info_handshake(HANDSHAKE_ANSWER, received.tag));
    else
        challenge(*peer.claim);
}

// Only a player of the game, speaking from where it plays, introduces others, and it never needs many addresses to.
// The sender repeats its request, so the answer can wait until the other machine has been reached.
void ip_peer_list::receive_relay(const ip_handshake& received, const ip_addr& from) {
    ip_peer* sender = find_byid(received.sender);
    if (!sender || sender->good_address != from)
        return;
    if (received.state & HANDSHAKE_RELAYED) {
        if (const auto request = find_relay(*sender, received.subject.id); request != sender->handshakes.end())
            request->setstate(HANDSHAKE_DONE);
        return;
    }
    if (!is_in_game(received.sender) || received.subject.addrs.entries().size() > MAX_RELAYED_ADDRESSES)
        return;

    ip_peer& other = find_or_add_by_id(received.subject.id);
    other.version = received.subject.version;
    if (other.addrs.add(received.subject.addrs) && other.good_address)
        other.in_doubt = true;
    if (other.good_address && !other.in_doubt) {
        send_to(from, make_relay_handshake(other.introduction(), HANDSHAKE_RELAYED));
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
