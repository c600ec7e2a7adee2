#include "net/protocol/admission.h"

#include "core/bounds.h"
#include "core/strings.h"
#include "main/game/game_clock.h"
#include "main/game/sequence.h"
#include "main/multi/delivery.h"
#include "main/multi/events.h"
#include "main/multi/messages.h"
#include "main/multi/peers.h"
#include "main/weapons/morph.h"
#include "main/world/object_image.h"
#include "main/world/wall.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"
#include "net/protocol/level_end.h"
#include "net/protocol/level_sync.h"
#include "net/protocol/monitors.h"
#include "net/protocol/object_transfer.h"
#include "net/protocol/roster.h"
#include "platform/timer.h"

#include <algorithm>
#include <bitset>
#include <span>

bool Network_send_objects = false;
int Network_send_objnum = RESTART_OBJECT_TRANSFER;

namespace {

// Each packet carries one object. A few go out each frame, so that a transfer ends before the changes of a busy game,
// each of which starts it over, come too thick for it ever to end.
constexpr int TRANSFER_PACKETS_PER_FRAME = 8;
constexpr fix FORWARDING_TIME = 2_fx; // ample for the new-player notice to reach everybody
// Until one arrives, the master passes on this machine's kills to a newcomer that gets them from here as well.
constexpr int MARKS_OF_THIS_VERSION = 2;

std::optional<int> newcomer; // the last player admitted
fix newcomer_synced_at = 0;
// The peers that did not yet send to the newcomer when it was synced. What they send until they say that they do
// reaches it only through the master.
std::bitset<MAX_NET_PLAYERS> unaware_of_newcomer;
// The peers that have sent a record of a player still playing, which only this version sends, and so take a second
// copy of a notice as one and say when they send to a newcomer. Another copy of the game takes each copy of a notice
// as a new player, and counts a kill that reaches it both from its sender and through the master twice: it gets a
// single notice, and nothing passed on.
std::bitset<MAX_NET_PLAYERS> takes_repeats;
// The peers from whom a frame of this level has come, and those that are owed this version's sign until one does.
std::bitset<MAX_NET_PLAYERS> heard_playing;
std::bitset<MAX_NET_PLAYERS> sign_owed;

// Objects whose numbers the joiner must keep go first, so that the rest can take whatever slots are left.
enum TransferPass { PASS_FIXED_NUMBERS, PASS_OTHER_PLAYERS };

sequence_packet Network_player_rejoining{};
AdmissionSlot admitted{};
TransferPass Network_send_object_mode = PASS_FIXED_NUMBERS;
int16_t objects_sent = 0;
uint8_t packets_sent = 0;

void refuse(const sequence_packet& request, DumpReason reason) {
    network_dump_player(request.player.network, request.player.node, reason);
}

std::optional<int> find_former_slot(const netplayer_info& joiner) {
    const NodeAddress address = immediate_address_of(joiner.network, joiner.node);
    for (int i = 0; i < N_players; ++i)
        if (Players[i].net_address == address && stricmp(Players[i].name, joiner.callsign) == 0)
            return i;
    return {};
}

// A new slot, or else that of the player who has been gone longest. Once the master has lowered the limit, the
// players still connected may already fill it, gone slots or not.
std::optional<int> find_free_slot() {
    if (N_players < MaxNumNetPlayers)
        return N_players;
    const int connected = connected_player_count();
    if (connected == 0 || connected >= MaxNumNetPlayers)
        return {};
    std::optional<int> oldest;
    for (int i = 0; i < N_players; ++i)
        if (Players[i].connected == CONNECT_GONE && (!oldest || LastPacketTime[i] < LastPacketTime[*oldest]))
            oldest = i;
    return oldest;
}

void end_transfer() {
    Network_send_objects = false;
    Network_send_objnum = RESTART_OBJECT_TRANSFER;
}

TransferPass pass_of(int objnum) {
    const int owner = object_owner[objnum];
    return owner == NO_OWNER || owner == admitted.player_num ? PASS_FIXED_NUMBERS : PASS_OTHER_PLAYERS;
}

// The next object of this pass from `objnum` on, or one past the last object.
int next_to_send(int objnum) {
    while (objnum <= Highest_object_index &&
           !(is_transferred_type(Objects[objnum].type) && pass_of(objnum) == Network_send_object_mode))
        ++objnum;
    return objnum;
}

// The joiner has no record of a morph under way, and would delete the robot; it gets the robot whole.
object_image image_for_joiner(object& obj) {
    object sent = obj;
    if (const morph_data* morph = obj.control_type == CONTROL_TYPE_MORPH ? find_morph_data(obj) : nullptr) {
        sent.control_type = morph->saved_control_type;
        sent.movement_type = morph->saved_movement_type;
        sent.physics = morph->saved_physics;
    }
    if (sent.render_type == RENDER_TYPE_MORPH)
        sent.render_type = RENDER_TYPE_POLYGON_MODEL;
    return pack_object(sent);
}

// A packet has room for one object, with an opening or closing entry.
void send_transfer_packet(std::optional<TransferEntry> marker, std::optional<int> objnum) {
    const Packet packet = build_packet([&](ByteWriter& out) {
        out(NETPKT_OBJECTS, static_cast<uint8_t>(marker.has_value() + objnum.has_value()), ++packets_sent);
        if (marker)
            out(*marker);
        if (objnum) {
            const RemoteObject remote = objnum_local_to_remote(*objnum);
            out(TransferEntry{static_cast<int16_t>(*objnum), remote.owner, remote.number},
                image_for_joiner(Objects[*objnum]));
            ++objects_sent;
        }
    });
    send_packet(packet, Network_player_rejoining.player);
}

// Returns whether the pass is complete.
bool send_next_object() {
    std::optional<TransferEntry> opening;
    if (Network_send_objnum == RESTART_OBJECT_TRANSFER) {
        opening = {TRANSFER_OPENS, static_cast<int8_t>(admitted.player_num), 0};
        Network_send_object_mode = PASS_FIXED_NUMBERS;
        Network_send_objnum = 0;
        objects_sent = 0;
        packets_sent = 0;
    }
    const int objnum = next_to_send(Network_send_objnum);
    if (objnum <= Highest_object_index)
        send_transfer_packet(opening, objnum);
    else if (opening)
        send_transfer_packet(opening, {});
    Network_send_objnum = next_to_send(objnum + 1);
    return Network_send_objnum > Highest_object_index;
}

void network_send_door_updates() {
    for (int wall_num = 0; wall_num < Num_walls; ++wall_num) {
        const wall& w = Walls[wall_num];
        const bool blastable = w.type == WALL_TYPE_BLASTABLE;
        const bool open_door =
            w.type == WALL_TYPE_DOOR && (w.state == DOOR_STATE_OPENING || w.state == DOOR_STATE_WAITING);
        if (open_door || (blastable && w.flags & WALL_FLAG_BLASTED))
            multi_send_door_open(w.segment_num, w.side_num);
        else if (blastable && w.hit_points != WALL_FULL_STRENGTH)
            multi_send_hostage_door_status(wall_num);
    }
}

void introduce_newcomer() {
    sequence_packet notice{NETPKT_NEW_PLAYER, Network_player_rejoining.player};
    notice.set_argument(admitted.player_num);
    network_new_player(notice);
    const Packet packet = encode_sequence_packet(notice);
    for (int peer = 0; peer < N_players; ++peer)
        if (peer != admitted.player_num && is_connected_peer(peer))
            for (int copy = 0; copy < (Network_extras && takes_repeats[peer] ? NEW_PLAYER_COPIES : 1); ++copy)
                send_packet_to_player(packet, peer);
}

void network_send_rejoin_sync() {
    if (admitted.is_new) {
        introduce_newcomer();
    } else {
        Players[admitted.player_num].connected = CONNECT_PLAYING;
        LastPacketTime[admitted.player_num] = timer_get_fixed_seconds();
        network_get_player_settings(admitted.player_num);
        network_forget_peer(admitted.player_num); // it starts afresh, and shows itself once it has the sync
    }
    Players[admitted.player_num].frames_received = 0; // its frames start from the sync
    network_prepare_sync();
    Netgame.level_time = local_player().level_time;
    Netgame.monitor_vector = network_create_monitor_vector();
    network_send_sync_to(admitted.player_num);

    network_send_door_updates();
    if (is_extended(Netgame))
        multi_send_start_powerup_count();
}

// One packet: an object, or the closing entry and the sync.
void send_transfer_step() {
    if (level_is_ending()) {
        refuse(Network_player_rejoining, DUMP_LEVEL_ENDING);
        end_transfer();
        return;
    }
    if (!send_next_object())
        return;
    if (Network_send_object_mode == PASS_FIXED_NUMBERS) {
        Network_send_object_mode = PASS_OTHER_PLAYERS;
        Network_send_objnum = 0;
        return;
    }
    send_transfer_packet(TransferEntry{TRANSFER_CLOSES, 0, objects_sent}, {});
    network_send_rejoin_sync();
    newcomer = admitted.player_num;
    newcomer_synced_at = GameTime;
    // After a second transfer the others who already said that they send to the newcomer still do: passing their
    // kills on again would count them twice.
    if (!admitted.again) {
        unaware_of_newcomer.reset();
        for (int peer = 0; peer < N_players; ++peer)
            unaware_of_newcomer[peer] = peer != *newcomer && is_connected_peer(peer);
    }
    end_transfer();
}

} // namespace

