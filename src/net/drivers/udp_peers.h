// The machines that the UDP driver knows. The game names a peer by its id; a peer may have several addresses, and
// handshakes find the one that works. Whoever admits a player also introduces it to the others, with relays.
//
// Anybody can send a handshake under any id, so an address is believed to be a peer's only once it has answered a
// request of ours. Until then it gets at most one datagram for each that it sends, and nothing goes elsewhere for it.
#pragma once

#include "net/drivers/udp_handshake.h"

#include <list>
#include <map>
#include <memory>

// As many as a game has players: no introduction needs more.
constexpr size_t MAX_RELAYED_ADDRESSES = 8;

// An address that says that it is a peer, and the tag that it must send back to show it.
struct ip_claim {
    ip_addr address;
    ip_addr_list addrs; // those that it gives for itself, believed once it has answered
    uint32_t tag = 0;
    std::optional<fix> challenged_at;
};

struct ip_peer : ip_identity {
    std::optional<ip_addr> good_address;
    bool answered = false; // the good address has sent back a tag of ours
    bool in_doubt = false; // an introduction brought new addresses, which a greeting to all of them settles
    std::optional<ip_claim> claim;
    std::list<ip_handshake> handshakes; // this machine's, to that peer

    // Each is made when it is first asked for; a new relay is pending.
    ip_handshake& info_handshake();
    ip_handshake& relay_about(const ip_peer& other);

    // To the good address or, while there is none or it is in doubt, to all.
    void send_handshake(ip_handshake& handshake) const;

    // What a relay about this peer tells: the good address first, and no more than a relay may name.
    ip_identity introduction() const;
};

// A peer keeps its place in memory until the list is cleared.
class ip_peer_list {
public:
    ip_peer* find_byid(const NodeAddress& id);

    // The peer at a typed address. One that is new has no id until it answers.
    ip_peer& find_or_add_by_addr(const ip_addr& address);

    // Sends what is pending and due, and gives up on what has gone unanswered for too long.
    void handshake_frame();

    void ip_receive_cfg(ip_handshake received, const ip_addr& from);

    // Any datagram from an address that claims to be a peer may bring it the request that it must answer.
    void heard_from(const ip_addr& address);

    void clear();

private:
    using Peers = std::vector<std::unique_ptr<ip_peer>>;

    Peers::iterator find_unk_by_addr(const ip_addr& address);
    ip_peer& find_or_add_by_id(const NodeAddress& id);
    ip_peer& find_or_add_speaker(const NodeAddress& id, const ip_addr& from);
    void receive_info(ip_handshake& received, const ip_addr& from);
    void answer_claim(ip_peer& peer, const ip_handshake& received, const ip_addr& from);
    void receive_relay(const ip_handshake& received, const ip_addr& from);

    std::map<NodeAddress, std::unique_ptr<ip_peer>> peers_;
    Peers anonymous_;
    fix last_frame_ = 0;
};

extern ip_peer_list peer_list;

// To the peer's good address; -1 when there is none.
int ip_sendtoid(const NodeAddress& id, std::span<const uint8_t> datagram);
