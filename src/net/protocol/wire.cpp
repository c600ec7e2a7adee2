/*
 * Turns the records of a network game into packets and back, and hands packets to the IPX driver.
 * A layout is written once, as a template over the stream, so ByteWriter and ByteReader run
 * through the same fields in the same order, and moving a line changes both directions. The
 * templates may alter their record even while writing, which is why the encoders work on a copy.
 * Readers note a failure as they go, and if_whole turns it into an empty optional at the end.
 */
#include "net/protocol/wire.h"

#include "main/game/player.h"
#include "net/drivers/packet_driver.h"

#include <algorithm>

namespace {

constexpr uint8_t PLAYER_ENTRY_SIZE = 22;
constexpr uint8_t REFUSED_ENTRY_SIZE = 30;

// The smallest frame packs three fields into 16 bits.
constexpr int SMALLEST_SIZE_MASK = 0xFFF;
constexpr int SMALLEST_PLAYER_SHIFT = 12;
constexpr int SMALLEST_RENDER_SHIFT = 15;

// Only the characters travel.
template <class Stream, size_t N> void bare_text(Stream& s, char (&text)[N]) {
    // The last array element stays off the wire and is set to zero here, so a name that arrives
    // with every character filled still ends inside its array.
    s(std::span(text, N - 1));
    text[N - 1] = '\0';
}

// The terminator travels too, but is not trusted.
template <class Stream, size_t N> void terminated_text(Stream& s, char (&text)[N]) {
    bare_text(s, text);
    s.pad(1);
}

template <class Stream> void normal_player(Stream& s, netplayer_info& p) {
    terminated_text(s, p.callsign);
    s(p.network, p.node, p.socket, p.connected);
    // The normal layout has no place for a version, so a reader must not keep the one that came in
    // with `previous`.
    p.version = 0;
}

template <class Stream> void extended_player(Stream& s, netplayer_info& p) {
    bare_text(s, p.callsign);
    s(p.network, p.node, p.socket, p.connected, p.version);
}

template <class Stream> void standings(Stream& s, netgame_info& g) {
    s(g.segments_checksum, g.team_kills, g.killed, g.player_kills, g.level_time, g.control_invul_time, g.monitor_vector,
      g.player_score, g.player_flags);
}

template <class Stream> void normal_game(Stream& s, netgame_info& g) {
    s(g.type);
    terminated_text(s, g.game_name);
    for (auto& name : g.team_name)
        terminated_text(s, name);
    s(g.mode, g.difficulty, g.status, g.numplayers, g.max_numplayers, g.game_flags);
    for (netplayer_info& p : g.players)
        normal_player(s, p);
    s(g.locations, g.kills, g.levelnum, g.protocol, g.team_vector);
    standings(s, g);
    terminated_text(s, g.mission_name);
    terminated_text(s, g.mission_title);
}

template <class Stream> void extended_head(Stream& s, netgame_info& g) {
    s(g.type, g.protocol, g.ext_level, g.ext_required);
    bare_text(s, g.game_name);
    bare_text(s, g.mission_name);
    bare_text(s, g.mission_title);
    // One signed byte holds the level here, so levels from -128 to 127 survive the trip.
    s.template as<int8_t>(g.levelnum);
    s(g.mode, g.difficulty, g.status, g.game_flags, g.max_numplayers, g.team_vector, g.numplayers);
}

// Later versions may write longer player entries.
template <class Stream> void extended_game(Stream& s, netgame_info& g) {
    extended_head(s, g);
    // A writer sends 22. A reader has this overwritten by the sender's entry size and steps by
    // that: with 25, entry 2 starts 50 bytes after entry 0, and the unknown tail of each entry is
    // skipped.
    uint8_t stride = PLAYER_ENTRY_SIZE;
    s(stride);
    if (stride >= REFUSED_ENTRY_SIZE) {
        // The stream has not failed at this point, so the caller still gets the record, with its
        // head filled in.
        g.protocol = PROTOCOL_REFUSED;
        return;
    }
    for (netplayer_info& p : g.players) {
        [[maybe_unused]] const size_t start = s.position();
        extended_player(s, p);
        if constexpr (Stream::reading)
            s.seek(start + stride);
    }
    for (auto& name : g.team_name)
        bare_text(s, name);
    for (int32_t& location : g.locations)
        s.template as<uint8_t>(location);
    s(g.kills);
    standings(s, g);
    s(g.packets_per_sec, g.ext_flags);
}

template <class Stream> void lite_game(Stream& s, netgame_info& g) {
    extended_head(s, g);
    extended_player(s, g.players[0]);
    s(g.ext_flags);
}

// Leaves the number of connected players, and the first of them (the master) in entry 0.
void reduce_to_lite(netgame_info& game) {
    const auto is_connected = [](const player& p) { return p.connected != CONNECT_GONE; };
    const auto slots = std::span(Players).first(game.numplayers);
    const auto first = std::ranges::find_if(slots, is_connected);
    // With four slots of which 0 and 2 are gone, entry 1 moves to entry 0 and the count becomes 2.
    // When no slot is connected, the entry of Player_num stands in and the count is 0.
    game.players[0] = game.players[first != slots.end() ? first - slots.begin() : Player_num];
    game.numplayers = static_cast<uint8_t>(std::ranges::count_if(slots, is_connected));
}

// A lite packet carries one player entry, so the others get just a connected state: a count of 3
// marks entries 1 and 2. The count is still unchecked here, hence the clamp to the array.
void expand_from_lite(netgame_info& game) {
    for (int i = 1; i < std::min<int>(game.numplayers, MAX_NET_PLAYERS); ++i)
        game.players[i].connected = CONNECT_PLAYING;
    if (game.ext_level == 0)
        game.ext_flags = 0;
}

bool has_normal_layout(uint8_t type) { return type == NETPKT_GAME_INFO || type == NETPKT_SYNC; }

template <class Stream> void sequence_fields(Stream& s, sequence_packet& record) {
    netplayer_info& p = record.player;
    s(record.type);
    terminated_text(s, p.callsign);
    s(p.network, p.node);
    // The socket keeps its place in the layout, but its value does not travel.
    s.pad(sizeof p.socket);
    s(p.connected, p.version);
}

template <class Stream> void smallest_frame_head(Stream& s, frame_info& f, shortpos& position) {
    // Size 100, player 3 and render type 1 give 100 + 12288 + 32768 = 45156. The low 12 bits
    // return 100; shifting by 12 leaves 11, and the remainder drops the type bit to give 3. A size
    // above 4095 would spill into the player bits. On reading, this first value is overwritten; on
    // writing, the unpacking puts back what was there.
    auto packed = static_cast<uint16_t>(f.data_size | f.playernum << SMALLEST_PLAYER_SHIFT |
                                        f.obj_render_type << SMALLEST_RENDER_SHIFT);
    s.template as<uint8_t>(f.numpackets);
    s(position, packed, f.level_num);
    f.data_size = packed & SMALLEST_SIZE_MASK;
    f.playernum = (packed >> SMALLEST_PLAYER_SHIFT) % MAX_NET_PLAYERS;
    f.obj_render_type = packed >> SMALLEST_RENDER_SHIFT;
}

template <class Stream> void frame_head(Stream& s, FramePacket& record) {
    frame_info& f = record.frame;
    s(f.type);
    if (f.type == NETPKT_FRAME_SHORT) {
        s(f.playernum, f.obj_render_type, f.level_num, record.position, f.data_size);
    } else if (f.type == NETPKT_FRAME_SMALLEST) {
        smallest_frame_head(s, f, record.position);
    } else {
        s.pad(3);
        s(f.numpackets, f.obj_pos, f.obj_orient, f.phys_velocity, f.phys_rotvel, f.obj_segnum, f.data_size, f.playernum,
          f.obj_render_type, f.level_num);
    }
}

// There is room for a whole kill table, of which only the first row is used.
template <class Stream> void endlevel_fields(Stream& s, endlevel_info& e) {
    s(e.type, e.player_num, e.connected, e.kill_row);
    s.pad((MAX_NET_PLAYERS - 1) * sizeof e.kill_row);
    s(e.kills, e.killed, e.seconds_left);
}

// The layouts read on without checking for a short packet; the reader remembers it, and the record
// is thrown away here.
template <class Record> std::optional<Record> if_whole(const ByteReader& in, const Record& record) {
    return in.ok() ? std::optional(record) : std::nullopt;
}

} // namespace

