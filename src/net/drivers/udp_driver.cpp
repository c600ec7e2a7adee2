#include "net/drivers/udp_driver.h"

#include "core/args.h"
#include "core/byte_stream.h"
#include "core/random.h"
#include "main/game/player.h"
#include "net/drivers/driver.h"
#include "net/drivers/udp_peers.h"
#include "net/protocol/admission.h"
#include "platform/timer.h"

#include <algorithm>

namespace {

constexpr std::array<uint8_t, 2> GAME_DATA_PREFIX{0x9E, 0x71};
constexpr size_t MAX_PACKET_SIZE = 8192;

uint16_t myport = 0;
ip_addr ip_fromaddr{};
size_t ip_fromsize = 0; // of the datagram from there

// Answers to questions go where the questions came from, whether or not that address has answered a greeting, since
// a machine that browses asks before it greets. About one a second to any address is more than a browser asks for.
// The addresses answered are kept in a fixed table, where a new one takes the place of the one answered least
// recently, so that no number of askers silences the others. An address is answered again within the second only
// after the game has answered as many others as the table holds in between, which only a flood of several hundred
// questions a second from as many addresses brings about.
constexpr fix REPLY_INTERVAL = 1_fx;
constexpr size_t MAX_REPLIED_ADDRESSES = 512;

struct Reply {
    ip_addr address;
    fix sent_at;
    uint64_t order; // of the replies: many go out within one tick of the clock
};
std::vector<Reply> recent_replies;
uint64_t replies_sent = 0;

bool may_reply_to(const ip_addr& address) {
    const fix now = timer_get_fixed_seconds();
    const auto known = std::ranges::find(recent_replies, address, &Reply::address);
    if (known != recent_replies.end()) {
        if (fix_magnitude(now - known->sent_at) < REPLY_INTERVAL)
            return false;
        *known = {address, now, ++replies_sent};
    } else if (recent_replies.size() < MAX_REPLIED_ADDRESSES) {
        recent_replies.push_back({address, now, ++replies_sent});
    } else {
        *std::ranges::min_element(recent_replies, {}, &Reply::order) = {address, now, ++replies_sent};
    }
    return true;
}

// The end of the first own address, then four random bytes.
NodeAddress make_own_node() {
    const uint32_t random = ip_random32();
    NodeAddress node{0, 0, uint8_t(random >> 24), uint8_t(random >> 16), uint8_t(random >> 8), uint8_t(random)};
    const std::span<const ip_addr> addresses = ip_my_addrs.entries();
    for (int i : {0, 1})
        node[i] = addresses.empty() ? uint8_t(kv_rand() % 255) : addresses.front().host[2 + i];
    return node;
}

void ipx_ip_GetMyAddress() {
    kv_srand(timer_get_fixed_seconds());
    ip_my_addrs = {};
    if (!FindArg("-ip_nogetmyaddr"))
        arch_ip_get_my_addr(myport);
    if (const char* given = arg_value("-ip_myaddr"))
        if (const std::optional<ip_addr> address = arch_ip_queryhost(given, myport))
            ip_my_addrs.add(*address);
    ipx_MyAddress.node = make_own_node();
}

template <class Visit> void for_each_other_player(Visit visit) {
    for_each_game_player([&](int slot, const NodeAddress& node) {
        if (slot != Player_num)
            visit(node);
    });
}

bool ipx_ip_OpenSocket(int socket) {
    myport = static_cast<uint16_t>(socket - DEFAULT_SOCKET + UDP_BASE_PORT + arg_number("-ip_baseport").value_or(0));
    if (!arch_ip_open_socket(myport))
        return false;
    ipx_ip_GetMyAddress();
    return true;
}

void ipx_ip_CloseSocket() {
    arch_ip_close_socket();
    peer_list.clear();
    recent_replies.clear();
}

void ip_sendtoall(std::span<const uint8_t> datagram) {
    for_each_other_player([&](const NodeAddress& node) { ip_sendtoid(node, datagram); });
}

// A true broadcast stays on the local network, so the game's players each get a copy too.
int broadcast(std::span<const uint8_t> datagram) {
    const int result = ip_sendtoca({{255, 255, 255, 255}, myport}, datagram);
    ip_sendtoall(datagram);
    return result;
}

template <class Send> int send_game_data(std::span<const uint8_t> data, Send send) {
    std::array<uint8_t, GAME_DATA_PREFIX.size() + MAX_PACKET_SIZE> buffer;
    ByteWriter datagram(buffer);
    datagram(GAME_DATA_PREFIX, data);
    return datagram.ok() ? send(datagram.bytes()) : -1;
}

int ipx_ip_SendPacket(const MachineAddress& destination, std::span<const uint8_t> data) {
    return send_game_data(data, [&](std::span<const uint8_t> datagram) {
        return destination.node == broadcast_addr ? broadcast(datagram) : ip_sendtoid(destination.node, datagram);
    });
}

int ipx_ip_SendReply(std::span<const uint8_t> data) {
    return send_game_data(data, [](std::span<const uint8_t> datagram) {
        if (!may_reply_to(ip_fromaddr))
            return -1;
        peer_list.replied_to(ip_fromaddr); // one datagram back for one
        return ip_sendtoca(ip_fromaddr, datagram);
    });
}

int ipx_ip_ReceivePacket(std::span<uint8_t> buffer, MachineAddress& source) {
    const int length = arch_ip_recvfrom(buffer, ip_fromaddr);
    if (length < std::ssize(GAME_DATA_PREFIX))
        return -1;
    const std::span<uint8_t> datagram = buffer.first(length);
    ip_fromsize = datagram.size();
    const bool is_game_data = std::ranges::equal(datagram.first(GAME_DATA_PREFIX.size()), GAME_DATA_PREFIX);
    peer_list.heard_from(ip_fromaddr, datagram.size(), is_game_data);
    if (is_game_data) {
        source = {ipx_MyAddress.network, ip_my_addrs.contains(ip_fromaddr) ? ipx_MyAddress.node : null_addr};
        std::shift_left(datagram.begin(), datagram.end(), GAME_DATA_PREFIX.size());
        return length - int(GAME_DATA_PREFIX.size());
    }
    if (std::optional<ip_handshake> handshake = decode_handshake(datagram))
        peer_list.ip_receive_cfg(std::move(*handshake), ip_fromaddr, datagram.size());
    return 0;
}

bool ipx_ip_general_PacketReady() {
    peer_list.send_due_challenge();
    peer_list.handshake_frame();
    return arch_ip_PacketReady();
}

// An introduction that was given up on starts over with the joiner's next request, which comes every few seconds from
// the joiner's own address; otherwise that joiner could never be let in.
bool relay_is_done(ip_peer& to, const ip_peer& about, bool draws_tag) {
    ip_handshake& relay = to.relay_about(about, draws_tag);
    if (relay.state & HANDSHAKE_FAILED)
        relay.setstate(HANDSHAKE_PENDING);
    return relay.state == HANDSHAKE_DONE;
}

// The first request starts the introductions; a later one finds them done, or starts again those given up on. They are
// sent again and again, to the joiner and about it, so only a request from the joiner's own address counts, and only
// once that address has answered; a request from elsewhere asks that address to answer. Their tags are never looked
// at, so only those for a player already in the game, asking for a level, take draws from the game's generator.
bool ipx_ip_CheckReadyToJoin(const NodeAddress& node) {
    ip_peer* joiner = peer_list.find_byid(node);
    if (!joiner || joiner->good_address != ip_fromaddr || !joiner->answered) {
        peer_list.claim_from(ip_fromaddr, node, ip_fromsize);
        return false;
    }
    if (Network_send_objects)
        return false;
    const bool draws_tag = is_in_game(node);
    bool ready = true;
    for_each_other_player([&](const NodeAddress& other_node) {
        ip_peer* other = peer_list.find_byid(other_node);
        if (!other || other == joiner)
            return;
        ready &= relay_is_done(*joiner, *other, draws_tag);
        ready &= relay_is_done(*other, *joiner, draws_tag);
    });
    return ready;
}

// Only the address at which the peer has answered: any machine can name others among its own, and an address that a
// greeting goes to has yet to show that the peer is there.
bool ipx_ip_LastPacketCameFrom(const NodeAddress& node) {
    const ip_peer* peer = peer_list.find_byid(node);
    return peer && peer->answered && peer->good_address == ip_fromaddr;
}

} // namespace

const ipx_driver ipx_ip{
    .OpenSocket = ipx_ip_OpenSocket,
    .CloseSocket = ipx_ip_CloseSocket,
    .SendPacket = ipx_ip_SendPacket,
    .ReceivePacket = ipx_ip_ReceivePacket,
    .PacketReady = ipx_ip_general_PacketReady,
    .CheckReadyToJoin = ipx_ip_CheckReadyToJoin,
    .LastPacketCameFrom = ipx_ip_LastPacketCameFrom,
    .SendReply = ipx_ip_SendReply,
};
