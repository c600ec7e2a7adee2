#include "net/protocol/engine.h"

#include "core/scoped_value.h"
#include "core/strings.h"
#include "main/cockpit/hud_message.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/bans.h"
#include "main/multi/multi_game.h"
#include "main/multi/peers.h"
#include "main/multi/restricted_join.h"
#include "main/multi/version_exchange.h"
#include "main/world/reactor.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/admission.h"
#include "net/protocol/game_list.h"
#include "net/protocol/hosting.h"
#include "net/protocol/level_end.h"
#include "net/protocol/level_sync.h"
#include "net/protocol/object_transfer.h"
#include "net/protocol/roster.h"
#include "net/protocol/wire.h"
#include "platform/timer.h"

#include <algorithm>

int Network_status = NETSTATUS_NONE;
sequence_packet My_Seq{};
PerNetPlayer<fix> LastPacketTime{};
int MaxNumNetPlayers = MAX_NET_PLAYERS;
bool Network_new_game = false;
bool Network_rejoined = false;
bool I_am_observer = false;
int missed_packets = 0;
bool Network_extras = true;

int Network_pps = DEFAULT_PACKETS_PER_SECOND;
int Network_short_packets = FRAME_FULL;
bool Network_enable_ignore_ghost = false;
bool Network_allow_radar = false;

namespace {

constexpr int HIGHEST_SOCKET = 0x8000;

using PacketBuffer = std::array<uint8_t, MAX_DATAGRAM_SIZE>;

void learn_own_address() {
    My_Seq.player.network = ipx_get_my_server_address();
    My_Seq.player.node = ipx_get_my_local_address();
}

bool is_in_level() { return Network_status == NETSTATUS_PLAYING || Network_status == NETSTATUS_ENDLEVEL; }

bool sent_by(const netplayer_info& player) { return ipx_last_packet_came_from(player.node); }

// Machines notice a change at different times, so these come from whichever player of the game, connected or not.
bool sent_by_a_player_of_the_game() { return network_sender().has_value(); }

// Machines may disagree on who is master, since one can count the old master gone before another does: a notice of a
// new player is taken from any other player still connected here, and then only for a slot that is free.
bool sent_by_a_connected_peer() {
    const std::optional<int> sender = network_sender();
    return sender && is_connected_peer(*sender);
}

// A master who has left has its powers until it counts as gone here, after SILENCE_LIMIT, or says that it has gone.
bool sent_by_the_master() {
    const std::optional<int> master = network_counted_master();
    return master && network_sender() == master;
}

// Nobody speaks for this machine. During play a record changes a player's state only when it says that the player has
// gone, and only the player itself or the master may say so. At a level's end each player tells the others of those it
// has found silent, and that is all that a record about somebody else can say.
bool may_speak_for(int player_num, uint8_t state) {
    const std::optional<int> sender = network_sender();
    if (!is_peer(player_num) || !sender || *sender == Player_num)
        return false;
    if (*sender == player_num)
        return true;
    if (Network_status == NETSTATUS_ENDLEVEL)
        return state == CONNECT_GONE;
    return sent_by_the_master();
}

void process_join_request(const sequence_packet& request) {
    const netplayer_info& joiner = request.player;
    if (Network_status == NETSTATUS_PLAYING && network_hear_repeated_request(request))
        return;
    if (!ipx_check_ready_to_join(joiner.network, joiner.node))
        return;
    if (checkban(joiner.node)) {
        network_dump_player(joiner.network, joiner.node, DUMP_REFUSED);
        hud_message(HUD_CLASS_GENERAL, "%s tried to join at banned ip %d.%d.%d.%d", joiner.callsign, joiner.node[3],
                    joiner.node[2], joiner.node[1], joiner.node[0]);
    } else if (Network_status == NETSTATUS_FORMING) {
        network_add_player(request);
    } else if (Network_status == NETSTATUS_WAITING) {
        network_process_request(request);
    } else if (Network_status == NETSTATUS_PLAYING && restrict_mode) {
        lamer_network_welcome_player_restricted(request);
    } else if (Network_status == NETSTATUS_PLAYING) {
        network_welcome_player(request);
    }
}

void process_quit_notice(const sequence_packet& notice) {
    if (Network_status == NETSTATUS_FORMING)
        network_remove_player(notice);
    else if (Network_status == NETSTATUS_PLAYING && Network_send_objects)
        network_stop_resync(notice);
}

void answer_inquiry(const sequence_packet& request) {
    const bool has_game = is_in_level() || Network_status == NETSTATUS_FORMING;
    if (has_game && network_i_am_master() && (request.type == NETPKT_LIST_REQUEST || is_extended(Netgame)))
        network_send_game_info(&request, request.type != NETPKT_INFO_REQUEST);
}

void process_sequence_packet(const sequence_packet& packet) {
    switch (packet.type) {
    case NETPKT_JOIN_REQUEST:
    case NETPKT_JOIN_REQUEST_EXT: process_join_request(packet); break;
    case NETPKT_NEW_PLAYER:
        if (sent_by_a_connected_peer())
            network_hear_new_player(packet, *network_sender());
        break;
    case NETPKT_DUMP:
        if (sent_by(packet.player))
            network_process_dump(packet);
        break;
    case NETPKT_QUIT_JOINING:
        if (sent_by(packet.player))
            process_quit_notice(packet);
        break;
    case NETPKT_LIST_REQUEST:
    case NETPKT_LIST_REQUEST_EXT:
    case NETPKT_INFO_REQUEST: answer_inquiry(packet); break;
    }
}

void network_process_packet(PacketBytes packet) {
    switch (packet[0]) {
    case NETPKT_FRAME:
    case NETPKT_FRAME_SHORT:
    case NETPKT_FRAME_SMALLEST:
        if (is_network_game() && is_in_level())
            network_read_pdata_packet(packet);
        break;
    case NETPKT_MESSAGES:
        if (is_network_game() && is_in_level() && sent_by_a_player_of_the_game())
            multi_process_bigdata(packet.subspan(1));
        break;
    case NETPKT_ENDLEVEL:
        if (const auto record = receive_endlevel_packet(packet);
            record && is_in_level() && may_speak_for(record->player_num, record->connected))
            network_read_endlevel_packet(*record);
        break;
    case NETPKT_SYNC:
    case NETPKT_SYNC_EXT:
        if (Network_status == NETSTATUS_WAITING && sent_by_a_player_of_the_game())
            network_read_sync_packet(packet);
        break;
    case NETPKT_OBJECTS:
        if (Network_status == NETSTATUS_WAITING && sent_by_a_player_of_the_game())
            network_read_object_packet(packet);
        break;
    case NETPKT_GAME_INFO:
    case NETPKT_GAME_INFO_EXT:
    case NETPKT_GAME_INFO_LITE:
        if (Network_status == NETSTATUS_BROWSING)
            network_process_gameinfo(packet);
        break;
    default:
        if (const auto record = receive_sequence_packet(packet))
            process_sequence_packet(*record);
    }
}

} // namespace

