/*
 * Appends each member to one growing byte string, so members lie in the order of the calls.
 */
#include "datagen/format/archive.h"

namespace datagen {

Archive& Archive::add(std::string_view name, std::span<const uint8_t> data) {
    constexpr size_t NAME_SIZE = 13;
    // The name must leave room for at least one closing zero in its 13 bytes.
    if (name.size() >= NAME_SIZE)
        fail("the member name " + std::string(name) + " is too long");
    bytes_.text(name, NAME_SIZE).u32(static_cast<int64_t>(data.size())).append(data);
    return *this;
}

Archive& Archive::add(std::string_view name, std::string_view text) { return add(name, Bytes().text(text)); }

} // namespace datagen
