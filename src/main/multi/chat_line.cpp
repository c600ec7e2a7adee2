/*
 * Small text helpers that the sending and receiving sides of chat share, so that both read
 * addresses and numbers alike.
 */
#include "main/multi/chat_line.h"

#include "core/strings.h"
#include "main/game/player.h"

#include <cstdlib>
#include <string>

std::optional<AddressedLine> split_address(std::string_view line) {
    const size_t colon = line.rfind(':');
    // A missing colon gives npos, which is above CALLSIGN_LEN and so fails here too.
    if (colon < 1 || colon > CALLSIGN_LEN)
        return std::nullopt;
    return AddressedLine{line.substr(0, colon), line.substr(colon + 1)};
}

bool begins_with(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix doesn't match; an empty prefix matches everything.
    return stricmp(text.substr(0, prefix.size()), prefix) == 0;
}

int32_t leading_number(std::string_view text) {
    // Parsed in 64 bits and then cut, so an unsigned time survives: 4294967295 becomes -1, and a
    // cast to uint32_t restores it.
    return static_cast<int32_t>(std::strtoll(std::string(text).c_str(), nullptr, 10));
}

std::string_view after_blank(std::string_view text) {
    const size_t blank = text.find(' ');
    return blank == text.npos ? std::string_view() : text.substr(blank + 1);
}
