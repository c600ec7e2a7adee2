// The frames of the serial link. A frame is one message, a sequence number and a 16-bit checksum of both. On the
// line every 0xAA is doubled, and 0xAA 0x00 ends the frame.
#pragma once

#include "main/multi/messages.h"

// Writes the frame so many times. The copies share a sequence number, so the receiver takes only the first good one.
void com_send_frame(MessageBytes message, int copies);

constexpr size_t LONGEST_RECEIVED_FRAME = 91;

struct ReceivedFrame {
    std::array<uint8_t, LONGEST_RECEIVED_FRAME> bytes{};
    size_t size = 0;
};

// Reads what is waiting, up to the end of a frame; false when none is complete yet. An overlong one comes in pieces.
bool com_receive_frame(ReceivedFrame& frame);

// The frame's message; empty when the frame is damaged or repeats the last good one.
MessageBytes com_check_message(const ReceivedFrame& frame);
