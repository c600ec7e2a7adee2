// Bounded text formatting, and the one safe way to use a text from the game's data as a format.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

// A line of text that needs no allocation. What does not fit is cut.
struct TextLine {
    char chars[256];
    const char* c_str() const { return chars; }
};

// For the program's own formats.
[[gnu::format(printf, 1, 2)]] TextLine format_line(const char* format, ...);
[[gnu::format(printf, 1, 2)]] std::string format_string(const char* format, ...); // of any length
[[gnu::format(printf, 2, 3)]] void format_into(std::span<char> field, const char* format, ...);

struct FormatArgument {
    FormatArgument(int value) : number(value) {}
    FormatArgument(const char* value) : text(value) {}
    int number = 0;
    const char* text = nullptr;
};

// For formats that come from a file: format_checked(txt(...), {count}). A conversion (%d, %i, %u, %x, %c or %s, with
// flags, width and precision) takes the next argument if that is of its kind; anything else is copied as it stands.
TextLine format_checked(const char* format, std::initializer_list<FormatArgument> arguments);
