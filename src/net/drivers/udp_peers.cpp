#include "net/drivers/udp_peers.h"

#include "net/drivers/packet_driver.h"
#include "net/protocol/roster.h"
#include "platform/timer.h"

#include <algorithm>
#include <random>

ip_peer_list peer_list;

namespace {

constexpr fix FRAME_INTERVAL = 1_fx;
constexpr fix RESEND_INTERVAL = 3_fx;
constexpr fix CHALLENGE_INTERVAL = 1_fx;
constexpr int MAX_SENDS = 11;

// Players send several frames a second, and a joiner a request every two or three; a peer out of the game that says
// nothing for this long has gone, or has moved. A player may be silent for longer while a level starts, so its address
// is kept until the game counts it gone.
constexpr fix PEER_SILENCE = 10_fx;

// Ample for an answer to come back. A machine that browses the game may have its questions answered for a while before
// it is asked to answer in turn, so its claim lasts as long as it goes on sending; one that has read the game's page
// for longer claims again with its join request.
constexpr fix CLAIM_LIFETIME = 10_fx;
constexpr size_t MAX_CLAIMS = 16;

// Longer than a greeting's eleven sends take, three to four seconds apart as the frames that send them fall.
constexpr fix INTRODUCTION_LIFETIME = 45_fx;

// A greeting given up on starts again with the master's next introduction once it has rested this long, so that a
// joiner that could not be reached at first still gets in, while an introduction repeated without end brings each
// address eleven greetings and then at least this long a rest, over and over.
constexpr fix GREETING_REST = 10_fx;

// Far more than a game has players; beyond it, one that is out of the game makes room.
constexpr size_t MAX_PEERS = 64;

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

void resend_due_handshakes(ip_peer& peer, fix now) {
    for (ip_handshake& handshake : peer.handshakes) {
        if (!(handshake.state & HANDSHAKE_PENDING) || (handshake.send_count > 0 && now - handshake.next_send <= 0))
            continue;
        if (handshake.send_count < MAX_SENDS) {
            peer.send_handshake(handshake);
        } else {
            handshake.setstate(HANDSHAKE_FAILED);
            handshake.next_send = now + GREETING_REST; // it starts again no sooner
        }
    }
}

void send_to(const ip_addr& address, const ip_handshake& handshake) {
    ip_sendtoca(address, encode_handshake(handshake));
}

// Only ever in reply to a datagram of `size` bytes from that address, no larger, and at most once a second. Returns
// whether it went.
bool challenge(ip_claim& claim, size_t size) {
    const fix now = timer_get_fixed_seconds();
    if (size < BARE_INFO_SIZE || (claim.challenged_at && now - *claim.challenged_at < CHALLENGE_INTERVAL))
        return false;
    send_to(claim.address, make_info_handshake(HANDSHAKE_PENDING, claim.tag, size));
    claim.challenged_at = now;
    return true;
}

// Where send_handshake sends.
bool is_greeted_at(const ip_peer& peer, const ip_addr& address) {
    return peer.good_address && !peer.in_doubt ? *peer.good_address == address : peer.addrs.contains(address);
}

// Whether a greeting of ours goes on to that address.
bool is_being_greeted_at(const ip_peer& peer, const ip_addr& address) {
    const ip_handshake* greeting = find_info(peer);
    return greeting && greeting->state & HANDSHAKE_PENDING && is_greeted_at(peer, address);
}

// Whether the handshake brings back the tag of a greeting of ours that went to that address.
bool answers_greeting(const ip_peer& peer, const ip_handshake& received, const ip_addr& from) {
    return is_being_greeted_at(peer, from) && find_info(peer)->tag == received.tag;
}

// Still heard where it answered, so no other address may take its place.
bool is_live_elsewhere(const ip_peer& peer, const ip_addr& address) {
    return peer.answered && peer.good_address != address &&
           (is_in_game(peer.id) || timer_get_fixed_seconds() - peer.last_heard <= PEER_SILENCE);
}

// Anybody can write a peer's address on a datagram, so the answer to a peer's request is no larger than the request,
// and goes out at most once a second.
void reply_to_peer(ip_peer& peer, const ip_handshake& received, const ip_addr& from, size_t size) {
    const fix now = timer_get_fixed_seconds();
    const bool asks = received.state & HANDSHAKE_PENDING;
    if (asks && peer.answered_at && now - *peer.answered_at < CHALLENGE_INTERVAL)
        return;
    ip_handshake& own = peer.info_handshake(received.tag);
    own.tag = received.tag;
    own.setstate(asks ? HANDSHAKE_ANSWER : HANDSHAKE_DONE);
    if (!asks)
        return;
    peer.answered_at = now;
    send_to(from, make_info_handshake(HANDSHAKE_ANSWER, received.tag, size));
}

// The master as this machine counts it: it is the one that admits players, and so the one that introduces them.
bool is_master(const NodeAddress& id) {
    const std::optional<int> master = network_counted_master();
    return master && Netgame.players[*master].node == id;
}

// A player that the master has not yet told of a joiner may already hear that joiner's greeting, since the master
// tells both at once.
bool awaits_introductions() {
    const NodeAddress& own = ipx_get_my_local_address();
    return is_in_game(own) && !is_master(own);
}

} // namespace