std::optional<AdmissionSlot> network_find_slot(const sequence_packet& request) {
    const auto refused = [&](DumpReason reason) {
        refuse(request, reason);
        return std::nullopt;
    };
    if (level_is_ending())
        return refused(DUMP_LEVEL_ENDING);
    if (Network_send_objects)
        return {};
    if (request.argument() != static_cast<uint8_t>(Current_level_num))
        return refused(DUMP_OTHER_LEVEL);

    if (const std::optional<int> former = find_former_slot(request.player)) {
        // Asking again before any frame of its own, the player last admitted has not got the objects whole.
        const bool is_unheard_newcomer = Network_extras && *former == admitted.player_num &&
                                         Players[*former].frames_received == 0 &&
                                         ipx_last_packet_came_from(request.player.node);
        if (Players[*former].connected != CONNECT_GONE && !is_unheard_newcomer)
            return {};
        return AdmissionSlot{*former, false, is_unheard_newcomer};
    }
    if (Netgame.game_flags & NETGAME_FLAG_CLOSED)
        return refused(DUMP_CLOSED);
    if (const std::optional<int> free = find_free_slot())
        return AdmissionSlot{*free, true};
    return refused(DUMP_FULL);
}

void network_admit_player(const sequence_packet& request, AdmissionSlot slot) {
    Network_player_rejoining = request;
    admitted = slot;
    Network_send_objects = true;
    Network_send_objnum = RESTART_OBJECT_TRANSFER;
    network_send_objects();
}