void network_init() {
    Netgame = {};
    My_Seq = {.type = NETPKT_JOIN_REQUEST, .player = {}};
    copy_text(My_Seq.player.callsign, local_player().name);
    My_Seq.player.version = NET_PLAYER_VERSION;
    learn_own_address();

    Net_Q3vPlayer = {};
    multi_q3v_ver_queue_init(0, EXCHANGE_NONE);
    for (int slot = 0; slot < MAX_NET_PLAYERS; ++slot) {
        const ScopedValue as_that_player(Player_num, slot);
        init_player_stats_game();
    }
    multi_new_game();
    Network_new_game = true;
    network_forget_peers();
    Network_send_objects = false;
    Fuelcen_control_center_destroyed = false;
    network_flush();
}

bool network_change_socket(int offset) {
    offset = std::clamp(offset, -DEFAULT_SOCKET, HIGHEST_SOCKET - DEFAULT_SOCKET);
    if (offset == Network_socket)
        return false;
    Network_socket = offset;
    network_listen();
    ipx_change_default_socket(DEFAULT_SOCKET + offset);
    learn_own_address();
    return true;
}

// The buffer is the call's own: a handler can open a menu, behind which the game listens again.
void network_listen() {
    PacketBuffer buffer;
    while (const int length = Network_active ? ipx_get_packet_data(buffer) : 0)
        network_process_packet(std::span(buffer).first(length));
}

void network_flush() {
    PacketBuffer buffer;
    while (Network_active && ipx_get_packet_data(buffer) > 0) {
    }
}
