// The records that describe a network game, and the types of the packets that carry them.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"
#include "net/drivers/address.h"

#include <array>
#include <cstdint>

constexpr int MAX_NET_PLAYERS = 8;
constexpr int MIN_NET_PLAYERS = 2;
constexpr int MAX_ROBOT_GAME_PLAYERS = 4;
constexpr int NET_CALLSIGN_LENGTH = 8;
constexpr int NETGAME_NAME_LENGTH = 15;
constexpr int MAX_FRAME_DATA = 454;

enum PacketType : uint8_t {
    NETPKT_JOIN_REQUEST = 25,
    NETPKT_SYNC = 27,
    NETPKT_FRAME = 28,
    NETPKT_NEW_PLAYER = 29,
    NETPKT_DUMP = 31,
    NETPKT_ENDLEVEL = 32,
    NETPKT_QUIT_JOINING = 34,
    NETPKT_OBJECTS = 35,
    NETPKT_LIST_REQUEST = 36,
    NETPKT_GAME_INFO = 37,
    NETPKT_FRAME_SHORT = 48,
    NETPKT_INFO_REQUEST = 65,
    NETPKT_GAME_INFO_EXT = 66,
    NETPKT_LIST_REQUEST_EXT = 67,
    NETPKT_GAME_INFO_LITE = 68,
    NETPKT_SYNC_EXT = 69,
    NETPKT_FRAME_SMALLEST = 70,
    NETPKT_JOIN_REQUEST_EXT = 71,
    NETPKT_MESSAGES = 72,
};

enum NetworkStatus : int {
    NETSTATUS_NONE,
    NETSTATUS_PLAYING,
    NETSTATUS_BROWSING,
    NETSTATUS_WAITING, // for the sync; on the master, for the players to ask for it
    NETSTATUS_FORMING,
    NETSTATUS_ENDLEVEL,
};

enum NetgameMode : uint8_t {
    NETGAME_ANARCHY,
    NETGAME_TEAM_ANARCHY,
    NETGAME_ROBOT_ANARCHY,
    NETGAME_COOPERATIVE,
    NETGAME_MODE_COUNT,
};

enum DumpReason : uint8_t {
    DUMP_CLOSED = 0,
    DUMP_FULL = 1,
    DUMP_LEVEL_ENDING = 2,
    DUMP_REFUSED = 3,
    DUMP_ABANDONED = 4,
    DUMP_OTHER_LEVEL = 6,
};

enum FrameFormat : int { FRAME_FULL, FRAME_SHORT, FRAME_SMALLEST };

// netgame_info::game_flags
constexpr uint8_t NETGAME_FLAG_CLOSED = 0x1;
constexpr uint8_t NETGAME_FLAG_SHOW_MAP = 0x4;

// netgame_info::ext_flags. The low bits say which classes of powerup are allowed.
constexpr int NETEXT_POWERUP_CLASSES = 12;
constexpr uint32_t NETEXT_ALL_POWERUPS = (1u << NETEXT_POWERUP_CLASSES) - 1;
constexpr uint32_t NETEXT_ALT_VULCAN = 1u << 20;
constexpr uint32_t NETEXT_SHORT_PACKETS = 1u << 24;
constexpr uint32_t NETEXT_DROP_VULCAN_AMMO = 1u << 25;
constexpr uint32_t NETEXT_IGNORE_GHOST = 1u << 26;
constexpr uint32_t NETEXT_RADAR = 1u << 27;

// netgame_info::protocol. On the UDP driver the normal value stands for an extended game: see extended_protocol().
constexpr uint8_t PROTOCOL_REFUSED = 0;
constexpr uint8_t PROTOCOL_NORMAL = 2;
constexpr uint8_t PROTOCOL_EXTENDED = 3;

constexpr uint8_t NETGAME_EXT_LEVEL = 1;  // the extended features that this program has
constexpr uint8_t NET_PLAYER_VERSION = 1; // what it says of itself when it asks to join

// The reactor's invulnerability is chosen in steps of five minutes.
constexpr int REACTOR_INVUL_STEP_MINUTES = 5;
constexpr fix REACTOR_INVUL_STEP = REACTOR_INVUL_STEP_MINUTES * 60 * FIX_ONE;
constexpr int MAX_REACTOR_INVUL_STEPS = 15;

struct netplayer_info {
    char callsign[NET_CALLSIGN_LENGTH + 1];
    NetworkNumber network;
    NodeAddress node;
    uint16_t socket; // carried, never used
    uint8_t connected;
    uint8_t version;
};

// A request or a notice about one player.
struct sequence_packet {
    uint8_t type;
    netplayer_info player;

    // These packets have no use for a connection state, and its byte carries the level in a join request, the reason
    // in a dump and the player's number in a new-player notice.
    uint8_t argument() const { return player.connected; }
    void set_argument(int value) { player.connected = static_cast<uint8_t>(value); }
};

template <class T> using PerNetPlayer = std::array<T, MAX_NET_PLAYERS>;

struct netgame_info {
    uint8_t type;
    char game_name[NETGAME_NAME_LENGTH + 1];
    char team_name[2][NET_CALLSIGN_LENGTH + 1];
    uint8_t mode;
    uint8_t difficulty;
    uint8_t status;
    uint8_t numplayers;
    uint8_t max_numplayers;
    uint8_t game_flags;
    PerNetPlayer<netplayer_info> players;
    PerNetPlayer<int32_t> locations; // start positions
    PerNetPlayer<PerNetPlayer<int16_t>> kills;
    int32_t levelnum;
    uint8_t protocol;
    uint8_t team_vector; // bit n: player n is on the second team
    uint16_t segments_checksum;
    std::array<int16_t, 2> team_kills;
    PerNetPlayer<int16_t> killed;
    PerNetPlayer<int16_t> player_kills;
    fix level_time;
    fix control_invul_time;
    uint32_t monitor_vector; // which of the level's monitors are blown
    PerNetPlayer<int32_t> player_score;
    PerNetPlayer<uint8_t> player_flags; // the keys
    char mission_name[9];
    char mission_title[22];

    // Extended games only.
    uint8_t packets_per_sec;
    uint32_t ext_flags;
    uint8_t ext_level;    // the features that the sender has
    uint8_t ext_required; // those that a joiner needs
};

// Where a player's ship is, and the in-game messages that travel with that news.
struct frame_info {
    uint8_t type;
    int32_t numpackets;
    vms_vector obj_pos;
    vms_matrix obj_orient;
    vms_vector phys_velocity;
    vms_vector phys_rotvel;
    int16_t obj_segnum;
    uint16_t data_size;
    uint8_t playernum;
    uint8_t obj_render_type;
    uint8_t level_num;
    std::array<uint8_t, MAX_FRAME_DATA> data;
};

// How a player stands while the level ends.
struct endlevel_info {
    uint8_t type;
    uint8_t player_num;
    uint8_t connected;
    PerNetPlayer<int16_t> kill_row; // this player's kills of each player
    int16_t kills;
    int16_t killed;
    int8_t seconds_left;
};

// The game being played, also over a serial link.
extern netgame_info Netgame;

// Set when the UDP driver is chosen, on which every game is extended.
extern bool netgame_q3v_only;

inline uint8_t extended_protocol() { return netgame_q3v_only ? PROTOCOL_NORMAL : PROTOCOL_EXTENDED; }
inline bool is_extended(const netgame_info& game) { return game.protocol == extended_protocol(); }
