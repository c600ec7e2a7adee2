/*
 * Starts a level for all players from one shared record, Netgame. The master gathers the requests,
 * deals the start positions, sends the finished record to its peers and then applies it to itself.
 * Everybody else repeats a request until that record arrives, for a late joiner after a transfer
 * of the level's objects. Both sides end in apply_sync, which reports through Network_status: on
 * the asking side NETSTATUS_WAITING keeps the menu open, NETSTATUS_PLAYING is success, and
 * anything else ends in LeaveGame.
 */
#include "net/protocol/level_sync.h"

#include "core/bounds.h"
#include "core/format.h"
#include "core/random.h"
#include "core/strings.h"
#include "main/cockpit/radar.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "main/game/sequence.h"
#include "main/menus/message_box.h"
#include "main/multi/allowed_powerups.h"
#include "main/multi/kills.h"
#include "main/multi/multi_game.h"
#include "main/multi/peers.h"
#include "main/multi/version_exchange.h"
#include "main/pilot/statistics.h"
#include "main/weapons/alt_vulcan.h"
#include "main/world/object.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/admission.h"
#include "net/protocol/checksum.h"
#include "net/protocol/engine.h"
#include "net/protocol/hosting.h"
#include "net/protocol/level_end.h"
#include "net/protocol/monitors.h"
#include "net/protocol/object_transfer.h"
#include "net/protocol/repeater.h"
#include "net/protocol/roster.h"
#include "net/protocol/wire.h"

#include <algorithm>

