/*
 * Builds a three-player network game in one process and stands in for the network under it.
 * Whatever the game sends goes through the recording driver into a list per address, from which
 * sent_to and its relatives take packets and cut them into messages. In the other direction,
 * receive_packet puts one packet in the driver and lets network_listen fetch it. A test has to
 * call start before anything else, since it loads the data, installs the driver and sets up the
 * players.
 */
#include "scripted_peers.h"

#include "core/strings.h"
#include "datagen/format/texts.h"
#include "main/ai/ai.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/game/player_start.h"
#include "main/multi/multi_game.h"
#include "main/multi/version_exchange.h"
#include "main/weapons/powerup_count.h"
#include "main/world/reactor.h"
#include "net/drivers/driver.h"
#include "net/protocol/engine.h"
#include "support/virtual_clock.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Packets in the order they were sent, by receiving node. The map outlives a single test, so start
// ends by clearing it.
std::map<NodeAddress, std::vector<Bytes>> sent;
// Holds one packet at a time. Being non-empty is what PacketReady reports, so ReceivePacket has to
// empty it, and an empty packet cannot be delivered.
Bytes arriving;
NodeAddress arriving_from;

// The second byte tells the players apart: 30 for ANN, 31 for BOB, 32 for CAT.
NodeAddress node_of(int player) { return {9, static_cast<uint8_t>(30 + player), 20, 10, 0, 1}; }

const ipx_driver RECORDING_DRIVER{
    .OpenSocket = [](int) { return true; },
    .CloseSocket = [] {},
    .SendPacket =
        [](const MachineAddress& destination, std::span<const uint8_t> data) {
            sent[destination.node].emplace_back(data.begin(), data.end());
            return 0;
        },
    .ReceivePacket =
        [](std::span<uint8_t> buffer, MachineAddress& source) {
            source = {{}, arriving_from};
            std::ranges::copy(arriving, buffer.begin());
            return static_cast<int>(std::exchange(arriving, {}).size());
        },
    .PacketReady = [] { return !arriving.empty(); },
};

// The messages in a full frame packet or a bare one.
MessageBytes payload_of(const Bytes& packet) {
    // Messages begin at byte 87 of a frame packet and after the type byte of a bare one. Any other
    // packet is skipped to its end, so sent_to finds nothing in it.
    return MessageBytes(packet).subspan(packet[0] == NETPKT_FRAME      ? 87
                                        : packet[0] == NETPKT_MESSAGES ? 1
                                                                       : packet.size());
}

datagen::GameData game_data() {
    datagen::GameData data = test_game_data();
    data.robots[BOSS_TYPE].boss_kind = 1;
    return data;
}

} // namespace

datagen::Level arena(int game_mode) {
    using namespace datagen;
    Level level = corridor(10);
    // Objects are numbered in the order they are added, so these calls must keep step with
    // ArenaObject: three more ships, reactor 4, energy 5, robots 6 to 10, boss 11.
    for (int player = 1; player < 4; player++)
        add_object(level, player, game_mode == COOPERATIVE ? coop_start() : datagen::player_start());
    add_object(level, REACTOR_ROOM, reactor());
    add_object(level, BEFORE_FIRST_DOOR, powerup(POWERUP_ENERGY));
    for (int segment = 4; segment < 9; segment++)
        add_object(level, segment, robot(0), {4, 4, 0});
    if (game_mode & GAME_MODE_ROBOTS)
        add_object(level, BEFORE_ILLUSION, robot(BOSS_TYPE), {-4, -4, 0});

    add_wall(level, {BEFORE_FIRST_DOOR, FRONT}, door(TEST_DOOR_CLIP));
    add_wall(level, {BEFORE_SECOND_DOOR, FRONT}, door(TEST_DOOR_CLIP));
    add_wall(level, {BEFORE_WEAK_WALL, FRONT}, blastable_wall(TEST_BLAST_CLIP));
    add_wall(level, {BEFORE_ILLUSION, FRONT}, Wall{.type = WallKind::illusion});
    add_trigger(level, {3, FRONT}, {.flags = Trigger::DOORS, .links = {{BEFORE_SECOND_DOOR, FRONT}}});
    add_robot_maker(level, MAKER, {1});
    return level;
}

