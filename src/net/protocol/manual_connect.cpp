// Joining a UDP game at a typed address: the handshake with its host, then the request for the game.

#include "main/data/text.h"
#include "main/game/player.h"
#include "main/menus/message_box.h"
#include "net/drivers/packet_driver.h"
#include "net/drivers/udp_driver.h"
#include "net/drivers/udp_peers.h"
#include "net/protocol/engine.h"
#include "net/protocol/game_list.h"
#include "net/protocol/game_pages.h"
#include "net/protocol/joining.h"
#include "net/protocol/repeater.h"
#include "net/protocol/roster.h"
#include "net/protocol/wire.h"
#include "platform/keys.h"

namespace {

// These values reach the caller of ip_connect_manual as plain numbers.
enum Outcome { UNREACHABLE = -1, NOT_JOINED = 0, JOINED = 1 };

constexpr fix REQUEST_INTERVAL = 3_fx;
constexpr int MAX_REQUESTS = 5;

Outcome fail(const char* reason) {
    nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", reason);
    return UNREACHABLE;
}

// False when the player gives up first. The driver handles the answer while it is read from.
bool wait_for_outcome(const ip_handshake& handshake) {
    // The state changes inside network_flush, through the driver, so the loop must keep reading.
    // It ends once neither flag is set, which covers failure as well; connect tells the two apart
    // afterwards.
    while (handshake.state & (HANDSHAKE_PENDING | HANDSHAKE_ANSWER)) {
        network_flush();
        if (key_inkey() == KEY_ESC)
            return false;
    }
    return true;
}

// Empty when the player presses Esc or no game is heard of.
std::optional<netgame_info> ask_for_game(const NodeAddress& host) {
    Network_status = NETSTATUS_BROWSING;
    // A game left from earlier browsing would otherwise be returned as this host's answer.
    clear_active_games();
    Repeater request(REQUEST_INTERVAL);
    for (int requests = 0; key_inkey() != KEY_ESC;) {
        if (request.is_due()) {
            // The fifth request still gets its full interval: the loop ends only when a sixth
            // falls due.
            if (++requests > MAX_REQUESTS)
                break;
            ipx_send_internetwork_packet_data(encode_sequence_packet(network_own_packet(NETPKT_INFO_REQUEST)),
                                              null_network, host);
        }
        network_listen();
        if (!active_games().empty())
            return active_games().front();
    }
    return {};
}

bool get_and_show_netgame_info(const NodeAddress& host) {
    const std::optional<netgame_info> game = ask_for_game(host);
    // Stops at the first step that fails, so nothing is joined unless the player accepts the
    // offer.
    return game && offer_to_join(*game) && network_do_join_game(*game);
}

Outcome connect(const char* text) {
    const std::optional<ip_addr> address = arch_ip_queryhost(text, UDP_BASE_PORT);
    if (!address)
        return fail("Could not resolve address");
    network_init();
    N_players = 0;

    ip_peer& host = peer_list.find_or_add_by_addr(*address);
    ip_handshake& handshake = host.info_handshake();
    // Set before waiting, since a state left by an earlier attempt at the same address could end
    // the wait at once.
    handshake.setstate(HANDSHAKE_PENDING);
    if (!wait_for_outcome(handshake))
        return NOT_JOINED;
    if (handshake.state & HANDSHAKE_FAILED)
        return fail("handshake timeout");
    return get_and_show_netgame_info(host.id) ? JOINED : NOT_JOINED;
}

} // namespace

int ip_connect_manual(const char* address) {
    const Outcome outcome = Network_active ? connect(address) : fail(txt(TXT_NO_NETWORK));
    // Undoes the browsing status on every path that does not end in a game.
    if (outcome != JOINED)
        Network_status = NETSTATUS_NONE;
    return outcome;
}