namespace {

constexpr fix REQUEST_INTERVAL = 2_fx;
constexpr int SYNC_COPIES = 3; // nothing acknowledges a sync

// ---- Applying the sync

bool is_usable_sync(const netgame_info& sync) {
    // Tested before the record replaces Netgame, so a refused one leaves the current game data as
    // it was.
    return sync.protocol != PROTOCOL_REFUSED && sync.difficulty < NUM_DIFFICULTY_LEVELS &&
           std::ranges::all_of(std::span(sync.players).first(sync.numplayers),
                               [](const netplayer_info& p) { return p.connected <= CONNECT_END_MENU; });
}

// Both the node and the callsign must match, the latter without regard to case. The search covers
// N_players slots, so apply_sync sets that count first.
std::optional<int> find_own_slot() {
    for (int i = 0; i < N_players; ++i)
        if (Netgame.players[i].node == My_Seq.player.node &&
            stricmp(Netgame.players[i].callsign, local_player().name) == 0)
            return i;
    return {};
}

// Needs N_players and Player_num from the new sync. Slots past N_players are marked gone in both
// Players and Netgame, so that the two tables agree.
void take_over_players() {
    for (int i = 0; i < MAX_NET_PLAYERS; ++i) {
        player& p = Players[i];
        p.times_killed = Netgame.killed[i];
        if (i >= N_players) {
            p.connected = Netgame.players[i].connected = CONNECT_GONE;
            p.kills = 0;
            continue;
        }
        network_fill_slot(i, Netgame.players[i]);
        p.frames_received = p.frames_sent = 0;
        p.connected = Netgame.players[i].connected;
        p.kills = Netgame.player_kills[i];
        // A player who was here all along keeps the score held on this machine; one who rejoined
        // has to take it from the record.
        if (i != Player_num || Network_rejoined)
            p.score = Netgame.player_score[i];
        kill_matrix[i] = Netgame.kills[i];
    }
    team_kills = Netgame.team_kills;
    // Done after the loop, which has just copied whatever state the record gave for this player.
    local_player().connected = Netgame.players[Player_num].connected = CONNECT_PLAYING;
}

// The game's totals are added to the lifetime ones on leaving, which for a player coming back has happened once.
void catch_up_with_running_level() {
    // Uses the kills and deaths that take_over_players has just filled in, so it must run after
    // it. With 5 kills on coming back and 8 on leaving again, the lifetime total gets 5 - 5 + 8 =
    // 8.
    multi_kills_stat -= local_player().kills;
    multi_deaths_stat -= local_player().times_killed;
    network_process_monitor_vector(Netgame.monitor_vector);
    local_player().level_time = Netgame.level_time;
}

void move_ships_to_their_starts() {
    for (int i = 0; i < std::min(MaxNumNetPlayers, NumNetPlayerPositions); ++i) {
        // The index comes from the record; a ship whose location is outside the table stays where
        // the level put it.
        if (!in_range(Netgame.locations[i], NumNetPlayerPositions))
            continue;
        const player_start& start = Player_init[Netgame.locations[i]];
        object& ship = Objects[Players[i].object_num];
        ship.pos = start.pos;
        ship.orient = start.orient;
        // A new position alone would leave the ship listed in its old segment.
        obj_relink(Players[i].object_num, start.segnum);
    }
}

void take_over_extended_options() {
    const uint32_t flags = Netgame.ext_flags;
    multi_allow_powerup = flags & NETEXT_ALL_POWERUPS;
    Laser_drop_vulcan_ammo = flags & NETEXT_DROP_VULCAN_AMMO;
    Network_enable_ignore_ghost = flags & NETEXT_IGNORE_GHOST;
    use_alt_vulcanfire = flags & NETEXT_ALT_VULCAN;
    Network_allow_radar = flags & NETEXT_RADAR;
    // The option can switch the radar on, but its absence does not switch off one that is already
    // showing.
    show_radar |= Network_allow_radar;
    // Zero means that the record names no rate, and the current one stays.
    if (Netgame.packets_per_sec != 0)
        Network_pps = Netgame.packets_per_sec;
    Network_short_packets = flags & NETEXT_SHORT_PACKETS ? FRAME_SMALLEST : FRAME_FULL;
    // The peers' form follows the game's here, so that both directions start out alike.
    for (net_q3v_player& peer : Net_Q3vPlayer)
        peer.packet_form = Network_short_packets;
}

// A normal record has no room for the host's packet settings; the version exchange brings them later.
void take_over_normal_options(bool received) {
    // Fixed values stand in for the options that only an extended record carries. The master, for
    // whom received is false, keeps its own packet settings.
    multi_allow_powerup = ALL_POWERUPS_ALLOWED;
    Laser_drop_vulcan_ammo = false;
    Network_enable_ignore_ghost = true;
    if (received) {
        Network_short_packets = FRAME_FULL;
        Network_pps = DEFAULT_PACKETS_PER_SECOND;
    }
}

// Takes the game over from Netgame; received is false when the master applies its own record.
// Status is NETSTATUS_NONE until everything has been accepted, so each early return ends the wait
// of a joining player without starting the level.
void apply_sync(bool received) {
    Difficulty_level = Netgame.difficulty;
    N_players = Netgame.numplayers;
    Network_status = NETSTATUS_NONE;
    if (Netgame.segments_checksum != my_segments_checksum) {
        nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "%s", txt(TXT_LEVEL_MISMATCH));
        return;
    }
    const std::optional<int> own_slot = find_own_slot();
    // The slot number also picks a ship and a start, so it must lie within the level's positions.
    if (!own_slot || *own_slot >= NumNetPlayerPositions)
        return;

    Player_num = *own_slot;
    take_over_players();
    // A rejoining player got the ships where they are now through the object transfer; moving them
    // to their starts would undo that.
    if (Network_rejoined)
        catch_up_with_running_level();
    else
        move_ships_to_their_starts();
    // The slot may hold another type, such as a ghost, while its player is not in play.
    Objects[local_player().object_num].type = OBJECT_TYPE_PLAYER;
    if (is_extended(Netgame))
        take_over_extended_options();
    else
        take_over_normal_options(received);

    Network_status = NETSTATUS_PLAYING;
    Function_mode = FUNCTION_MODE_GAME;
    // Sorts by the kills taken over above, so it has to follow them.
    multi_sort_kill_list();
    if (received)
        network_show_this_version();
}

// ---- The master's side

