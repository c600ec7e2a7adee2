// Choosing the first level of a multiplayer game by typing it: "7", or "S2" for the second secret level.
#pragma once

#include <optional>
#include <string>
#include <string_view>

constexpr int LEVEL_CHOICE_LENGTH = 4;

// The label of the input, such as "Level (1-27, S1-S3)", for the loaded mission.
std::string level_range_label();

// Nothing when the loaded mission has no such level.
std::optional<int> parse_level_choice(std::string_view text);
