/*
 * Builds byte strings by appending, and writes them to files. The wider integer writers are chains
 * of u8(), which keeps the low eight bits, so negative numbers come out in two's complement and
 * excess high bits are dropped without an error. The appending methods return the object for
 * chaining, while the patch methods overwrite bytes that must already exist.
 */
#include "datagen/format/bytes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace datagen {

Bytes& Bytes::u8(int64_t value) {
    push_back(static_cast<uint8_t>(value));
    return *this;
}

Bytes& Bytes::u16(int64_t value) { return u8(value).u8(value >> 8); }
Bytes& Bytes::u32(int64_t value) { return u16(value).u16(value >> 16); }
Bytes& Bytes::u16_big(int64_t value) { return u8(value >> 8).u8(value); }
Bytes& Bytes::u32_big(int64_t value) { return u16_big(value >> 16).u16_big(value); }
// 1.5 becomes 0x18000 and is stored as 00 80 01 00.
Bytes& Bytes::fixed(double value) { return u32(std::llround(value * 0x10000)); }

Bytes& Bytes::zeros(size_t count) {
    resize(size() + count);
    return *this;
}

Bytes& Bytes::text(std::string_view text) {
    return append({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

Bytes& Bytes::text(std::string_view text, size_t width) {
    // What is kept is never longer than the width, so the subtraction below cannot wrap around.
    const std::string_view kept = text.substr(0, width);
    return this->text(kept).zeros(width - kept.size());
}

Bytes& Bytes::append(std::span<const uint8_t> bytes) {
    // The span must not point into this object, since the insertion may move its storage.
    insert(end(), bytes.begin(), bytes.end());
    return *this;
}

void Bytes::patch_u16(size_t offset, int64_t value) {
    at(offset) = static_cast<uint8_t>(value);
    at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void Bytes::patch_u32(size_t offset, int64_t value) {
    patch_u16(offset, value);
    patch_u16(offset + 2, value >> 16);
}

void fail(const std::string& message) {
    std::fprintf(stderr, "datagen: %s\n", message.c_str());
    std::exit(1);
}

void write_file(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // this late.
    file.close();
    if (!file)
        fail("cannot write " + path);
}

std::string read_asset(const std::string& name) {
    std::ifstream file(KORVANE_ASSETS_DIR "/" + name, std::ios::binary);
    if (!file)
        fail("cannot read the asset " + name);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace datagen
