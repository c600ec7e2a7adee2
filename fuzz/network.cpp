// What the machines of a network game send: in-game messages, packets and handshakes. No socket is opened.
#include "network.h"
#include "core/byte_stream.h"
#include "core/strings.h"
#include "main/data/mission.h"
#include "main/demo/demo_record.h"
#include "main/game/death.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/multi/events.h"
#include "main/multi/multi_game.h"
#include "main/multi/version_exchange.h"
#include "main/world/damage.h"
#include "main/world/object.h"
#include "main/world/wall.h"
#include "net/drivers/driver.h"
#include "net/drivers/udp_peers.h"
#include "net/protocol/engine.h"
#include "net/protocol/game_list.h"
#include "net/protocol/game_pages.h"
#include "net/protocol/hosting.h"
#include "net/protocol/joining.h"
#include "net/protocol/level_end.h"
#include "net/protocol/level_sync.h"
#include "net/protocol/player_selection.h"
#include "net/protocol/roster.h"
#include "net/protocol/wire.h"
#include "play.h"
#include "samples.h"
#include "script.h"
#include "support/virtual_clock.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The value is also the player's number, the bit in the team vector and the source of the node and
// callsign, so the order must match the order in which form_game adds players. The latecomer is
// number 3, the first one free after those.
enum Slot { HOST, GUEST, BYSTANDER, LATECOMER };

constexpr int PIECES_PER_FRAME = 4;
constexpr int SEEDS_PER_TYPE = 3;

// ---- The stand-in driver

Pieces incoming;
Bytes outgoing; // a script of what was sent to `listener`
Slot listener = GUEST;
// The virtual time at which packet_is_due was last asked, and the number of packets handed over
// since that time changed.
int64_t last_arrival = 0;
int arrivals = 0;

// Slots differ in the last node byte and the letter of the callsign: GUEST ends in 2 and is called
// BBB.
netplayer_info player_in(Slot slot) {
    netplayer_info info{.node = {1, 2, 3, 4, 5, uint8_t(slot + 1)}, .connected = 1, .version = NET_PLAYER_VERSION};
    copy_text(info.callsign, std::string(3, char('A' + slot)));
    return info;
}

// Keeps what is addressed to the listener or broadcast. Other packets are dropped but still
// reported as sent in full, so the sender carries on.
int keep_packet(const MachineAddress& to, Input packet) {
    if (to.node == player_in(listener).node || to.node == broadcast_addr)
        add_piece(outgoing, packet);
    return static_cast<int>(packet.size());
}

// Packets come a few at a time, or the first flush would discard them all.
bool packet_is_due() {
    // The exchange stores the present time and yields the previous one, so the count starts again
    // when the clock has moved. In one millisecond a game in play gets up to four packets, and any
    // other state gets one.
    if (std::exchange(last_arrival, virtual_milliseconds()) != virtual_milliseconds())
        arrivals = 0;
    return !incoming.empty() && arrivals < (Network_status == NETSTATUS_PLAYING ? PIECES_PER_FRAME : 1);
}

int next_packet(std::span<uint8_t> buffer, MachineAddress& source) {
    // Must follow a packet_is_due that returned true, as an empty queue has no front. The packet
    // is moved out before the pop destroys its place.
    const Bytes packet = std::move(incoming.front());
    incoming.pop_front();
    ++arrivals;
    source = {};
    std::ranges::copy(packet, buffer.begin());
    return static_cast<int>(packet.size());
}

// Opening always succeeds, and each sender is accepted, which is needed because next_packet
// reports an empty source address.
const ipx_driver stand_in{.OpenSocket = [](int) { return true; },
                          .CloseSocket = [] {},
                          .SendPacket = keep_packet,
                          .ReceivePacket = next_packet,
                          .PacketReady = packet_is_due,
                          .LastPacketCameFrom = [](const NodeAddress&) { return true; }};

// ---- Network games

void go_on_line(Slot slot) {
    reset_game();
    load_mission(BUILT_IN_MISSION);
    // Drops what an earlier run left queued. Callers must therefore fill incoming after this
    // function, not before it.
    incoming.clear();
    outgoing.clear();
    Network_rejoined = false;
    Network_status = NETSTATUS_NONE;
    ipx_init(stand_in, DEFAULT_SOCKET);
    Network_active = true;
    // Set after ipx_init, so that the slot's own node is the address that stays.
    ipx_MyAddress.node = player_in(slot).node;
    copy_text(local_player().name, player_in(slot).callsign);
    Game_mode = GAME_MODE_GAME_OVER;
    Function_mode = FUNCTION_MODE_MENU;
    network_init();
}