void network_welcome_player(const sequence_packet& request) {
    const std::optional<AdmissionSlot> slot = network_find_slot(request);
    if (!slot)
        return;
    if (!slot->is_new && !slot->again) // a second transfer is no news
        network_announce_rejoin(slot->player_num);
    network_admit_player(request, *slot);
}

void network_send_objects() {
    for (int packet = 0; packet < TRANSFER_PACKETS_PER_FRAME && Network_send_objects; ++packet)
        send_transfer_step();
}

std::optional<int> network_newcomer_to_forward() {
    if (!Network_extras || !newcomer || has_elapsed(newcomer_synced_at, FORWARDING_TIME) ||
        !is_connected_peer(*newcomer))
        return {};
    return newcomer;
}

void network_pass_on_kill(MessageBytes kill) {
    const int victim = kill[1]; // who sends it
    const std::optional<int> to = network_newcomer_to_forward();
    if (to && in_range(victim, MAX_NET_PLAYERS) && unaware_of_newcomer[victim] && takes_repeats[victim])
        zoph_send_direct_packet(kill, *to);
}

void network_show_this_version_to(int peer) {
    if (!Network_extras || level_is_ending() || !is_connected_peer(peer) || Players[peer].connected != CONNECT_PLAYING)
        return;
    if (!heard_playing[peer]) {
        sign_owed[peer] = true;
        return;
    }
    sign_owed[peer] = false;
    for (int copy = 0; copy < MARKS_OF_THIS_VERSION; ++copy)
        network_send_playing_record_to(peer);
}

void network_hear_peer_playing(int peer) {
    if (!in_range(peer, MAX_NET_PLAYERS) || heard_playing[peer])
        return;
    heard_playing[peer] = true;
    if (sign_owed[peer])
        network_show_this_version_to(peer);
}

void network_forget_who_plays() {
    heard_playing.reset();
    sign_owed.reset();
}

std::optional<int> network_slot_being_admitted() {
    return Network_send_objects ? std::optional(admitted.player_num) : std::nullopt;
}

void network_hear_newcomer_known_to(int peer) {
    if (!in_range(peer, MAX_NET_PLAYERS) || !ipx_last_packet_came_from(Netgame.players[peer].node))
        return;
    unaware_of_newcomer[peer] = false;
    // It may have shown itself first, before this machine was listening.
    if (!takes_repeats[peer])
        network_show_this_version_to(peer);
    takes_repeats[peer] = true;
}

void network_show_this_version() {
    for (int peer = 0; peer < N_players; ++peer)
        network_show_this_version_to(peer);
}

void network_forget_peer(int player_num) {
    if (!in_range(player_num, MAX_NET_PLAYERS))
        return;
    takes_repeats[player_num] = false;
    heard_playing[player_num] = false;
    sign_owed[player_num] = false;
}

bool network_awaits_notice_copy(int peer) {
    return Network_extras && in_range(peer, MAX_NET_PLAYERS) && takes_repeats[peer] && unaware_of_newcomer[peer];
}

void network_forget_peers() {
    unaware_of_newcomer.reset();
    takes_repeats.reset();
    newcomer.reset();
    network_forget_who_plays();
    network_forget_held_notices();
}

bool network_hear_repeated_request(const sequence_packet& request) {
    if (!Network_extras || !Network_send_objects || !same_player(request.player, Network_player_rejoining.player) ||
        !ipx_last_packet_came_from(request.player.node))
        return false;
    Network_send_objnum = RESTART_OBJECT_TRANSFER;
    return true;
}

void network_stop_resync(const sequence_packet& notice) {
    if (same_player(notice.player, Network_player_rejoining.player))
        end_transfer();
}

bool network_objnum_is_past(int objnum) {
    if (!Network_send_objects)
        return false;
    const TransferPass pass = pass_of(objnum);
    return Network_send_object_mode > pass || (Network_send_object_mode == pass && objnum < Network_send_objnum);
}
