// The byte layouts in which the records of a network game travel. A record's type picks its layout. The readers take
// a whole packet and refuse one that is cut short; the strings they give are terminated.
#pragma once

#include "core/byte_stream.h"
#include "main/world/shortpos.h"
#include "net/protocol/records.h"

#include <optional>
#include <span>

constexpr size_t MAX_PACKET_SIZE = 541; // a full frame with all its data

using PacketBytes = std::span<const uint8_t>;

struct Packet {
    std::array<uint8_t, MAX_PACKET_SIZE> buffer;
    size_t size;

    operator PacketBytes() const { return std::span(buffer).first(size); }
};

// The packet that `write` puts into the ByteWriter it is given.
template <class Write> Packet build_packet(Write write) {
    Packet packet;
    ByteWriter out(packet.buffer);
    write(out);
    packet.size = out.position();
    return packet;
}

void send_packet(PacketBytes packet, const netplayer_info& to);

// To a player of the running game.
void send_packet_to_player(PacketBytes packet, int player_num);

Packet encode_sequence_packet(const sequence_packet& record);
std::optional<sequence_packet> receive_sequence_packet(PacketBytes packet);

// The lite layout counts and names the players that `Players` shows as connected.
Packet encode_netgame_packet(const netgame_info& game);

// Fields that the layout lacks keep the values of `previous`, except that a lite packet clears them. An extended
// record whose player entries are too long to be understood comes back half read, with PROTOCOL_REFUSED.
std::optional<netgame_info> receive_netgame_packet(PacketBytes packet, const netgame_info& previous = {});

// The two short forms carry `position` in place of the frame's vectors and segment.
struct FramePacket {
    frame_info frame;
    shortpos position;
};

Packet encode_frameinfo_packet(const FramePacket& record);

// The short form has no packet number, and the smallest only its low byte.
std::optional<FramePacket> receive_frameinfo_packet(PacketBytes packet);

// The packet number with that low byte which is most likely to follow the one last received.
int32_t widen_packet_number(uint8_t low_byte, int32_t last_received);

Packet encode_endlevel_packet(const endlevel_info& record);
std::optional<endlevel_info> receive_endlevel_packet(PacketBytes packet);
