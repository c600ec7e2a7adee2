// The machines that the UDP driver knows. The game names a peer by its id; a peer may have several addresses, and
// handshakes find the one that works. Whoever admits a player also introduces it to the others, with relays.
#pragma once

#include "net/drivers/udp_handshake.h"

#include <list>
#include <map>
#include <memory>

struct ip_peer : ip_identity {
    std::optional<ip_addr> good_address;
    std::list<ip_handshake> handshakes; // this machine's, to that peer

    // Each is made when it is first asked for; a new relay is pending.
    ip_handshake& info_handshake();
    ip_handshake& relay_about(const ip_peer& other);

    // To the good address or, while there is none, to all.
    void send_handshake(ip_handshake& handshake) const;

    // New addresses put the good one in doubt.
    void verify_addr(const ip_addr_list& addresses);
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

    void clear();

private:
    using Peers = std::vector<std::unique_ptr<ip_peer>>;

    Peers::iterator find_unk_by_addr(const ip_addr& address);
    ip_peer& learn_about(const ip_identity& identity);
    void receive_info(ip_handshake& received, const ip_addr& from);
    void receive_relay(const ip_handshake& received);

    std::map<NodeAddress, std::unique_ptr<ip_peer>> peers_;
    Peers anonymous_;
    fix last_frame_ = 0;
};

extern ip_peer_list peer_list;

// To the peer's good address; -1 when there is none.
int ip_sendtoid(const NodeAddress& id, std::span<const uint8_t> datagram);