void send_packet(PacketBytes packet, const netplayer_info& to) {
    ipx_send_internetwork_packet_data(packet, to.network, to.node);
}

// The node comes from Netgame and the net address from Players, so both tables must hold this
// player under the same number.
void send_packet_to_player(PacketBytes packet, int player_num) {
    const netplayer_info& to = Netgame.players[player_num];
    ipx_send_packet_data(packet, to.network, to.node, Players[player_num].net_address);
}

Packet encode_sequence_packet(const sequence_packet& record) {
    sequence_packet sent = record;
    sent.player.version = NET_PLAYER_VERSION;
    return build_packet([&](ByteWriter& out) { sequence_fields(out, sent); });
}

std::optional<sequence_packet> receive_sequence_packet(PacketBytes packet) {
    ByteReader in(packet);
    sequence_packet record{};
    sequence_fields(in, record);
    return if_whole(in, record);
}

Packet encode_netgame_packet(const netgame_info& game) {
    netgame_info sent = game;
    if (has_normal_layout(sent.type))
        return build_packet([&](ByteWriter& out) { normal_game(out, sent); });
    // This replaces the caller's protocol, which the normal layout above sends unchanged.
    sent.protocol = extended_protocol();
    if (sent.type != NETPKT_GAME_INFO_LITE)
        return build_packet([&](ByteWriter& out) { extended_game(out, sent); });
    reduce_to_lite(sent);
    return build_packet([&](ByteWriter& out) { lite_game(out, sent); });
}