sequence_packet request_from(Slot slot, PacketType type = NETPKT_JOIN_REQUEST_EXT) { return {type, player_in(slot)}; }

void form_game(NetgameMode mode) {
    go_on_line(HOST);
    // The team vector is 1 << 1 = 2, which puts the guest alone in one team and the others in the
    // other. Only team anarchy asks for short packets, so the two modes used for most formats
    // cover both packet layouts.
    Netgame = {.game_name = "Sample",
               .team_name = {"Blue", "Red"},
               .mode = mode,
               .status = NETSTATUS_FORMING,
               .max_numplayers = MAX_ROBOT_GAME_PLAYERS,
               .levelnum = 1,
               .protocol = extended_protocol(),
               .team_vector = 1 << GUEST,
               .packets_per_sec = DEFAULT_PACKETS_PER_SECOND,
               .ext_flags =
                   NETEXT_ALL_POWERUPS | NETEXT_RADAR | (mode == NETGAME_TEAM_ANARCHY ? NETEXT_SHORT_PACKETS : 0)};
    Network_status = NETSTATUS_FORMING;
    network_set_game_mode(mode);
    MaxNumNetPlayers = Netgame.max_numplayers;
    // reset_game has left one player. Counting from zero gives host, guest and bystander the
    // numbers 0, 1 and 2, equal to their slots.
    N_players = 0;
    for (const Slot slot : {HOST, GUEST, BYSTANDER})
        network_add_player(request_from(slot));
}

void host_game(NetgameMode mode) {
    form_game(mode);
    start_level(1);
    multi_q3v_ver_queue_init(MaxNumNetPlayers, EXCHANGE_GAME_BEGINS);
}

void play_out_packets() {
    // A packet may end the game, so the loop also stops when the function mode changes, even with
    // packets left. Each frame can take several of them.
    while (!incoming.empty() && Function_mode == FUNCTION_MODE_GAME)
        run_frames(1);
    play_frames(2);
}

// The first piece describes the game.
void join_game(Slot slot, Input script) {
    go_on_line(slot);
    // The whole script is queued, the description included, because joining polls the driver for
    // further packets.
    incoming = pieces_of(script);
    // An empty script or an empty first piece counts as no game, so the decoder isn't given
    // nothing to read.
    const auto game = incoming.empty() || incoming[0].empty() ? std::nullopt : receive_netgame_packet(incoming[0]);
    if (!game || !network_do_join_game(*game))
        throw LeaveGame{};
}

// Goes through death, return, firing, doors, score and destruction, so that the packets or the
// demo being gathered hold many kinds of event. The death has to be over before tour_mine, which
// gives up after one frame if the ship is not a player object.
void make_trouble() {
    apply_damage_to_player(*ConsoleObject, ConsoleObject, 1000_fx);
    run_frames(25);
    Death_sequence_aborted = true;
    run_frames(2);
    tour_mine();
    multi_send_cloak();
    multi_send_score();
    wreck_mine();
}

// A few packets of each kind are enough; messages count by their own type.
Bytes thinned(Input script) {
    Bytes kept;
    std::map<std::pair<int, int>, int> seen;
    // Every piece is preceded by its length in 16 bits.
    for (ByteReader in(script); in.remaining() > 0;) {
        const Input packet = in.take(in.read<uint16_t>());
        // The message type follows the packet type, except in an insured packet, where it comes
        // after the insurance header. Packets of other types share -1, so they are counted by
        // packet type alone.
        const int message =
            packet[0] != NETPKT_MESSAGES ? -1 : packet[packet[1] == NETMSG_INSURED ? 1 + INSURED_HEADER_LENGTH : 1];
        // Of ten packets with the same key the first three are kept. Object packets are exempt and
        // all stay, however many there are.
        if (++seen[{packet[0], message}] <= SEEDS_PER_TYPE || packet[0] == NETPKT_OBJECTS)
            add_piece(kept, packet);
    }
    return kept;
}