bool is_in_game(const NodeAddress& id) {
    bool found = false;
    for_each_game_player([&](int, const NodeAddress& node) { found |= node == id; });
    return found;
}

ip_handshake& ip_peer::info_handshake(std::optional<uint32_t> tag) {
    const auto found = std::ranges::find(handshakes, HANDSHAKE_INFO, &ip_handshake::type);
    if (found != handshakes.end())
        return *found;
    ip_handshake& made = handshakes.emplace_back(make_info_handshake(tag));
    made.pending.keep(made.state & HANDSHAKE_PENDING);
    return made;
}

ip_handshake& ip_peer::relay_about(const ip_peer& other, bool draws_tag) {
    const auto found = find_relay(*this, other.id);
    if (found != handshakes.end())
        return *found;
    const std::optional<uint32_t> tag = draws_tag ? std::nullopt : std::optional(unguessable_tag());
    ip_handshake& made = handshakes.emplace_back(make_relay_handshake(other.introduction(), HANDSHAKE_PENDING, tag));
    made.pending.keep(made.state & HANDSHAKE_PENDING);
    return made;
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
    told.addrs.add(addrs);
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
    peer.typed = true;
    return peer;
}

ip_peer& ip_peer_list::find_or_add_by_id(const NodeAddress& id) {
    std::unique_ptr<ip_peer>& peer = peers_[id];
    if (!peer)
        peer = std::make_unique<ip_peer>();
    peer->id = id;
    return *peer;
}

// A peer that the player typed is known by its address until it speaks.
ip_peer* ip_peer_list::adopt_typed(const NodeAddress& id, const ip_addr& from) {
    const auto typed = find_unk_by_addr(from);
    if (typed == anonymous_.end())
        return nullptr;
    std::unique_ptr<ip_peer>& peer = peers_[id] = std::move(*typed);
    anonymous_.erase(typed);
    peer->id = id;
    return peer.get();
}

ip_claim* ip_peer_list::find_claim(const ip_addr& address) {
    const auto found = std::ranges::find(claims_, address, &ip_claim::address);
    return found != claims_.end() ? &*found : nullptr;
}

void ip_peer_list::handshake_frame() {
    if (ip_pending_mark::count() == 0)
        return;
    const fix now = timer_get_fixed_seconds();
    if (fix_magnitude(now - last_frame_) < FRAME_INTERVAL)
        return;
    last_frame_ = now;
    for (const auto& [id, peer] : peers_)
        resend_due_handshakes(*peer, now);
    for (const auto& peer : anonymous_)
        resend_due_handshakes(*peer, now);
}

void ip_peer_list::ip_receive_cfg(ip_handshake received, const ip_addr& from, size_t size) {
    forget_strangers();
    if (received.type == HANDSHAKE_INFO)
        receive_info(received, from, size);
    else
        receive_relay(received, from);
}

void ip_peer_list::heard_from(const ip_addr& address, size_t size, bool is_game_data) {
    const fix now = timer_get_fixed_seconds();
    for (const auto& [id, peer] : peers_)
        if (peer->answered && peer->good_address == address)
            peer->last_heard = now;
    forget_lapsed_claims();
    ip_claim* claim = find_claim(address);
    if (claim)
        claim->heard_at = now;
    if (claim && is_game_data)
        due_challenge_.emplace(address, size);
}

void ip_peer_list::claim_from(const ip_addr& address, const NodeAddress& id, size_t size) {
    claim_at(address, id);
    due_challenge_.emplace(address, size);
}

void ip_peer_list::replied_to(const ip_addr& address) {
    if (due_challenge_ && due_challenge_->first == address)
        due_challenge_.reset();
}

void ip_peer_list::send_due_challenge() {
    if (!due_challenge_)
        return;
    if (ip_claim* claim = find_claim(due_challenge_->first))
        challenge(*claim, due_challenge_->second);
    due_challenge_.reset();
}

