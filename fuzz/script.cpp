/*
 * Turns a fuzzer's bytes into a row of pieces and back, and makes plain messages to fill such a
 * row.
 */
#include "script.h"

#include "core/byte_stream.h"
#include "main/multi/messages.h"
#include "net/drivers/packet_driver.h"

#include <algorithm>

constexpr size_t MAX_PIECES = 120;

Pieces pieces_of(Input script) {
    Pieces pieces;
    for (ByteReader in(script); in.remaining() > sizeof(uint16_t) && pieces.size() < MAX_PIECES;) {
        // The length is brought below MAX_DATAGRAM_SIZE and the last piece may be cut short, so
        // any bytes make a script.
        const size_t length = in.read<uint16_t>() % MAX_DATAGRAM_SIZE;
        pieces.push_back(Bytes().append(in.take(std::min(length, in.remaining()))));
    }
    return pieces;
}

void add_piece(Bytes& script, Input piece) { script.u16(std::ssize(piece)).append(piece); }

Bytes plain_message(int type, int sender, int filler) {
    Bytes message = Bytes().u8(type).u8(sender);
    // Filling starts at offset 2, with `filler` on even offsets and 0 on odd ones: a filler of 1
    // reads as the little-endian 16-bit number 1.
    while (message.size() < message_length[type])
        message.u8(message.size() % 2 == 0 ? filler : 0);
    return message;
}
