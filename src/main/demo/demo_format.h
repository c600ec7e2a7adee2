// The layout of a demo file: a header, then frames of events, then an end record that can be found from the back.
//
// No event carries its length, so writer and reader must agree on every field.
#pragma once

#include "core/byte_stream.h"
#include "core/strings.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"

#include <algorithm>

enum DemoEvent : uint8_t {
    DEMO_EV_EOF = 0,
    DEMO_EV_START_DEMO = 1,
    DEMO_EV_START_FRAME = 2,
    DEMO_EV_VIEWER_OBJECT = 3,
    DEMO_EV_RENDER_OBJECT = 4,
    DEMO_EV_SOUND = 5,
    DEMO_EV_SOUND_3D = 7,
    DEMO_EV_WALL_HIT_PROCESS = 8,
    DEMO_EV_TRIGGER = 9,
    DEMO_EV_HOSTAGE_RESCUED = 10,
    DEMO_EV_SOUND_3D_ONCE = 11,
    DEMO_EV_MORPH_FRAME = 12,
    DEMO_EV_WALL_TOGGLE = 13,
    DEMO_EV_HUD_MESSAGE = 14,
    DEMO_EV_CONTROL_CENTER_DESTROYED = 15,
    DEMO_EV_PALETTE_EFFECT = 16,
    DEMO_EV_PLAYER_ENERGY = 17,
    DEMO_EV_PLAYER_SHIELDS = 18,
    DEMO_EV_PLAYER_FLAGS = 19,
    DEMO_EV_PLAYER_WEAPON = 20,
    DEMO_EV_EFFECT_BLOWUP = 21,
    DEMO_EV_HOMING_DISTANCE = 22,
    DEMO_EV_LETTERBOX = 23,
    DEMO_EV_RESTORE_COCKPIT = 24,
    DEMO_EV_REARVIEW = 25,
    DEMO_EV_WALL_SET_TMAP_NUM1 = 26,
    DEMO_EV_WALL_SET_TMAP_NUM2 = 27,
    DEMO_EV_NEW_LEVEL = 28,
    DEMO_EV_MULTI_CLOAK = 29,
    DEMO_EV_MULTI_DECLOAK = 30,
    DEMO_EV_RESTORE_REARVIEW = 31,
    DEMO_EV_MULTI_DEATH = 32,
    DEMO_EV_MULTI_KILL = 33,
    DEMO_EV_MULTI_CONNECT = 34,
    DEMO_EV_MULTI_RECONNECT = 35,
    DEMO_EV_MULTI_DISCONNECT = 36,
    DEMO_EV_MULTI_SCORE = 37,
    DEMO_EV_PLAYER_SCORE = 38,
    DEMO_EV_PRIMARY_AMMO = 39,
    DEMO_EV_SECONDARY_AMMO = 40,
    DEMO_EV_DOOR_OPENING = 41,
    DEMO_EV_LASER_LEVEL = 42,
    DEMO_EV_LINK_SOUND_TO_OBJECT = 43,
    DEMO_EV_KILL_SOUND_LINKED_TO_OBJECT = 44,
};

constexpr uint8_t DEMO_VERSION = 13;
constexpr uint8_t DEMO_GAME_TYPE = 2;

// Its code, the length of the frame before it, the frame's number and its time. The end record begins alike.
constexpr int FRAME_RECORD_SIZE = 11;
// The end record's block length, the last level and a zero.
constexpr int DEMO_FOOTER_SIZE = 4;

constexpr int DEMO_TEXT_SIZE = 255;       // with the terminator
constexpr int LARGEST_DEMO_RECORD = 4096; // a header whose every text is as long as it can be

constexpr uint8_t NO_OLD_GAUGE_VALUE = 0xFF;
constexpr uint16_t NO_OLD_FLAGS = 0xFFFF;

// A text after its length. A reader keeps what fits into the field.
inline void nd_write_string(ByteWriter& out, std::string_view text) {
    text = text.substr(0, DEMO_TEXT_SIZE - 1);
    out(static_cast<uint8_t>(text.size() + 1), text, '\0');
}

inline void demo_text(ByteWriter& out, std::span<const char> field) { nd_write_string(out, field_text(field)); }

inline void demo_text(ByteReader& in, std::span<char> field) {
    const std::span<const uint8_t> bytes = in.take(in.read<uint8_t>());
    copy_text(field, field_text({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
}

// What the header and the end record both tell about the game. They hold it in different orders.
struct DemoStatus {
    int32_t game_mode = 0;
    uint8_t local = 0; // the player who recorded
    uint8_t player_count = 1;
    std::array<player, MAX_PLAYERS> players{};
    int8_t primary = 0, secondary = 0;

    bool multiplayer() const { return (game_mode & GAME_MODE_MULTI) != 0; }
    player& me() { return players[local]; }
};

template <class Stream> void whole_units(Stream& s, fix& value) {
    auto units = static_cast<uint8_t>(f2i_rounded(value));
    s(units);
    value = i2f(units);
}

template <class Stream> void score_fields(Stream& s, DemoStatus& status) {
    if (!status.multiplayer()) {
        s(status.me().score);
        return;
    }
    s(status.player_count);
    for (player& p : std::span(status.players).first(std::min<int>(status.player_count, MAX_PLAYERS))) {
        demo_text(s, p.name);
        s(p.connected);
        if (status.game_mode & GAME_MODE_COOP)
            s(p.score);
        else
            s(p.times_killed, p.kills);
    }
}

template <class Stream> void armament_fields(Stream& s, player& p) {
    s(p.primary_ammo, p.secondary_ammo, p.laser_level);
}

template <class Stream> void ship_fields(Stream& s, DemoStatus& status) {
    whole_units(s, status.me().energy);
    whole_units(s, status.me().shields);
    s(status.me().flags, status.primary, status.secondary);
}

// Follows the code, the version and the game type.
struct DemoHeader {
    fix game_time = 0;
    DemoStatus status;
    uint8_t team_vector = 0;
    char team_names[2][CALLSIGN_LEN + 1] = {};
    char mission[DEMO_TEXT_SIZE] = {};
};

template <class Stream> void fields(Stream& s, DemoHeader& header) {
    constexpr int PLAYER_SHIFT = 16;
    DemoStatus& status = header.status;
    int32_t mode_word = status.game_mode | (status.multiplayer() ? status.local << PLAYER_SHIFT : 0);
    s(header.game_time, mode_word);
    if constexpr (Stream::reading) {
        status.game_mode = mode_word & ((1 << PLAYER_SHIFT) - 1);
        status.local = (mode_word >> PLAYER_SHIFT) & (MAX_PLAYERS - 1);
    }

    if (status.game_mode & GAME_MODE_TEAM) {
        s(header.team_vector);
        for (auto& name : header.team_names)
            demo_text(s, name);
    }
    score_fields(s, status);
    armament_fields(s, status.me());
    demo_text(s, header.mission);
    ship_fields(s, status);
}

// The end record between its code and the footer. To read one, start from the status of the header.
struct DemoEnd {
    int16_t last_frame_length = 0;
    uint8_t cloaked_players = 0;
    DemoStatus status;
};

template <class Stream> void fields(Stream& s, DemoEnd& end) {
    s(end.last_frame_length, end.cloaked_players);
    s.pad(7); // to the size of a frame record
    ship_fields(s, end.status);
    armament_fields(s, end.status.me());
    score_fields(s, end.status);
}

// The status of the running game, or of the demo that is playing.
DemoStatus current_demo_status(int game_mode);
