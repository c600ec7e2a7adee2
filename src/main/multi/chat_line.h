// The text of a chat line: its address, and the numbers in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct AddressedLine {
    std::string_view address;
    std::string_view text;
};

// A line is addressed when its last colon has one to eight characters before it.
std::optional<AddressedLine> split_address(std::string_view line);

bool begins_with(std::string_view text, std::string_view prefix); // without regard to case

// The decimal number at the start of the text, after any blanks, in its low 32 bits; 0 when there is none.
int32_t leading_number(std::string_view text);

// What follows the first blank; empty when there is none.
std::string_view after_blank(std::string_view text);
