// The byte string in which every file is put together. Numbers are little-endian unless the name says otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace datagen {

struct Bytes : std::vector<uint8_t> {
    using vector::vector;

    Bytes& u8(int64_t value);
    Bytes& u16(int64_t value);
    Bytes& u32(int64_t value);
    Bytes& u16_big(int64_t value);
    Bytes& u32_big(int64_t value);
    Bytes& fixed(double value); // 16.16, rounded to the nearest
    Bytes& zeros(size_t count);
    Bytes& text(std::string_view text);               // without a terminator
    Bytes& text(std::string_view text, size_t width); // cut or filled with zeros to the width
    Bytes& append(std::span<const uint8_t> bytes);

    // For offsets and lengths that are known only later.
    void patch_u16(size_t offset, int64_t value);
    void patch_u32(size_t offset, int64_t value);
};

// The generator's own faults and failures end it with a message.
[[noreturn]] void fail(const std::string& message);

void write_file(const std::string& path, std::span<const uint8_t> bytes);

// A hand-written source under assets/.
std::string read_asset(const std::string& name);

} // namespace datagen
