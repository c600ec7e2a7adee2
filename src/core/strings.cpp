/*
 * Helpers that work byte by byte, either in place on terminated strings or on views. Comparison
 * and conversion go through the same two case functions, and the field functions build on each
 * other: appending is copying into what lies behind the present text.
 */
#include "core/strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// std::tolower is undefined for most negative values, which a signed char can hold, hence the
// unsigned step.
char to_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char to_upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string converted(std::string_view text, char (*convert)(char)) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), convert);
    return result;
}

} // namespace

int stricmp(std::string_view a, std::string_view b) {
    return !std::equal(a.begin(), a.end(), b.begin(), b.end(),
                       [](char x, char y) { return to_lower(x) == to_lower(y); });
}

int strnicmp(std::string_view a, std::string_view b, size_t count) {
    return stricmp(a.substr(0, count), b.substr(0, count));
}

void strlwr(char* text) { std::transform(text, text + std::strlen(text), text, to_lower); }
void strupr(char* text) { std::transform(text, text + std::strlen(text), text, to_upper); }
void strrev(char* text) { std::reverse(text, text + std::strlen(text)); }
std::string lower_case(std::string_view text) { return converted(text, to_lower); }
std::string upper_case(std::string_view text) { return converted(text, to_upper); }

std::string splitword(std::string& text, char delimiter) {
    std::string word = text.substr(0, text.find(delimiter));
    // Without a delimiter the word is the whole text, and erase stops at its end, leaving it
    // empty.
    text.erase(0, word.size() + 1);
    return word;
}

std::string fsplitword(std::FILE* stream, char delimiter) {
    std::string word;
    // An int keeps EOF distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(stream)) != EOF && static_cast<char>(c) != delimiter;)
        word += static_cast<char>(c);
    return word;
}

std::string_view field_text(std::span<const char> field) {
    const std::string_view whole(field.data(), field.size());
    return whole.substr(0, whole.find('\0'));
}

void copy_text(std::span<char> field, std::string_view text) {
    if (field.empty())
        return;
    const size_t length = std::min(text.size(), field.size() - 1);
    // The text may overlap the field, so it is moved, and before the rest is zeroed. At least one
    // zero always follows.
    std::char_traits<char>::move(field.data(), text.data(), length);
    std::memset(field.data() + length, 0, field.size() - length);
}

void append_text(std::span<char> field, std::string_view text) {
    // A full field without a terminator leaves an empty span, and nothing is added.
    copy_text(field.subspan(field_text(field).size()), text);
}
