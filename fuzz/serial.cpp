// What the other end of a serial link sends. No device is opened: the line is a pair of files.
#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "main/game/sequence.h"
#include "main/multi/message_io.h"
#include "main/multi/multi_game.h"
#include "net/protocol/checksum.h"
#include "net/serial/framing.h"
#include "net/serial/link.h"
#include "net/serial/port.h"
#include "net/serial/serial_game.h"
#include "net/serial/sync.h"
#include "play.h"
#include "samples.h"
#include "script.h"
#include "support/input.h"

namespace {

// Makes `line` the bytes waiting to be received and empties the file that takes what is sent. The
// arguments name both files, so they must be set before com_init, and the earlier link is closed
// first.
void plug_in(Input line) {
    put("line.in", line);
    put("line.out", {});
    set_arguments({"-nomusic", "-serialdevice", "line.out", "-serialread", "line.in"});
    com_done();
    com_init();
    com_enable();
    Game_mode = GAME_MODE_SERIAL | GAME_MODE_GAME_OVER;
    Function_mode = FUNCTION_MODE_MENU;
}

// Checksums are beyond a fuzzer, so the game's own sender frames the pieces.
Bytes framed(Input script) {
    // Nothing is to be received here; the port is opened only so that the sender writes its frames
    // to line.out.
    plug_in({});
    for (Bytes& message : pieces_of(script)) {
        // Cuts the piece, or extends it with zeros, to the length that its own content announces.
        message.resize(announced_length(message));
        com_send_frame(message, 1);
    }
    return contents_of("line.out");
}

// Loads the level as the second of two players would and takes its checksum. This is done in a
// child because LoadLevel would replace the mine in which the game is flying. The number travels
// as two bytes, since made_aside passes nothing but Bytes.
uint16_t level_checksum(int game_mode) {
    const Bytes checksum = made_aside([=] {
        Game_mode = GAME_MODE_SERIAL | game_mode;
        N_players = 2;
        change_playernum_to(1);
        LoadLevel(1);
        gameseq_init_network_players();
        return Bytes().u16(netmisc_calc_segments_checksum());
    });
    return ByteReader(checksum).read<uint16_t>();
}

// The master's side of connecting, agreeing on a game and starting its level, and then some play.
Bytes serial_script(int game_mode, std::initializer_list<NetMessageType> types) {
    // The peer's records must carry the sum that the game works out for the same level and mode.
    const uint16_t checksum = level_checksum(game_mode);
    Bytes script;
    for (const uint8_t id : {SYNC_ID_CONNECTION, SYNC_ID_GAME_START, uint8_t{1}}) {
        if (id == SYNC_ID_GAME_START)
            add_piece(script, Message(NETMSG_SERIAL_MENU_CHOICE).u8(CHOICE_AGREE_TO_START));
        const com_sync_pack record{.link_format = 2,
                                   .level = 1,
                                   .game_mode = static_cast<uint8_t>(game_mode),
                                   .callsign = "PEER",
                                   .level_checksum = checksum,
                                   .sync_id = id};
        // Each round is a record and then an end message that confirms receipt, both under the
        // same id.
        add_piece(script, Message(NETMSG_SERIAL_SYNC).put(record));
        add_piece(script, Message(NETMSG_SERIAL_END_SYNC).u8(0).u8(SYNC_RECORD_RECEIVED).u8(id));
    }
    // These come from player 0, the peer, as the game here is player 1.
    for (const NetMessageType type : types)
        add_piece(script, plain_message(type, 0, 1));
    return script;
}

void use_line(Input line) {
    reset_game();
    plug_in(line);
    if (!com_connect(false))
        return;
    com_start_game();
    // plug_in left Function_mode at the menu, so it reads as the game only if com_start_game got
    // as far as starting one.
    if (Function_mode == FUNCTION_MODE_GAME)
        play_frames(4);
}

} // namespace

std::vector<Format> serial_formats() {
    const std::vector scripts{
        serial_script(0,
                      {NETMSG_POSITION, NETMSG_FIRE, NETMSG_MESSAGE, NETMSG_KILL, NETMSG_PLAYER_EXPLODE, NETMSG_QUIT}),
        serial_script(GAME_MODE_ROBOTS | GAME_MODE_COOP,
                      {NETMSG_CLAIM_ROBOT, NETMSG_ROBOT_POSITION, NETMSG_VERSION, NETMSG_SAVE_GAME, NETMSG_ESCAPE})};
    // The first format takes bare messages and frames them before use, so inputs get past the
    // checksums; the second takes the raw line, so the framing itself is tried. Neither names a
    // file, because plug_in puts the input in place.
    return {{nullptr, scripts, [](Input script) { use_line(framed(script)); }},
            {nullptr, {made_aside([&] { return framed(scripts[0]); })}, use_line}};
}
