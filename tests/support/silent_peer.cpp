/*
 * Fakes a second player by replacing the network driver with one that records packets and never
 * delivers any. add_silent_peer installs it and fills in the player tables; message packets that
 * the game then sends are kept by message type until messages_sent takes them out.
 */
#include "support/silent_peer.h"

#include "main/game/game_mode.h"
#include "main/multi/object_map.h"
#include "main/multi/robots.h"
#include "main/multi/version_exchange.h"
#include "net/drivers/driver.h"
#include "net/protocol/records.h"
#include "support/corridor.h"

#include <map>
#include <utility>

namespace {

std::map<int, std::vector<SentMessage>> sent;

int keep_packet(const MachineAddress&, std::span<const uint8_t> packet) {
    if (packet[0] == NETPKT_MESSAGES) {
        // An insured message has a further header to skip. Without it both kinds start with their
        // type, so they are filed alike.
        const auto message = packet.subspan(packet[1] == NETMSG_INSURED ? 1 + INSURED_HEADER_LENGTH : 1);
        sent[message[0]].emplace_back(message.begin(), message.end());
    }
    return static_cast<int>(packet.size());
}

const ipx_driver recorder{.OpenSocket = [](int) { return true; },
                          .CloseSocket = [] {},
                          .SendPacket = keep_packet,
                          .ReceivePacket = [](std::span<uint8_t>, MachineAddress&) { return 0; },
                          .PacketReady = [] { return false; }};

} // namespace

object& add_silent_peer(const vms_vector& pos, int game_mode) {
    ipx_init(recorder, DEFAULT_SOCKET);
    Game_mode = GAME_MODE_NETWORK | game_mode;
    N_players = 2;
    reset_network_objects();
    multi_free_robot_slots();
    for (int player = 0; player < N_players; ++player) {
        Players[player].connected = CONNECT_PLAYING;
        Net_Q3vPlayer[player] = {"new enough", 0, DEFAULT_PACKETS_PER_SECOND, PEER_VERSION_VULCAN_NOTICES};
    }

    // The size comes from ConsoleObject, so the first player's ship must exist already.
    object& ship = add_object(OBJECT_TYPE_PLAYER, 1, pos, ConsoleObject->size);
    Players[1].object_num = object_number(ship);
    return ship;
}

// The exchange leaves an empty list, so the next call returns only what was sent in between.
std::vector<SentMessage> messages_sent(NetMessageType type) { return std::exchange(sent[type], {}); }
