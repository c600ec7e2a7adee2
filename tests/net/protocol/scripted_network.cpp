/*
 * Gives a game a network made of two in-memory queues. Packets the test posts wait in one until
 * the game's engine asks the driver for them, and whatever the game sends collects in the other
 * until the test takes it. The builders make packets on behalf of machines that do not exist, and
 * ScriptedNetwork mixes these with key presses to bring the game into a wanted state. Its
 * constructor installs the driver, so nothing reaches either queue through the game before that.
 */
#include "scripted_network.h"

#include "core/strings.h"
#include "main/game/game.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/world/geometry.h"
#include "net/drivers/driver.h"
#include "net/protocol/checksum.h"
#include "net/protocol/engine.h"
#include "net/protocol/hosting.h"
#include "net/protocol/joining.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>

namespace {

std::deque<std::pair<int, datagen::Bytes>> inbox;
std::vector<SentPacket> outbox;

int send(const MachineAddress& to, PacketBytes data) {
    // The last byte of the address is enough to tell machines apart, because machine() puts the
    // number there and keeps the other five bytes alike.
    outbox.push_back({{data.begin(), data.end()}, to.node.back()});
    return 1;
}

// Takes the front packet without looking whether there is one, so it may be called only after
// PacketReady has returned true. The buffer must be at least as long as the packet.
int receive(std::span<uint8_t> buffer, MachineAddress& source) {
    const auto [from, bytes] = inbox.front();
    inbox.pop_front();
    source = {{}, machine(from).node};
    std::ranges::copy(bytes, buffer.begin());
    return int(bytes.size());
}

const ipx_driver SCRIPTED{
    .OpenSocket = [](int) { return ipx_MyAddress.node = machine(0).node, true; },
    .CloseSocket = [] {},
    .SendPacket = send,
    .ReceivePacket = receive,
    .PacketReady = [] { return !inbox.empty(); },
};

std::function<void()> then_play(void (*way_in)()) {
    return [=] {
        way_in();
        // The way in also returns when the player backs out of the menus, and then there is no
        // game to play.
        if (Function_mode == FUNCTION_MODE_GAME)
            game();
    };
}

std::vector<std::string> at_low_frame_rate(std::vector<std::string> options) {
    options.insert(options.end(), {"-maxfps", "16"});
    return options;
}

} // namespace

netplayer_info machine(int number) {
    netplayer_info entry{.callsign = "A",
                         .network = {},
                         .node = {9, 9, 9, 9, 9, uint8_t(number)},
                         .socket = 0,
                         .connected = CONNECT_PLAYING,
                         .version = 1};
    if (number != 0)
        copy_text(entry.callsign, "PEER" + std::to_string(number));
    return entry;
}

sequence_packet packet_about(int number, PacketType type, int argument) {
    sequence_packet packet{type, machine(number)};
    packet.set_argument(argument);
    return packet;
}

netgame_info game_of(std::initializer_list<int> numbers, NetworkStatus status) {
    netgame_info game{};
    game.type = NETPKT_GAME_INFO;
    copy_text(game.game_name, "Theirs");
    game.status = uint8_t(status);
    game.max_numplayers = MAX_NET_PLAYERS;
    game.levelnum = 1;
    game.protocol = PROTOCOL_NORMAL;
    game.locations = {0, 1, 2, 3, 4, 5, 6, 7};
    // The order of the numbers decides the player numbers: {1, 0} makes machine 1 player 0 and the
    // game under test player 1.
    for (const int number : numbers)
        game.players[game.numplayers++] = machine(number);
    return game;
}

FramePacket frame_of(int player_num, int segnum) {
    FramePacket packet{};
    packet.frame.type = NETPKT_FRAME;
    packet.frame.playernum = uint8_t(player_num);
    packet.frame.level_num = uint8_t(Current_level_num);
    packet.frame.obj_segnum = int16_t(segnum);
    // Reads the loaded level, so a frame can be built only once the game has one.
    packet.frame.obj_pos = compute_segment_center(Segments[segnum]);
    packet.frame.obj_orient = vmd_identity_matrix;
    return packet;
}

ScriptedNetwork::ScriptedNetwork(std::vector<std::string> options) : GameInMenu(at_low_frame_rate(std::move(options))) {
    Network_active = ipx_init(SCRIPTED, DEFAULT_SOCKET) == 0;
}

void ScriptedNetwork::open_settings() {
    call(then_play(network_start_game));
    wait(2000);
}

void ScriptedNetwork::open_game_list() { call(then_play(network_join_game)); }

void ScriptedNetwork::host_game_with(int peers) {
    open_settings();
    type(KEY_ENTER);
    for (int peer = 1; peer <= peers; ++peer)
        deliver(peer, packet_about(peer, NETPKT_JOIN_REQUEST, 1));
    type(KEY_ENTER);
    EXPECT_TRUE(is_flying());
}

void ScriptedNetwork::ask_to_join(const netgame_info& game) {
    open_game_list();
    deliver(game.players[0].node.back(), game);
    type(KEY_ENTER);
}

void ScriptedNetwork::send_sync(netgame_info game) {
    game.type = is_extended(game) ? NETPKT_SYNC_EXT : NETPKT_SYNC;
    // Replaces the caller's checksum with that of the level loaded here, so that both sides agree
    // on the level.
    game.segments_checksum = my_segments_checksum;
    deliver(game.players[0].node.back(), game);
}

void ScriptedNetwork::post(int from, PacketBytes packet) { inbox.push_back({from, {packet.begin(), packet.end()}}); }

void ScriptedNetwork::deliver(int from, PacketBytes packet) {
    post(from, packet);
    wait_until([] { return inbox.empty(); }, 200);
    // An empty inbox shows only that the packet was fetched. The extra wait lets the game act on
    // it.
    wait(2);
}

std::vector<SentPacket> ScriptedNetwork::take_sent(PacketType type) {
    std::vector<SentPacket> sent = std::exchange(outbox, {});
    std::erase_if(sent, [&](const SentPacket& packet) { return packet.bytes[0] != type; });
    return sent;
}