void ScriptedPeers::start(int game_mode, const datagen::Level& level) {
    use_virtual_clock();
    // load_text takes no name or data, so the text file has to be in place before it is called.
    datagen::write_file("korvane.tex", datagen::write_text_table(datagen::read_asset("texts.txt")));
    load_text();
    load_game_tables(game_data());
    load_mine(level);
    ipx_init(RECORDING_DRIVER, DEFAULT_SOCKET);
    Network_active = true;

    multi_new_game();
    Game_mode = game_mode;
    Function_mode = FUNCTION_MODE_GAME;
    Network_status = NETSTATUS_PLAYING;
    Network_pps = Netgame.packets_per_sec = 10;
    // There is room for four but only three play, which leaves the fourth ship for
    // gameseq_remove_unused_players.
    MaxNumNetPlayers = Netgame.max_numplayers = 4;
    N_players = Netgame.numplayers = 3;
    // Name, state and address go into both Players and Netgame, which have to agree; the index
    // moves on in the last statement.
    for (int player = 0; const char* name : {"ANN", "BOB", "CAT"}) {
        copy_text(Players[player].name, name);
        copy_text(Netgame.players[player].callsign, name);
        Players[player].connected = Netgame.players[player].connected = CONNECT_PLAYING;
        Players[player].net_address = Netgame.players[player].node = node_of(player);
        Players[player++].shields = INITIAL_SHIELDS;
    }
    GameTime = 100_fx;
    FrameTime = FIX_ONE / 16;

    reset_network_objects();
    gameseq_init_network_players();
    multi_prep_level();
    gameseq_remove_unused_players();
    count_powerup_start_level();
    init_ai_objects();
    forget_sent();
}

// Only the point of view changes: mine, objects and players stay the same. ConsoleObject is a
// pointer of its own and has to follow Player_num.
void ScriptedPeers::play_as(int player) {
    Player_num = player;
    ConsoleObject = &local_ship();
}

void ScriptedPeers::receive_packet(int sender, const Bytes& packet) {
    arriving = packet;
    arriving_from = node_of(sender);
    network_listen();
}

void ScriptedPeers::announce_version(int player, int version) { Net_Q3vPlayer[player].version_number = version; }

void ScriptedPeers::say(int player, std::string_view line) {
    receive(Bytes().u8(NETMSG_MESSAGE).u8(player).text(line, 35));
}

// Taking leaves an empty list, so a second call returns only what was sent since; a player who was
// sent nothing gives an empty result.
std::vector<Bytes> ScriptedPeers::packets_to(int player) { return std::exchange(sent[node_of(player)], {}); }

Messages ScriptedPeers::sent_to(int player) {
    Messages messages;
    for (const Bytes& packet : packets_to(player)) {
        // Each message's announced length says where the next begins: two claims of 5 bytes leave
        // 10, then 5, then 0. A length of 0 would never end the loop.
        for (MessageBytes rest = payload_of(packet); !rest.empty(); rest = rest.subspan(messages.back().size()))
            messages.emplace_back(rest.begin(), rest.begin() + announced_length(rest));
    }
    return messages;
}

Types ScriptedPeers::types_sent_to(int player) {
    Types types;
    for (const Bytes& message : sent_to(player))
        types.push_back(message[0]);
    return types;
}

std::vector<std::string> ScriptedPeers::lines_sent_to(int player) {
    std::vector<std::string> lines;
    for (const Bytes& message : sent_to(player))
        if (message[0] == NETMSG_MESSAGE)
            lines.emplace_back(reinterpret_cast<const char*>(&message[2]));
    return lines;
}

void ScriptedPeers::forget_sent() { sent.clear(); }

std::string ScriptedPeers::hud_of(const std::function<void()>& action) {
    constexpr size_t TIME_OF_DAY_LENGTH = 9;
    HUD_clear_messages();
    testing::internal::CaptureStdout();
    action();
    std::istringstream log(testing::internal::GetCapturedStdout());

    std::string messages;
    // A colon at index 2 marks a time of day such as "12:34:56 ", whose 9 characters are cut off;
    // other lines are kept whole.
    for (std::string line; std::getline(log, line);)
        messages += (messages.empty() ? "" : "\n") + line.substr(line.find(':') == 2 ? TIME_OF_DAY_LENGTH : 0);
    return messages;
}

void ScriptedPeers::run_for(double seconds) {
    // With frames of 1/16 second, 4.5 seconds make 72 passes.
    for (const fix end = GameTime + static_cast<fix>(seconds * FIX_ONE); GameTime < end;) {
        GameTime += FrameTime;
        LastPacketTime.fill(0);
        multi_do_frame();
    }
}

int ScriptedPeers::count_objects(ObjectType type, int id) {
    int count = 0;
    // A negative id matches every id of the type.
    for (const object& obj : Objects)
        count += obj.type == type && (id < 0 || obj.id == id) && !should_be_dead(obj);
    return count;
}