// What a host sends to a player who is there from the start, or to one who comes later.
Bytes host_script(NetgameMode mode, Slot to) {
    return made_aside([=] {
        listener = to;
        host_game(mode);
        // Forgets what was sent while the game was being set up, so the script holds only what
        // follows.
        outgoing.clear();
        if (to == LATECOMER) {
            // Makes the mine differ from its initial state, so that the latecomer has to be told
            // of a change.
            wall_open_door(1, SIDE_FRONT);
            incoming = {Bytes().append(encode_sequence_packet(request_from(LATECOMER)))};
        }
        // A copy is altered, so the host's own Netgame keeps its state. The status tells the
        // joiner whether to wait for the start or to enter a running game.
        netgame_info offer = Netgame;
        offer.type = NETPKT_GAME_INFO_EXT;
        offer.status = to == LATECOMER ? NETSTATUS_PLAYING : NETSTATUS_FORMING;
        Bytes script;
        // Put in front of the recorded packets, since join_game takes the first piece as the
        // description.
        for (int copy = 0; copy < SEEDS_PER_TYPE; ++copy)
            add_piece(script, encode_netgame_packet(offer));
        if (to == LATECOMER) {
            // Three players are present at first. The loop ends when the queued request has been
            // granted and the count reaches four.
            while (N_players <= LATECOMER)
                run_frames(1);
        } else {
            network_send_sync_to(GUEST);
            make_trouble();
        }
        return script.append(thinned(outgoing));
    });
}

Bytes guest_script(NetgameMode mode) {
    return made_aside([=] {
        // Made before the listener is changed, because host_script needs the guest in that place.
        const Bytes from_host = host_script(mode, GUEST);
        listener = HOST;
        join_game(GUEST, from_host);
        // The host's remaining packets are discarded, so what follows is the guest's own doing.
        incoming.clear();
        multi_q3v_ver_queue_init(MaxNumNetPlayers, EXCHANGE_GAME_BEGINS);
        make_trouble();
        // Leaving comes before the thinning, so that the farewell is among the packets kept.
        network_leave_game();
        return thinned(outgoing);
    });
}

Bytes requests_script() {
    // All of these come from the latecomer, whom form_game does not add, so the host sees a
    // stranger.
    Bytes script;
    for (const PacketType type : {NETPKT_LIST_REQUEST_EXT, NETPKT_INFO_REQUEST, NETPKT_JOIN_REQUEST_EXT,
                                  NETPKT_JOIN_REQUEST, NETPKT_QUIT_JOINING, NETPKT_NEW_PLAYER, NETPKT_DUMP})
        add_piece(script, encode_sequence_packet(request_from(LATECOMER, type)));
    return script;
}

Format packets_to_host(NetgameMode mode) {
    return {nullptr, {guest_script(mode), requests_script()}, [=](Input script) {
                // Has to come before the queue is filled, since it clears incoming on its way.
                host_game(mode);
                incoming = pieces_of(script);
                play_out_packets();
            }};
}

Format packets_to_joiner(Slot slot) {
    return {
        nullptr, {host_script(NETGAME_COOPERATIVE, slot), host_script(NETGAME_TEAM_ANARCHY, slot)}, [=](Input script) {
            // Throws LeaveGame when the script's offer is not accepted, so the lines below run
            // only in a joined game.
            join_game(slot, script);
            play_out_packets();
            tour_mine();
        }};
}

void use_in_game_list(Input script) {
    go_on_line(GUEST);
    incoming = pieces_of(script);
    Network_status = NETSTATUS_BROWSING;
    clear_active_games();
    // The clock must move on each turn: outside play only one packet is due per millisecond, and
    // with a standing clock the queue would never empty.
    for (; !incoming.empty(); advance_clock(1))
        network_listen();
    for (const netgame_info& game : active_games()) {
        game_players_text(game);
        game_score_text(game);
        game_stats_text(game);
    }
    // Listening has used up the queue, so the same packets are given again to the menu that lists
    // and joins games.
    incoming = pieces_of(script);
    network_join_game();
}

void use_while_forming(Input script) {
    form_game(NETGAME_TEAM_ANARCHY);
    incoming = pieces_of(script);
    // One packet per millisecond, as in the game list, so the roster has seen the whole script
    // before the host selects players.
    for (; !incoming.empty(); advance_clock(1))
        network_listen();
    if (network_select_players())
        network_select_teams();
}

void use_between_levels(Input script) {
    host_game(NETGAME_ANARCHY);
    incoming = pieces_of(script);
    network_endlevel();
}

