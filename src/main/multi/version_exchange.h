// The version exchange, which tells every machine what each peer understands and settles the form and the rate of
// the frame packets.
#pragma once

#include "main/game/player.h"

#include <array>
#include <cstdint>

constexpr const char* OWN_VERSION_TEXT = "Q3V-Tessary v0.50";
constexpr int OWN_VERSION_NUMBER = 500;

// What a peer must have announced before it is sent...
constexpr int PEER_VERSION_NETWORK_ACKS = 1200;   // ...acknowledged messages in a network game
constexpr int PEER_VERSION_BARE_PACKETS = 1340;   // ...messages outside frame packets
constexpr int PEER_VERSION_PING = 1340;           // ...ping messages rather than their text form
constexpr int PEER_VERSION_SERIAL_ACKS = 1350;    // ...acknowledged messages over a serial link
constexpr int PEER_VERSION_WITH_POSITION = 1350;  // ...shots and explosions that carry the ship's position
constexpr int PEER_VERSION_VULCAN_NOTICES = 1360; // ...the start and the end of alternate vulcan fire

struct net_q3v_player {
    char version_text[32]; // empty until known
    int packet_form;       // the frame packet that the peer asked for: 0 full, 1 short, 2 smallest
    int peer_pps;
    int version_number; // major x 1000 + minor x 10; 0 until known
};

extern std::array<net_q3v_player, MAX_PLAYERS> Net_Q3vPlayer;

// Why a version is sent. Everything but a reply wants an answer.
enum ExchangeState : uint8_t {
    EXCHANGE_NONE,
    EXCHANGE_GAME_BEGINS,
    EXCHANGE_REPEAT,
    EXCHANGE_REPLY,
    EXCHANGE_NEWCOMER,
};

// Queues every other player below `count` and forgets the rest.
void multi_q3v_ver_queue_init(int count, ExchangeState state);
void multi_q3v_ver_queue_send(int player, ExchangeState state);
void multi_q3v_ver_queue_remove(int player);
void multi_q3v_ver_frame();
void multi_q3v_ver_send(int player, ExchangeState state);

// The exchange as two chat lines, for peers that do not know the version message. To a player, or EVERYBODY.
void network_send_config_messages(int addressee, ExchangeState state);

// Takes over the packet form and the rate that a peer asks for.
void multi_do_q3v_ver_set(int player, int packet_form, int pps);