void network_request_poll(std::span<menu_item>, int& key, int) {
    network_listen();
    // Every player with a state above CONNECT_PLAYING is still waited for. network_process_request
    // lowers that state as each request is read by network_listen.
    if (std::ranges::all_of(std::span(Players).first(N_players),
                            [](const player& p) { return p.connected <= CONNECT_PLAYING; }))
        key = MENU_CLOSED;
}

[[noreturn]] void call_game_off() {
    for (int peer = 0; peer < N_players; ++peer)
        if (is_connected_peer(peer))
            network_dump_player(Netgame.players[peer].network, Netgame.players[peer].node, DUMP_ABANDONED);
    throw LeaveGame{};
}

// Returns when all have asked or the player chooses to start anyway; calling the game off throws
// LeaveGame.
void network_wait_for_requests() {
    // The values follow the order of the buttons in the question below.
    enum { CALL_OFF, WAIT_ON, START_NOW };
    Network_status = NETSTATUS_WAITING;
    network_flush();
    // Otherwise the master's own state could hold up the poll, as nobody sends a request for it.
    local_player().connected = CONNECT_PLAYING;

    std::array items{menu_text(txt(TXT_ESC_TO_STOP_WAITING))};
    for (;;) {
        const int choice = newmenu_do(nullptr, txt(TXT_PLEASE_WAIT), items, network_request_poll);
        if (choice == MENU_CLOSED)
            return;
        if (choice != MENU_LEFT)
            continue;
        const int answer = nm_messagebox(nullptr, {txt(TXT_YES), txt(TXT_NO), txt(TXT_START_WITHOUT_WAITING)}, "%s",
                                         txt(TXT_ABANDON_WAIT));
        if (answer == CALL_OFF)
            call_game_off();
        // Any other answer goes round the loop and shows the waiting menu again.
        if (answer == START_NOW)
            return;
    }
}

// Gives each slot a different start: a draw is repeated while an earlier slot has it. With
// locations 2 and 0 dealt, a third draw of 2 is thrown again. Needs at least MaxNumNetPlayers
// positions, or the loop would never end; network_send_sync checks this first.
void deal_start_positions() {
    kv_srand(timer_get_fixed_seconds());
    for (int i = 0; i < MaxNumNetPlayers; ++i) {
        int32_t& location = Netgame.locations[i];
        do {
            location = is_cooperative() ? i : kv_rand() % NumNetPlayerPositions;
        } while (std::ranges::count(std::span(Netgame.locations).first(i), location) > 0);
    }
}

void network_send_sync() {
    if (NumNetPlayerPositions < MaxNumNetPlayers) {
        nm_messagebox(txt(TXT_ERROR), {txt(TXT_OK)}, "Not enough start positions\n(need %d got %d)\nNetgame aborted",
                      MaxNumNetPlayers, NumNetPlayerPositions);
        network_abort_game();
        throw LeaveGame{};
    }
    // After a start without waiting, some players have not asked yet; they count as playing from
    // here on too.
    for (player& p : std::span(Players).first(MaxNumNetPlayers))
        if (p.connected != CONNECT_GONE)
            p.connected = CONNECT_PLAYING;
    deal_start_positions();
    network_prepare_sync();
    for (int peer = 0; peer < N_players; ++peer)
        if (is_connected_peer(peer))
            network_send_sync_to(peer);
    // The master goes through the same steps as its peers, so that it uses the same slots and
    // starts as they do.
    apply_sync(false);
}

// ---- Everybody else's

// Returns the master, to whom it went.
std::optional<int> network_send_request() {
    const std::optional<int> master = network_whois_master();
    if (master) {
        // The form of the request follows the kind of game, and its argument names the level that
        // this machine has loaded.
        sequence_packet request =
            network_own_packet(is_extended(Netgame) ? NETPKT_JOIN_REQUEST_EXT : NETPKT_JOIN_REQUEST);
        request.set_argument(Current_level_num);
        send_packet(encode_sequence_packet(request), Netgame.players[*master]);
    }
    return master;
}

