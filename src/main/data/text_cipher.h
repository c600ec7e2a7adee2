// The scrambling of ".txb" files: the text table, briefings, credits and exit data. Line feeds are stored as they are.
#pragma once

#include <bit>
#include <cstdint>

// Bit 6 is set, so no 7-bit character encodes to a NUL, a line feed or a carriage return.
constexpr std::uint8_t TEXT_CIPHER_KEY = 0x6B;

constexpr std::uint8_t encode_rotate_left(std::uint8_t byte) { return std::rotl(byte, 1); }

// Decodes one byte other than a line feed.
constexpr char decode_text_byte(char stored) {
    const std::uint8_t turned = encode_rotate_left(static_cast<std::uint8_t>(stored));
    return static_cast<char>(encode_rotate_left(turned ^ TEXT_CIPHER_KEY));
}