// A claim lives a few seconds after its address falls silent, and an introduction that is not answered only as long as
// the master keeps it up.
void ip_peer_list::forget_strangers() {
    const fix now = timer_get_fixed_seconds();
    forget_lapsed_claims();
    forget_peers_if([&](const ip_peer& peer) {
        return peer.introduced_at && now - *peer.introduced_at > INTRODUCTION_LIFETIME && !is_in_game(peer.id);
    });
}

void ip_peer_list::forget_lapsed_claims() {
    const fix now = timer_get_fixed_seconds();
    std::erase_if(claims_, [&](const ip_claim& claim) { return now - claim.heard_at > CLAIM_LIFETIME; });
}

// What the master asked of a peer and the others about it, and what they answered, so that it asks again.
void ip_peer_list::forget_introductions_of(ip_peer& peer) {
    const auto is_relay = [](const ip_handshake& handshake) { return handshake.type == HANDSHAKE_RELAY; };
    peer.handshakes.remove_if(is_relay);
    for (const auto& [id, other] : peers_)
        other->handshakes.remove_if(
            [&](const ip_handshake& handshake) { return is_relay(handshake) && handshake.subject.id == peer.id; });
}

// The relays about a peer go with it.
template <class Doomed> void ip_peer_list::forget_peers_if(Doomed doomed) {
    if (std::erase_if(peers_, [&](const auto& entry) { return doomed(*entry.second); }) == 0)
        return;
    for (const auto& [id, peer] : peers_)
        peer->handshakes.remove_if([&](const ip_handshake& handshake) {
            return handshake.type == HANDSHAKE_RELAY && !peers_.contains(handshake.subject.id);
        });
}

// Another id may need its place: the one heard from least recently among those out of the game, whatever it waits for,
// since anybody can make peers that wait for introductions without end. The game's players and the machines that the
// player typed keep theirs.
bool ip_peer_list::make_room() {
    if (peers_.size() < MAX_PEERS)
        return true;
    const auto heard = [](const ip_peer& peer) { return peer.introduced_at.value_or(peer.last_heard); };
    auto idlest = peers_.end();
    for (auto entry = peers_.begin(); entry != peers_.end(); ++entry) {
        const ip_peer& peer = *entry->second;
        if (peer.typed || is_in_game(peer.id))
            continue;
        if (idlest == peers_.end() || heard(peer) - heard(*idlest->second) < 0)
            idlest = entry;
    }
    if (idlest == peers_.end())
        return false;
    const ip_peer* const doomed = idlest->second.get();
    forget_peers_if([&](const ip_peer& peer) { return &peer == doomed; });
    return true;
}

// An address is one machine: an id that it answered under before and that is out of the game has gone with its
// program.
void ip_peer_list::settle_at(ip_peer& peer, const ip_addr& address) {
    peer.addrs.add(address);
    peer.good_address = address;
    peer.answered = true;
    peer.in_doubt = false;
    peer.introduced_at.reset();
    peer.last_heard = timer_get_fixed_seconds();
    std::erase_if(claims_, [&](const ip_claim& claim) { return claim.address == address; });
    forget_peers_if([&](const ip_peer& other) {
        return &other != &peer && other.good_address == address && !other.typed && !is_in_game(other.id);
    });
}

// Returns whether the handshake brought back the tag of the claim made at its address.
bool ip_peer_list::accept_claim(const ip_handshake& received, const ip_addr& from) {
    ip_claim* claim = find_claim(from);
    if (!claim || claim->claimant.id != received.sender || claim->tag != received.tag)
        return false;
    ip_peer* peer = find_byid(received.sender);
    if (peer && is_live_elsewhere(*peer, from))
        return true; // it is there, and takes over if the peer falls silent while it claims

    if (!peer && !make_room())
        return true;
    const ip_identity claimant = claim->claimant;
    ip_peer& settled = peer ? *peer : find_or_add_by_id(claimant.id);
    settled.version = claimant.version;
    settled.addrs.add(claimant.addrs);
    settled.addrs.add(received.subject.addrs); // it has answered, and its claim may have lapsed since it named them
    settle_at(settled, from);
    return true;
}

void ip_peer_list::receive_info(ip_handshake& received, const ip_addr& from, size_t size) {
    if (accept_claim(received, from))
        return;
    ip_peer* peer = find_byid(received.sender);
    if (!peer)
        peer = adopt_typed(received.sender, from);
    if (peer && answers_greeting(*peer, received, from)) {
        if (is_live_elsewhere(*peer, from))
            return;
        settle_at(*peer, from);
        peer->version = received.sender_version;
        peer->addrs.add(received.subject.addrs);
        reply_to_peer(*peer, received, from, size);
    } else if (peer && peer->answered && peer->good_address == from) {
        // A live peer that has been reached greets no more; one out of the game that greets again where it answered is
        // a program started over under the same id, which has to be introduced to the others afresh.
        if (received.state & HANDSHAKE_PENDING && !is_in_game(peer->id))
            forget_introductions_of(*peer);
        reply_to_peer(*peer, received, from, size); // what it tells of itself is no more than the source's word
    } else {
        if (peer && !peer->good_address && peer->addrs.contains(from))
            peer->good_address = from; // typed, or given in an introduction; it has yet to answer
        take_claim(received, from, size);
    }
}

