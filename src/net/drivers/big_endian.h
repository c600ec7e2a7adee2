// A field of a byte stream that is stored most significant byte first: s(big_endian(port)).
#pragma once

#include <cstdint>

template <class T> struct BigEndian { T& value; };

template <class T> BigEndian<T> big_endian(T& value) { return {value}; }

template <class Stream, class T> void fields(Stream& s, BigEndian<T>& field) {
    uint32_t assembled = 0;
    for (int shift = 8 * (sizeof(T) - 1); shift >= 0; shift -= 8) {
        auto byte = static_cast<uint8_t>(field.value >> shift);
        s(byte);
        assembled |= uint32_t{byte} << shift;
    }
    if constexpr (Stream::reading)
        field.value = static_cast<T>(assembled);
}
