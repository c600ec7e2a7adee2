/*
 * Wraps messages in frames for the serial line and gets them back out of the byte stream. The
 * frame so far and a pending escape are kept between calls, so a frame may arrive over many polls.
 * com_check_message then accepts or drops the finished frame.
 */
#include "net/serial/framing.h"

#include "core/byte_stream.h"
#include "net/protocol/checksum.h"
#include "net/serial/port.h"

#include <utility>

namespace {

constexpr uint8_t ESCAPE = 0xAA;
constexpr size_t TRAILER_SIZE = 3; // the sequence number and the checksum
constexpr size_t LONGEST_SENT_FRAME = INSURED_HEADER_LENGTH + MAX_MESSAGE_LENGTH + TRAILER_SIZE;

// What com_getchar gives in place of a byte.
constexpr int NOTHING_WAITING = -1;
constexpr int END_OF_FRAME = -2;

uint8_t tx_seqnum = 0;
// Differs from 1, the number of the first frame sent, so that frame is not taken for a repeat.
uint8_t rx_seqnum = 255;

ReceivedFrame syncbuffer; // the frame that is coming in
bool after_escape = false;

void com_send_ptr(std::span<const uint8_t> frame) {
    // The bytes AA 05 travel as AA AA 05 AA 00; the buffer has room for a frame of nothing but
    // 0xAA.
    std::array<uint8_t, 2 * LONGEST_SENT_FRAME + 2> buffer;
    ByteWriter line(buffer);
    for (const uint8_t byte : frame) {
        line(byte);
        if (byte == ESCAPE)
            line(byte);
    }
    line(ESCAPE, uint8_t{0});
    com_write(line.bytes());
}

int com_getchar() {
    for (uint8_t byte; com_read({&byte, 1}, 0) == 1;) {
        // The pair may be split between two calls, hence the kept flag. Any byte but a second 0xAA
        // ends the frame, not just 0x00.
        if (std::exchange(after_escape, false))
            return byte == ESCAPE ? ESCAPE : END_OF_FRAME;
        if (byte != ESCAPE)
            return byte;
        after_escape = true;
    }
    return NOTHING_WAITING;
}

} // namespace

void com_send_frame(MessageBytes message, int copies) {
    std::array<uint8_t, LONGEST_SENT_FRAME> buffer;
    ByteWriter frame(buffer);
    frame(message, ++tx_seqnum);
    frame(netmisc_calc_checksum(frame.bytes()));
    for (int copy = 0; copy < copies; copy++)
        com_send_ptr(frame.bytes());
}

bool com_receive_frame(ReceivedFrame& frame) {
    while (syncbuffer.size < syncbuffer.bytes.size()) {
        const int byte = com_getchar();
        if (byte == NOTHING_WAITING)
            return false;
        if (byte == END_OF_FRAME)
            break;
        syncbuffer.bytes[syncbuffer.size++] = static_cast<uint8_t>(byte);
    }
    frame = std::exchange(syncbuffer, {});
    return true;
}

// The result is a view into `frame` and lasts no longer than that does.
MessageBytes com_check_message(const ReceivedFrame& frame) {
    const MessageBytes bytes = std::span(frame.bytes).first(frame.size);
    const size_t length = announced_length(bytes);
    if (length == 0 || length + TRAILER_SIZE != bytes.size())
        return {};

    ByteReader trailer(bytes.subspan(length));
    const auto sequence_number = trailer.read<uint8_t>();
    // The checksum covers the sequence number too, so a 10-byte message has 11 bytes summed.
    if (trailer.read<uint16_t>() != netmisc_calc_checksum(bytes.first(length + 1)) || sequence_number == rx_seqnum)
        return {};
    // Moves on for good frames alone, so a damaged first copy leaves the second acceptable.
    rx_seqnum = sequence_number;
    return bytes.first(length);
}
