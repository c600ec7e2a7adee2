// The machines that the UDP driver knows. The game names a peer by its id; a peer may have several addresses, and
// handshakes find the one that works. The game's master also introduces each joiner to the others, with relays.
//
// Anybody can send a handshake under any id, so an address is believed to be a peer's only once it has answered a
// request of ours; and once a peer has answered, another address that answers under its id takes its place only after
// the peer has been silent at its own for longer than a live peer ever is. That is all that the requests prove: a
// machine that can receive at an address can answer for it, and one whose peer has fallen silent can take its id.
//
// An address that has not answered is sent no packets for the peer that it claims to be. It gets replies to what it
// sends, at most one for each datagram, no larger than that datagram, and at most one a second that asks it to answer;
// the game's answer to a question of its may be larger (udp_driver.cpp). The only other datagrams that go to such an
// address are greetings, when the player types it or the master names it as a joiner's. What an address claims before
// it answers is kept in a small table, which forgets it once that address has been silent for some seconds, or claims
// another id.
#pragma once

#include "net/drivers/udp_handshake.h"

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// An address that says that it is a peer, and the tag that it must send back to show it.
struct ip_claim {
    ip_addr address;
    ip_identity claimant; // the addresses are believed once it has answered
    uint32_t tag = 0;
    fix heard_at = 0; // the address's latest datagram
    std::optional<fix> challenged_at;
};

struct ip_peer : ip_identity {
    std::optional<ip_addr> good_address;
    bool answered = false;            // the good address has sent back a tag of ours
    bool in_doubt = false;            // an introduction brought new addresses, which a greeting to all of them settles
    fix last_heard = 0;               // at the good address, once it has answered
    std::optional<fix> introduced_at; // by the master, at its latest relay, while it has not answered
    bool typed = false;               // by the player
    std::list<ip_handshake> handshakes; // this machine's, to that peer

    // Each is made when it is first asked for; a new relay is pending.
    ip_handshake& info_handshake();
    ip_handshake& relay_about(const ip_peer& other);

    // To the good address or, while there is none or it is in doubt, to all.
    void send_handshake(ip_handshake& handshake) const;

    // What a relay about this peer tells: the good address first, and as many as a relay carries.
    ip_identity introduction() const;
};

// A peer keeps its place in memory until it is forgotten or the list is cleared.
class ip_peer_list {
public:
    ip_peer* find_byid(const NodeAddress& id);

    // The peer at a typed address. One that is new has no id until it answers.
    ip_peer& find_or_add_by_addr(const ip_addr& address);

    // Sends what is pending and due, and gives up on what has gone unanswered for too long. At most once a second,
    // and only while something is pending.
    void handshake_frame();

    // A handshake of `size` bytes.
    void ip_receive_cfg(ip_handshake received, const ip_addr& from, size_t size);

    // Any datagram of `size` bytes. A game datagram from an address that claims to be a peer may bring it the request
    // that it must answer, at the next poll, unless the game has answered that datagram itself in the meantime.
    void heard_from(const ip_addr& address, size_t size, bool is_game_data);
    void replied_to(const ip_addr& address);
    void send_due_challenge();

    void clear();

private:
    using Peers = std::vector<std::unique_ptr<ip_peer>>;

    Peers::iterator find_unk_by_addr(const ip_addr& address);
    ip_peer& find_or_add_by_id(const NodeAddress& id);
    ip_peer* adopt_typed(const NodeAddress& id, const ip_addr& from);
    ip_claim* find_claim(const ip_addr& address);
    void receive_info(ip_handshake& received, const ip_addr& from, size_t size);
    bool accept_claim(const ip_handshake& received, const ip_addr& from);
    void settle_at(ip_peer& peer, const ip_addr& address);
    void take_claim(const ip_handshake& received, const ip_addr& from, size_t size);
    void receive_relay(const ip_handshake& received, const ip_addr& from);
    void forget_strangers();
    bool make_room();

    std::map<NodeAddress, std::unique_ptr<ip_peer>> peers_;
    Peers anonymous_;
    std::vector<ip_claim> claims_;
    std::optional<std::pair<ip_addr, size_t>> due_challenge_; // to that address, for a datagram of that size
    fix last_frame_ = 0;
};

extern ip_peer_list peer_list;

// To the peer's good address once it has answered; -1 otherwise.
int ip_sendtoid(const NodeAddress& id, std::span<const uint8_t> datagram);
