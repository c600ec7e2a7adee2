// One whole game on a driver without sockets. The test plays all the other machines, packet by packet.
#pragma once

#include "datagen/format/bytes.h"
#include "net/protocol/wire.h"
#include "support/front_end.h"

// Machine 0 is the game under test; machine n is called "PEERn".
netplayer_info machine(int number);

sequence_packet packet_about(int number, PacketType type, int argument = 0);

// A normal game on level 1, whose players are these machines.
netgame_info game_of(std::initializer_list<int> numbers, NetworkStatus status = NETSTATUS_FORMING);

// That player's ship at rest in the middle of a segment of the current level.
FramePacket frame_of(int player_num, int segnum = 0);

struct SentPacket {
    datagen::Bytes bytes;
    int to; // a machine; 255 for all
};

struct ScriptedNetwork : GameInMenu {
    explicit ScriptedNetwork(std::vector<std::string> options = {});

    // Each starts from the main menu, and plays the game that comes of it.
    void open_settings();
    void open_game_list();

    void host_game_with(int peers);             // flying, as player 0
    void ask_to_join(const netgame_info& game); // waiting for the sync
    void send_sync(netgame_info game);

    // These let the game run long enough to read the packet.
    void deliver(int from, PacketBytes packet);
    void deliver(int from, const sequence_packet& packet) { deliver(from, encode_sequence_packet(packet)); }
    void deliver(int from, const netgame_info& game) { deliver(from, encode_netgame_packet(game)); }
    void deliver(int from, const FramePacket& frame) { deliver(from, encode_frameinfo_packet(frame)); }
    void deliver(int from, const endlevel_info& record) { deliver(from, encode_endlevel_packet(record)); }
    void post(int from, PacketBytes packet); // without waiting

    // Those of that type since the last call, which forgets the others too.
    std::vector<SentPacket> take_sent(PacketType type);
};
