/*
 * Pins down the bytes of each packet layout. Sample structures with recognisable values are
 * encoded and compared at fixed offsets, then decoded and encoded again, which must give the same
 * bytes. Copies that are cut short or claim too much must be refused by the reader. Offsets follow
 * from the sizes of the fields before them, so a changed field moves everything after it.
 */
#include "core/strings.h"
#include "datagen/format/bytes.h"
#include "main/game/player.h"
#include "net/protocol/checksum.h"
#include "net/protocol/wire.h"

#include <gtest/gtest.h>

using datagen::Bytes;

namespace {

Bytes bytes_of(PacketBytes packet) { return {packet.begin(), packet.end()}; }

// Compares only the listed stretches. subspan does not check its range, so callers assert the
// packet's size first.
void expect_at(PacketBytes packet, std::initializer_list<std::pair<size_t, Bytes>> fields) {
    for (const auto& [offset, expected] : fields)
        EXPECT_EQ(bytes_of(packet.subspan(offset, expected.size())), expected) << "at " << offset;
}

// Eight letters are the longest name: the normal layout adds a zero as ninth byte, while the
// extended one stores the eight alone.
netplayer_info some_player() { return {"ABCDEFGH", {1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}, 0, 1, 7}; }
const Bytes ADDRESS{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Array values mostly sit at an index above 0, so that a wrong element size shows as a wrong
// offset. The negative level number tests the sign in both its four-byte and its one-byte form.
netgame_info some_game(uint8_t type) {
    netgame_info game{};
    game.type = type;
    copy_text(game.game_name, "fifteen letters");
    copy_text(game.team_name[1], "MOLES");
    copy_text(game.mission_name, "deep");
    copy_text(game.mission_title, "The Deep");
    game.mode = 1, game.difficulty = 2, game.status = 4, game.numplayers = 5, game.max_numplayers = 6,
    game.game_flags = 5;
    game.players[2] = some_player();
    game.locations[7] = 3;
    game.kills[1][0] = 0x1234;
    game.levelnum = -2;
    game.protocol = 3;
    game.team_vector = 0x18;
    game.segments_checksum = 0xBEEF;
    game.team_kills[1] = 11, game.killed[0] = 12, game.player_kills[0] = 13;
    game.level_time = 14, game.control_invul_time = 15, game.monitor_vector = 16;
    game.player_score[0] = 17, game.player_flags[7] = 0x0E;
    game.packets_per_sec = 18, game.ext_flags = 0x0C000FFF, game.ext_level = 1;
    return game;
}

FramePacket some_frame(uint8_t type) {
    FramePacket packet{};
    packet.frame = {type, 0x0102, {1, 2, 3}, vmd_identity_matrix, {4, 5, 6}, {7, 8, 9}, 300, 2,
                    5,    1,      0xFE,      {0xAA, 0xBB}};
    // The segment is set twice because the full frame writes the one in the frame, and the two
    // short kinds write the one in the packed position.
    packet.position.place.segnum = 300;
    return packet;
}

} // namespace

TEST(Checksum, SumsBytesAndTheirSums) {
    // The bytes are 97, 98 and 99. Their sum 294 leaves 39 (0x27) modulo 255, and the running sums
    // 97 + 195 + 294 = 586 leave 76 (0x4C).
    EXPECT_EQ(netmisc_calc_checksum(Bytes().text("abc")), 0x274C);
    EXPECT_EQ(netmisc_calc_checksum({}), 0);
    // 255 counts as 0 modulo 255, so these bytes add nothing to either sum.
    EXPECT_EQ(netmisc_calc_checksum(Bytes(255, 255)), 0);
}

TEST(Wire, SequenceAndEndLevelLayouts) {
    sequence_packet request{NETPKT_JOIN_REQUEST, some_player()};
    request.set_argument(-1);
    EXPECT_EQ(bytes_of(encode_sequence_packet(request)),
              Bytes{25}.text("ABCDEFGH", 9).append(ADDRESS).u16(0).u8(255).u8(1));
    // 24 bytes is the whole packet: 1 + 9 + 10 + 2 + 1 + 1. The ninth byte of the name is not zero
    // here, yet the name read must still end after eight letters.
    EXPECT_STREQ(receive_sequence_packet(Bytes(24, 'x'))->player.callsign, "xxxxxxxx");

    EXPECT_EQ(bytes_of(encode_endlevel_packet({NETPKT_ENDLEVEL, 3, 2, {9}, 4, 5, 127})),
              (Bytes{32, 3, 2}.u16(9).zeros(126).u16(4).u16(5).u8(127)));
}

TEST(Wire, NormalGameLayout) {
    const Packet packet = encode_netgame_packet(some_game(NETPKT_SYNC));
    ASSERT_EQ(packet.size, 504u);
    // Player entries start at 41 and take 22 bytes, so player 2 is at 41 + 2 * 22 = 85. Locations
    // take four bytes each from 217, and a row of kills takes 16 from 249, which puts kills[1][0]
    // at 265.
    expect_at(packet, {{0, Bytes{27}.text("fifteen letters", 16)},
                       {26, Bytes().text("MOLES", 9).append(Bytes{1, 2, 4, 5, 6, 5})},
                       {85, Bytes().text("ABCDEFGH", 9).append(ADDRESS).u16(0).u8(1)},
                       {245, Bytes().u32(3)},
                       {265, Bytes().u16(0x1234)},
                       {377, Bytes().u32(-2).u8(3).u8(0x18).u16(0xBEEF).u16(0).u16(11).u16(12)},
                       {405, {13}},
                       {421, Bytes().u32(14).u32(15).u32(16).u32(17)},
                       {472, Bytes{0x0E}.text("deep", 9).text("The Deep", 22)}});

    netgame_info previous{};
    // This layout has no room for ext_flags, so the reader must carry the value over from the
    // previous game information.
    previous.ext_flags = 99;
    const netgame_info read = *receive_netgame_packet(packet, previous);
    EXPECT_EQ(bytes_of(encode_netgame_packet(read)), bytes_of(packet));
    EXPECT_EQ(read.ext_flags, 99u);
}

TEST(Wire, ExtendedGameLayoutAtAnyStride) {
    const Packet packet = encode_netgame_packet(some_game(NETPKT_SYNC_EXT));
    ASSERT_EQ(packet.size, 480u);
    // Byte 56 gives the size of a player entry, here 22, and the entries begin at 57. Locations
    // take one byte each in this layout, and the level number -2 is the single byte 0xFE.
    expect_at(packet, {{0, Bytes{69, 3, 1, 0}.text("fifteen letters").text("deep", 8).text("The Deep", 21)},
                       {48, {0xFE, 1, 2, 4, 5, 6, 0x18, 5, 22}},
                       {101, Bytes().text("ABCDEFGH").append(ADDRESS).u16(0).u8(1).u8(7)},
                       {241, Bytes().text("MOLES", 8).zeros(7).u8(3)},
                       {273, Bytes().u16(0x1234)},
                       {385, Bytes().u16(0xBEEF).u16(0).u16(11).u16(12)},
                       {423, Bytes().u32(14).u32(15).u32(16).u32(17)},
                       {474, Bytes{0x0E, 18}.u32(0x0C000FFF)}});

    Bytes wider = bytes_of(packet);
    // Appends two filler bytes to each of the eight entries. Going from the last to the first
    // keeps the offsets still to come valid, since an insertion moves only what lies behind it.
    for (int entry = 8; entry > 0; --entry)
        wider.insert(wider.begin() + 57 + 22 * entry, 2, 0x55);
    wider[56] = 24;
    EXPECT_EQ(bytes_of(encode_netgame_packet(*receive_netgame_packet(wider))), bytes_of(packet));
    EXPECT_EQ(receive_netgame_packet(wider)->levelnum, -2);
    wider.pop_back();
    EXPECT_FALSE(receive_netgame_packet(wider));
    // With nothing behind the header, this entry size must yield a game marked as refused, not a
    // failed read.
    wider[56] = 30;
    wider.resize(57);
    EXPECT_EQ(receive_netgame_packet(wider)->protocol, PROTOCOL_REFUSED);
}

TEST(Wire, LiteGameNamesItsMaster) {
    // Slots 2, 3 and 4 lie within the game's five players and give the count of 3 at byte 55; slot
    // 6 lies beyond them. The first connected slot, 2, supplies the master's name.
    Players[2].connected = Players[3].connected = Players[4].connected = Players[6].connected = CONNECT_PLAYING;
    Bytes packet = bytes_of(encode_netgame_packet(some_game(NETPKT_GAME_INFO_LITE)));
    ASSERT_EQ(packet.size(), 82u);
    expect_at(packet, {{55, Bytes{3}.text("ABCDEFGH")}, {78, Bytes().u32(0x0C000FFF)}});

    const netgame_info read = *receive_netgame_packet(packet);
    // Only the master's name travels, so the reader puts it in slot 0 and marks as many slots
    // connected as the count says.
    EXPECT_STREQ(read.players[0].callsign, "ABCDEFGH");
    EXPECT_EQ(read.players[2].connected, 1);
    EXPECT_EQ(read.players[3].connected, 0);
    // With byte 2 at zero the flags at the end are still in the packet but must be ignored.
    packet[2] = 0;
    EXPECT_EQ(receive_netgame_packet(packet)->ext_flags, 0u);
    // Nine players are more than a game has slots.
    packet[55] = 9;
    EXPECT_FALSE(receive_netgame_packet(packet));
}

TEST(Wire, FrameLayouts) {
    const Bytes position = Bytes().zeros(15).u16(300).zeros(6);
    const Packet full = encode_frameinfo_packet(some_frame(NETPKT_FRAME));
    ASSERT_EQ(full.size, 89u);
    expect_at(full, {{0, Bytes{28, 0, 0, 0}.u32(0x0102).u32(1).u32(2).u32(3).u32(0x10000)},
                     {56, Bytes().u32(4)},
                     {76, Bytes().u32(9).u16(300).u16(2).append(Bytes{5, 1, 0xFE, 0xAA, 0xBB})}});
    EXPECT_EQ(bytes_of(encode_frameinfo_packet(some_frame(NETPKT_FRAME_SHORT))),
              (Bytes{48, 5, 1, 0xFE}.append(position).u16(2).u8(0xAA).u8(0xBB)));
    // The packet number shrinks to its low byte, 2. The word 0xD002 packs three values: 1 in bit
    // 15, 5 in bits 12 to 14, and the data length 2 below them.
    EXPECT_EQ(bytes_of(encode_frameinfo_packet(some_frame(NETPKT_FRAME_SMALLEST))),
              (Bytes{70, 2}.append(position).u16(0xD002).u8(0xFE).u8(0xAA).u8(0xBB)));

    for (const uint8_t type : {NETPKT_FRAME, NETPKT_FRAME_SHORT, NETPKT_FRAME_SMALLEST}) {
        Bytes packet = bytes_of(encode_frameinfo_packet(some_frame(type)));
        EXPECT_EQ(bytes_of(encode_frameinfo_packet(*receive_frameinfo_packet(packet))), packet);
        packet.pop_back();
        EXPECT_FALSE(receive_frameinfo_packet(packet));
    }
    // 460 further bytes make the claimed length of 455 fit: 87 + 455 = 542 of 549. The refusal
    // therefore comes from the claim itself and not from missing data.
    Bytes overlong = bytes_of(full).zeros(460);
    overlong.patch_u16(82, 455);
    EXPECT_FALSE(receive_frameinfo_packet(overlong));

    // The low byte is widened to a number near the last one seen: 0x05 is six ahead of 0x1FF.
    EXPECT_EQ(widen_packet_number(0x05, 0x1FF), 0x205);
    // Six behind is taken as a late packet, not as a jump of 250 ahead.
    EXPECT_EQ(widen_packet_number(0xFF, 0x205), 0x1FF);
    // The window is not symmetrical: 0x1E0 would be only 32 behind, yet the number 224 ahead is
    // chosen.
    EXPECT_EQ(widen_packet_number(0xE0, 0x200), 0x2E0);
}
