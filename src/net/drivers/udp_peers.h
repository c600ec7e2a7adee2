// The machines that the UDP driver knows. The game names a peer by its id; a peer may have several addresses, and
// handshakes find the one that works. The game's master also introduces each joiner to the others, with relays.
//
// Anybody can send a handshake under any id, so an address is believed to be a peer's only once it has answered a
// request of ours; and once a peer has answered, another address that answers under its id takes its place only after
// the game has counted that player gone, if it was one, and the peer has been silent at its own address for longer
// than a live peer ever is. That is all that the requests prove: a machine that can receive at an address can answer
// for it, and one whose peer has left and fallen silent can take its id. A datagram that names its source proves
// nothing at all, so a peer's addresses are taken only from what answered a request of ours, and a request from its
// good address is answered at most once a second, and no larger than itself.
//
// An address that has not answered is sent no packets for the peer that it claims to be, and none of its own counts as
// that peer's. It gets replies to what it sends, at most one for each datagram, no larger than that datagram, and,
// while the table below still holds its claim, at most one a second that asks it to answer, whatever ids it claims;
// the game's answer to a question of its may be larger (udp_driver.cpp). The only other
// datagrams that go to such an address are greetings, when the player types it or when the master names it: to the
// players as a joiner's, and to a joiner as a player's. What an address claims before it answers is kept in a small
// table, which forgets it once that address has been silent for some seconds, and where a new address takes the place
// of the one heard from least recently when the table is full. A joiner whose claim has gone that way, or lapsed while
// the player read the game's page, makes it again with its next join request. The peers are kept in a table too, where
// those out of the game give way to a new one, least recently heard first, whatever they wait for: a joiner, heard
// every few seconds, is kept out only by more addresses than the table holds that each speak more often.
#pragma once

#include "main/game/player.h"
#include "net/drivers/udp_handshake.h"
#include "net/protocol/records.h"

#include <algorithm>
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
    std::optional<fix> answered_at;   // when a request from the good address was last answered
    std::optional<fix> introduced_at; // by the master, at its latest relay, while it has not answered
    bool typed = false;               // by the player
    std::list<ip_handshake> handshakes; // this machine's, to that peer

    // Each is made when it is first asked for; a new relay is pending. An info made to answer the peer takes the peer's
    // tag, and only a greeting of ours draws one.
    ip_handshake& info_handshake(std::optional<uint32_t> tag = std::nullopt);
    ip_handshake& relay_about(const ip_peer& other, bool draws_tag);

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
    // A game datagram of `size` bytes from that address, which says that it comes from the peer with that id; a claim,
    // as a handshake would make.
    void claim_from(const ip_addr& address, const NodeAddress& id, size_t size);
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
    void forget_introductions_of(ip_peer& peer);
    void receive_relay(const ip_handshake& received, const ip_addr& from);
    void forget_strangers();
    void forget_lapsed_claims();
    template <class Doomed> void forget_peers_if(Doomed doomed);
    ip_claim& claim_at(const ip_addr& address, const NodeAddress& id);
    bool make_room();

    std::map<NodeAddress, std::unique_ptr<ip_peer>> peers_;
    Peers anonymous_;
    std::vector<ip_claim> claims_;
    std::optional<std::pair<ip_addr, size_t>> due_challenge_; // to that address, for a datagram of that size
    fix last_frame_ = 0;
};

extern ip_peer_list peer_list;

// The game's players, as its record counts them: the slots past its first numplayers hold whatever an earlier game or
// record left there, and a player that has gone is out.
template <class Visit> void for_each_game_player(Visit visit) {
    for (int i = 0; i < std::min<int>(Netgame.numplayers, MAX_NET_PLAYERS); ++i)
        if (Netgame.players[i].connected != CONNECT_GONE)
            visit(i, Netgame.players[i].node);
}
bool is_in_game(const NodeAddress& id);

// To the peer's good address once it has answered; -1 otherwise.
int ip_sendtoid(const NodeAddress& id, std::span<const uint8_t> datagram);
