// Writes a ".hog" archive: a signature, then each member's name, length and data.
#pragma once

#include "datagen/format/bytes.h"

namespace datagen {

class Archive {
public:
    // A name has at most 12 characters.
    Archive& add(std::string_view name, std::span<const uint8_t> data);
    Archive& add(std::string_view name, std::string_view text);

    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_{'K', 'H', 'F'};
};

} // namespace datagen
