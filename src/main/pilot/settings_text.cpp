/*
 * Splits a text file into lines and converts between comma-separated text and arrays of int;
 * parse_number is parse_numbers with room for one, so both stop and clamp alike.
 */
#include "main/pilot/settings_text.h"

#include "core/safe_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

std::optional<std::vector<std::string>> read_lines(const std::string& path) {
    const auto bytes = read_file(path);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string> lines;
    for (auto start = bytes->begin(); start != bytes->end();) {
        const auto end = std::find(start, bytes->end(), '\n');
        lines.emplace_back(start, end);
        // Steps over the line feed but not past the end, so a final line feed adds no empty line:
        // "a\n\nb\n" gives "a", "" and "b".
        start = end == bytes->end() ? end : end + 1;
    }
    return lines;
}

int parse_numbers(const std::string& text, std::span<int> numbers, int base) {
    int count = 0;
    for (const char* next = text.c_str(); count < int(numbers.size());) {
        char* end;
        const long long number = std::strtoll(next, &end, base);
        if (end == next)
            break;
        // Values beyond int are held at its limits: 3000000000 is stored as 2147483647.
        numbers[count++] = int(std::clamp<long long>(number, INT_MIN, INT_MAX));
        if (*end != ',')
            break;
        next = end + 1;
    }
    return count;
}

int parse_number(const std::string& text, int base) {
    int number = 0;
    parse_numbers(text, {&number, 1}, base);
    return number;
}

std::string join_numbers(std::span<const int> numbers) {
    std::string text;
    for (const int number : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(number);
    return text;
}