// The address gets one datagram: the answer that it asked for, or else the request that it must answer to show that it
// is there. Neither is larger than what it sent, and neither takes a draw from the game's generator. A joiner that
// greets from an address that no greeting of ours reaches, such as one behind a router that translates addresses, one
// whose greetings from us were lost or one that greets before the master's introduction comes, is asked to answer
// there rather than answered, since a joiner that has been answered greets no more and would never be reached; its
// answer settles it where it greeted from.
void ip_peer_list::take_claim(const ip_handshake& received, const ip_addr& from, size_t size) {
    ip_claim& claim = claim_at(from, received.sender);
    claim.claimant.version = received.sender_version;
    claim.claimant.addrs.add(received.subject.addrs);
    const ip_peer* known = find_byid(received.sender);
    const bool to_reach = known ? known->introduced_at && !is_being_greeted_at(*known, from) : awaits_introductions();
    const bool asks = received.state & HANDSHAKE_PENDING;
    if (asks && !(to_reach && challenge(claim, size)))
        send_to(from, make_info_handshake(HANDSHAKE_ANSWER, received.tag, size));
    else if (!asks)
        challenge(claim, size);
}

// An address that claims another id starts over, but is asked to answer no sooner for it.
ip_claim& ip_peer_list::claim_at(const ip_addr& address, const NodeAddress& id) {
    ip_claim* claim = find_claim(address);
    const fix now = timer_get_fixed_seconds();
    if (claim && claim->claimant.id == id) {
        claim->heard_at = now;
        return *claim;
    }
    ip_claim fresh{address, {id, 0, {}}, unguessable_tag(), now, {}};
    if (claim) {
        fresh.challenged_at = claim->challenged_at;
        return *claim = fresh;
    }
    if (claims_.size() == MAX_CLAIMS)
        claims_.erase(std::ranges::min_element(claims_, {}, &ip_claim::heard_at));
    return claims_.emplace_back(fresh);
}

// Only the master, speaking from where it plays, introduces others. It repeats its request, so the answer can wait
// until the other machine has been reached; a repeat does not greet that machine again while the greeting goes on, and
// starts again one that has been given up only once it has rested, or when the introduction names new addresses.
void ip_peer_list::receive_relay(const ip_handshake& received, const ip_addr& from) {
    ip_peer* sender = find_byid(received.sender);
    if (!sender || !sender->answered || sender->good_address != from)
        return;
    if (received.state & HANDSHAKE_RELAYED) {
        if (const auto request = find_relay(*sender, received.subject.id); request != sender->handshakes.end())
            request->setstate(HANDSHAKE_DONE);
        return;
    }
    if (!is_master(received.sender))
        return;

    ip_peer* other = find_byid(received.subject.id);
    if (!other) {
        if (!make_room())
            return;
        other = &find_or_add_by_id(received.subject.id);
        other->introduced_at = timer_get_fixed_seconds();
    } else if (other->introduced_at) {
        other->introduced_at = timer_get_fixed_seconds();
    }
    other->version = received.subject.version;
    const bool tells_more = other->addrs.add(received.subject.addrs);
    if (tells_more && other->good_address)
        other->in_doubt = true;
    if (other->answered && !other->in_doubt) {
        send_to(from, make_relay_handshake(other->introduction(), HANDSHAKE_RELAYED));
    } else {
        ip_handshake& greeting = other->info_handshake();
        if (greeting.state & HANDSHAKE_FAILED && (tells_more || timer_get_fixed_seconds() - greeting.next_send >= 0))
            greeting.setstate(HANDSHAKE_DONE); // addresses not yet tried, or tried long enough ago
        if (!(greeting.state & (HANDSHAKE_PENDING | HANDSHAKE_FAILED))) {
            greeting.addstate(HANDSHAKE_PENDING);
            other->send_handshake(greeting);
        }
    }
}

void ip_peer_list::clear() {
    peers_.clear();
    anonymous_.clear();
    claims_.clear();
    due_challenge_.reset();
}

int ip_sendtoid(const NodeAddress& id, std::span<const uint8_t> datagram) {
    const ip_peer* peer = peer_list.find_byid(id);
    return peer && peer->answered && peer->good_address ? ip_sendtoca(*peer->good_address, datagram) : -1;
}
