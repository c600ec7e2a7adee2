// The in-game messages that keep the machines of a multiplayer game in step: their types and lengths, how one is
// routed to the peers, and how received ones reach their handlers. Byte 0 of a message is its type.
#pragma once

#include <array>
#include <cstdint>
#include <span>

enum NetMessageType : uint8_t {
    NETMSG_POSITION,
    NETMSG_REAPPEAR,
    NETMSG_FIRE,
    NETMSG_KILL,
    NETMSG_REMOBJ,
    NETMSG_PLAYER_EXPLODE,
    NETMSG_MESSAGE,
    NETMSG_QUIT,
    NETMSG_PLAY_SOUND,
    NETMSG_SERIAL_SYNC,
    NETMSG_CONTROLCEN_DESTROY = 10,
    NETMSG_CLAIM_ROBOT,
    NETMSG_SERIAL_END_SYNC,
    NETMSG_CLOAK,
    NETMSG_ESCAPE,
    NETMSG_DOOR_OPEN,
    NETMSG_CREATE_EXPLOSION,
    NETMSG_CONTROLCEN_FIRE,
    NETMSG_PLAYER_DROP,
    NETMSG_CREATE_POWERUP,
    NETMSG_TYPE_20 = 20, // never sent, never handled
    NETMSG_DECLOAK,
    NETMSG_SERIAL_MENU_CHOICE,
    NETMSG_ROBOT_POSITION,
    NETMSG_ROBOT_EXPLODE,
    NETMSG_RELEASE_ROBOT,
    NETMSG_ROBOT_FIRE,
    NETMSG_SCORE,
    NETMSG_CREATE_ROBOT,
    NETMSG_TRIGGER,
    NETMSG_BOSS_ACTIONS = 30,
    NETMSG_CREATE_ROBOT_POWERUPS,
    NETMSG_HOSTAGE_DOOR_STATUS,
    NETMSG_SAVE_GAME,
    NETMSG_RESTORE_GAME,
    NETMSG_REQ_PLAYER,
    NETMSG_SEND_PLAYER,
    NETMSG_POWERUP_COUNT,
    NETMSG_START_POWERUP_COUNT,
    NETMSG_INSURED, // wraps another message, so that it is acknowledged
    NETMSG_ACK = 40,
    NETMSG_PING,
    NETMSG_PONG,
    NETMSG_FIRE_WITH_POS,
    NETMSG_PLAYER_EXPLODE_WITH_POS,
    NETMSG_VERSION,
    NETMSG_VULCAN_ON,
    NETMSG_VULCAN_OFF,
    NETMSG_RECONFIG,
    NETMSG_TYPE_COUNT
};

// In bytes, the type included. The entry of NETMSG_INSURED is only its maximum.
inline constexpr std::array<uint8_t, NETMSG_TYPE_COUNT> message_length = {
    24, 3,  8, 5,  4,  57, 37, 2,  4,  37, //  0
    4,  5,  4, 2,  3,  4,  2,  16, 57, 19, // 10
    9,  2,  2, 28, 8,  5,  18, 6,  6,  3,  // 20
    10, 27, 7, 26, 6,  2,  96, 19, 19, 81, // 30
    7,  6,  6, 25, 74, 9,  2,  2,  67,     // 40
};
constexpr int MAX_MESSAGE_LENGTH = 96;
constexpr int INSURED_HEADER_LENGTH = 7;

// In place of a player number: every other player.
constexpr int EVERYBODY = 100;

using MessageBytes = std::span<const uint8_t>;

// Whether messages of this type are sent again and again until they are acknowledged.
bool is_insured(int type);

// The length that the message at the head of `bytes` must have, which may exceed what is there. It is 0 when the
// bytes do not begin a message: nothing at all, an unknown type, or a wrapper that holds no proper message.
int announced_length(MessageBytes bytes);

// Sends a message to every peer. A serial link repeats its frame `priority` times (0..3); in a network game any
// priority makes the frame packet urgent.
void multi_send_data_real(MessageBytes message, int priority);

// Both take any bytes at all: what is malformed, cut short or out of range is dropped.
void multi_process_bigdata(MessageBytes block); // messages, one after another
void multi_process_data(MessageBytes message);