void show_sync_wait(int master) {
    Repeater request(REQUEST_INTERVAL);
    // network_wait_for_sync has just sent the first request, so the next is due only after a full
    // interval.
    request.restart();
    int failures_seen = 0;
    const auto network_sync_poll = [&](std::span<menu_item>, int& key, int) {
        network_listen();
        network_give_up_on_a_silent_master();
        // Compared after listening, since reading an object packet or a sync is what can raise the
        // count.
        if (const int failures = network_failed_object_transfers(); failures != failures_seen) {
            failures_seen = failures;
            request.make_due(); // the next transfer is wanted at once
        }
        // Requests pause while a transfer is under way, which Network_rejoined marks; a failed
        // transfer clears it and they resume. The menu also closes when no master is left to ask.
        if (Network_status != NETSTATUS_WAITING || (!Network_rejoined && request.is_due() && !network_send_request()))
            key = MENU_CLOSED;
    };
    const TextLine awaited = format_line("%s\n'%s' %s", txt(TXT_WAITING_FOR_HOST), Netgame.players[master].callsign,
                                         txt(TXT_TO_START_LEVEL));
    std::array items{menu_text(awaited.c_str()), menu_text(txt(TXT_ESC_TO_STOP_WAITING))};
    // Choosing an item gives zero or more and only brings the menu back.
    while (newmenu_do(nullptr, txt(TXT_PLEASE_WAIT), items, network_sync_poll) >= 0) {
    }
}

void network_wait_for_sync() {
    // Read before anything is received, because apply_sync sets N_players even for a sync that it
    // then turns down.
    const bool has_slot = N_players != 0; // a newcomer's number is only provisional, and may be somebody else's
    Network_status = NETSTATUS_WAITING;
    // Has to precede the first request: it clears the failures and the lost opening of an earlier
    // wait.
    network_expect_object_transfer();
    const std::optional<int> master = network_send_request();
    if (master)
        show_sync_wait(*master);
    if (Network_status == NETSTATUS_PLAYING)
        return;

    if (master)
        send_packet(encode_sequence_packet(network_own_packet(NETPKT_QUIT_JOINING)), Netgame.players[*master]);
    // Set before the end-level record goes out, so that the record can tell the others of the
    // departure.
    local_player().connected = CONNECT_GONE;
    if (has_slot)
        network_send_endlevel_packet();
    N_players = 0;
    Network_status = NETSTATUS_NONE;
    Network_rejoined = false;
    Function_mode = FUNCTION_MODE_MENU;
    Game_mode = GAME_MODE_GAME_OVER;
    throw LeaveGame{};
}

} // namespace

void network_level_sync() {
    network_reset_frame();
    network_forget_who_plays();
    network_forget_held_notices();
    network_flush();
    // A newcomer has no players yet, and its provisional number must not make it the master.
    if (N_players != 0 && network_i_am_master()) {
        network_wait_for_requests();
        network_send_sync();
    } else {
        network_wait_for_sync();
    }
}

void network_process_request(const sequence_packet& request) {
    // A request from somebody not in the roster changes nothing here.
    for (int i = 0; i < N_players; ++i)
        if (same_player(request.player, Netgame.players[i]))
            Players[i].connected = CONNECT_PLAYING;
}

void network_prepare_sync() {
    network_update_netgame();
    Netgame.type = is_extended(Netgame) ? NETPKT_SYNC_EXT : NETPKT_SYNC;
    Netgame.status = NETSTATUS_PLAYING;
    Netgame.segments_checksum = my_segments_checksum;
}

void network_send_sync_to(int player_num) {
    const Packet sync = encode_netgame_packet(Netgame);
    for (int copy = 0; copy < SYNC_COPIES; ++copy)
        send_packet(sync, Netgame.players[player_num]);
}

void network_read_sync_packet(PacketBytes packet) {
    const std::optional<netgame_info> sync = receive_netgame_packet(packet, Netgame);
    // The transfer is tested last because that test can itself fail the transfer and count it; an
    // unusable sync must not set that off.
    if (!sync || !is_usable_sync(*sync) || !network_object_transfer_is_usable())
        return;
    Netgame = *sync;
    apply_sync(true);
}
