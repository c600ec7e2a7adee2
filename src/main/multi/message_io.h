// Putting a message together and taking one apart. Each sender stands next to its handler, so that the two field
// lists can be read side by side.
#pragma once

#include "core/byte_stream.h"
#include "main/multi/messages.h"

#include <string_view>

// A message has the length of its type from the start; what is not filled in is zero.
//     multi_send_data_real(Message(NETMSG_DOOR_OPEN).i16(segnum).u8(side), 1);
class Message {
public:
    explicit Message(NetMessageType type) : length_(message_length[type]) { multibuf[0] = type; }

    template <class Field> Message& put(const Field& field) {
        ByteWriter writer{std::span(multibuf).subspan(filled_)};
        writer(field);
        filled_ += writer.position();
        return *this;
    }

    Message& u8(int value) { return put(static_cast<uint8_t>(value)); }
    Message& i16(int value) { return put(static_cast<int16_t>(value)); }
    Message& i32(int32_t value) { return put(value); }

    // A terminated text in a field of `size` bytes.
    Message& text(std::string_view text, size_t size) {
        for (size_t i = 0; i < size; i++)
            u8(i + 1 < size && i < text.size() ? text[i] : '\0');
        return *this;
    }

    // For the wrapper, whose length depends on what it carries.
    Message& end_here() {
        length_ = filled_;
        return *this;
    }

    operator MessageBytes() const { return {multibuf.data(), length_}; }

private:
    std::array<uint8_t, INSURED_HEADER_LENGTH + MAX_MESSAGE_LENGTH> multibuf{};
    size_t filled_ = 1;
    size_t length_;
};

// Reads the fields behind the type byte of a message that is known to be whole.
class MessageReader : public ByteReader {
public:
    explicit MessageReader(MessageBytes message) : ByteReader(message), type(read<NetMessageType>()) {}

    int u8() { return read<uint8_t>(); }
    int i8() { return read<int8_t>(); }
    int i16() { return read<int16_t>(); }
    int32_t i32() { return read<int32_t>(); }

    // The text in a field of `size` bytes, whose last byte counts as the terminator whatever it holds.
    std::string_view text(size_t size) {
        const MessageBytes field = take(size);
        const std::string_view text(reinterpret_cast<const char*>(field.data()), field.empty() ? 0 : size - 1);
        return text.substr(0, text.find('\0'));
    }

    const NetMessageType type;
};
