// Small text utilities: comparing without case, splitting, and the fixed-size text fields of records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

// 0 when equal without regard to case, else 1. There is no ordering: never sort with these.
int stricmp(std::string_view a, std::string_view b);
int strnicmp(std::string_view a, std::string_view b, size_t count);

void strlwr(char* text);
void strupr(char* text);
void strrev(char* text);
[[nodiscard]] std::string lower_case(std::string_view text);
[[nodiscard]] std::string upper_case(std::string_view text);

// Takes the text before the first delimiter off the front of `text`, and drops the delimiter.
std::string splitword(std::string& text, char delimiter);
// Reads up to the delimiter, the end of the stream or a read error; callers ask the stream which it was.
std::string fsplitword(std::FILE* stream, char delimiter);

// The text in a fixed-size field, which need not be terminated.
std::string_view field_text(std::span<const char> field);
// Stores as much as fits, terminated, and zeroes the rest of the field. The text may lie in the field itself.
void copy_text(std::span<char> field, std::string_view text);
void append_text(std::span<char> field, std::string_view text);

// The version tests by which multiplayer messages choose their receivers.
inline bool int32_greaterorequal(int32_t a, int32_t b) { return a >= b; }
inline bool int32_lessthan(int32_t a, int32_t b) { return a < b; }