std::optional<netgame_info> receive_netgame_packet(PacketBytes packet, const netgame_info& previous) {
    // A separate reader peeks at the type, because each layout reads it again as its own first
    // field.
    const auto type = ByteReader(packet).read<uint8_t>();
    ByteReader in(packet);
    netgame_info game = previous;
    if (has_normal_layout(type)) {
        normal_game(in, game);
    } else if (type != NETPKT_GAME_INFO_LITE) {
        extended_game(in, game);
    } else {
        game = {};
        lite_game(in, game);
        expand_from_lite(game);
    }
    // The count comes from the packet and could exceed the player table; failing the reader makes
    // if_whole drop the record.
    if (game.numplayers > MAX_NET_PLAYERS)
        in.fail();
    return if_whole(in, game);
}

Packet encode_frameinfo_packet(const FramePacket& record) {
    FramePacket sent = record;
    return build_packet([&](ByteWriter& out) {
        frame_head(out, sent);
        out(std::span(sent.frame.data).first(sent.frame.data_size));
    });
}

std::optional<FramePacket> receive_frameinfo_packet(PacketBytes packet) {
    ByteReader in(packet);
    FramePacket record{};
    frame_head(in, record);
    // Checked before the copy, which would otherwise run past the end of the data array.
    if (record.frame.data_size > MAX_FRAME_DATA)
        return {};
    std::ranges::copy(in.take(record.frame.data_size), record.frame.data.begin());
    return if_whole(in, record);
}

int32_t widen_packet_number(uint8_t low_byte, int32_t last_received) {
    constexpr int MOST_LOST = 224;
    constexpr int MOST_OVERTAKEN = 128;
    // The high bits of the last number are borrowed first, and the result moves by 256 if it lies
    // too far off. After 510, low byte 2 gives 258, which is 252 behind, so the answer is 514.
    // After 513, low byte 254 gives 766, which is 253 ahead, so it is the late packet 510.
    const int32_t candidate = (last_received & ~0xFF) | low_byte;
    if (candidate - last_received > MOST_LOST)
        return candidate - 0x100;
    if (last_received - candidate > MOST_OVERTAKEN)
        return candidate + 0x100;
    return candidate;
}

Packet encode_endlevel_packet(const endlevel_info& record) {
    endlevel_info sent = record;
    return build_packet([&](ByteWriter& out) { endlevel_fields(out, sent); });
}

std::optional<endlevel_info> receive_endlevel_packet(PacketBytes packet) {
    ByteReader in(packet);
    endlevel_info record{};
    endlevel_fields(in, record);
    // A value outside these ranges fails the whole record, as if the packet had been cut short.
    if (record.player_num >= MAX_NET_PLAYERS || record.connected > CONNECT_END_MENU)
        in.fail();
    return if_whole(in, record);
}