Bytes level_end_script() {
    // Three states for two players make six packets, grouped by state, so both players move
    // through the states together.
    Bytes script;
    for (const uint8_t state : {CONNECT_ESCAPED, CONNECT_END_MENU, CONNECT_GONE})
        for (const Slot slot : {GUEST, BYSTANDER})
            add_piece(script, encode_endlevel_packet({NETPKT_ENDLEVEL, uint8_t(slot), state, {1}, 1, 1, 5}));
    return script;
}

// The UDP driver's socket is closed, so its answers go nowhere.
Format handshakes() {
    ip_identity other{.id = player_in(GUEST).node};
    other.addrs.add({{127, 0, 0, 2}, 1000});
    ip_handshake info = make_info_handshake(), relay = make_relay_handshake(other, HANDSHAKE_PENDING);
    // The seed begins with a pending info handshake, then a relayed one about the guest, then the
    // first again, all sent in the host's name.
    info.state = HANDSHAKE_PENDING;
    info.sender = relay.sender = player_in(HOST).node;
    info.subject.addrs = other.addrs;
    Bytes seed;
    for (const ip_handshake& handshake : {info, relay, info})
        add_piece(seed, encode_handshake(handshake));

    return {nullptr, {seed}, [](Input script) {
                // Peers learnt from an earlier input would otherwise change how this one is
                // answered.
                peer_list.clear();
                peer_list.find_or_add_by_addr({{127, 0, 0, 1}, 1000}).info_handshake();
                for (const Bytes& datagram : pieces_of(script)) {
                    // The length chooses the sender: modulo 3 it gives the last address byte, so
                    // 31 bytes come from 1, the peer added above, while 32 bytes come from 2, the
                    // address listed for the guest in the seed.
                    if (const auto handshake = decode_handshake(datagram))
                        peer_list.ip_receive_cfg(*handshake, {{127, 0, 0, uint8_t(datagram.size() % 3)}, 1000},
                                                 datagram.size());
                    // Lets a second pass after each datagram, so that timed work can fall due in
                    // handshake_frame.
                    advance_clock(1000);
                    peer_list.handshake_frame();
                }
            }};
}

// ---- Messages

std::vector<Bytes> message_seeds(NetgameMode mode) {
    // The first seed holds messages from a played game. The rest hold one message type each, with
    // four different fillers, so types that the game never sent are covered too.
    std::vector<Bytes> seeds(1);
    // The leading packet type is cut off, since the messages are later handed directly to
    // multi_process_bigdata and not to the packet reader.
    for (const Bytes& packet : pieces_of(guest_script(mode)))
        if (packet[0] == NETPKT_MESSAGES)
            add_piece(seeds[0], Input(packet).subspan(1));
    for (int type = 0; type < NETMSG_TYPE_COUNT; ++type) {
        Bytes& seed = seeds.emplace_back();
        for (const int filler : {0, 1, 2, 5})
            add_piece(seed, plain_message(type, GUEST, filler));
    }
    return seeds;
}

Format messages(NetgameMode mode) {
    return {nullptr, message_seeds(mode), [=](Input script) {
                host_game(mode);
                // A frame runs after every fourth block, so later messages meet a world that has
                // reacted to the earlier ones.
                for (int count = 0; const Bytes& block : pieces_of(script)) {
                    multi_process_bigdata(block);
                    if (++count % PIECES_PER_FRAME == 0)
                        run_frames(1);
                }
                run_frames(3);
                play_frames(1);
            }};
}

} // namespace

std::vector<Format> message_formats() { return {messages(NETGAME_COOPERATIVE), messages(NETGAME_TEAM_ANARCHY)}; }

std::vector<Format> packet_formats() {
    return {packets_to_host(NETGAME_COOPERATIVE),
            packets_to_host(NETGAME_TEAM_ANARCHY),
            packets_to_joiner(GUEST),
            packets_to_joiner(LATECOMER),
            {nullptr, {host_script(NETGAME_ANARCHY, GUEST)}, use_in_game_list},
            {nullptr, {requests_script()}, use_while_forming},
            {nullptr, {level_end_script()}, use_between_levels},
            handshakes()};
}

void record_network_game() {
    // Recording starts once the level is running. The last frame is there so that the bystander's
    // departure is followed by a recorded frame.
    host_game(NETGAME_TEAM_ANARCHY);
    newdemo_start_recording();
    make_trouble();
    network_disconnect_player(BYSTANDER);
    run_frames(1);
}
