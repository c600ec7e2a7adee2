// Lines and numbers of the player's text files.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// Without their line feeds. Nothing when the file cannot be read.
std::optional<std::vector<std::string>> read_lines(const std::string& path);

constexpr int BASE_BY_PREFIX = 0; // "0x" for hexadecimal, "0" for octal

// Reads numbers parted by commas until something is not one; returns how many it stored.
int parse_numbers(const std::string& text, std::span<int> numbers, int base = 10);

// 0 when the text does not start with a number.
int parse_number(const std::string& text, int base = 10);

std::string join_numbers(std::span<const int> numbers);
