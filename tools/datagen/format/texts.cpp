/*
 * Turns numbered lines into a table where a line's position is its entry number, and scrambles
 * text byte by byte into the other form.
 */
#include "datagen/format/texts.h"

#include "main/data/text_cipher.h"

#include <array>
#include <charconv>

namespace datagen {
namespace {

constexpr int TEXT_COUNT = 621;

} // namespace

Bytes write_text_table(std::string_view numbered_lines) {
    std::array<std::string_view, TEXT_COUNT> texts;
    while (!numbered_lines.empty()) {
        const std::string_view line = numbered_lines.substr(0, numbered_lines.find('\n'));
        numbered_lines.remove_prefix(std::min(line.size() + 1, numbered_lines.size()));
        if (line.empty() || line.front() == '#')
            continue;

        const std::string_view digits = line.substr(0, line.find(' '));
        unsigned number = 0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || number >= TEXT_COUNT)
            fail("not an entry of the text table: " + std::string(line));
        // The later of two lines with one number wins. A bare "12" gives an empty text rather than
        // a position past the end.
        texts[number] = line.substr(std::min(digits.size() + 1, line.size()));
    }

    Bytes out;
    for (std::string_view text : texts)
        out.text(text).u8('\n');
    return out;
}

Bytes encode_text(const Bytes& plain) {
    Bytes out;
    // The cast matters: ^ widens to int, while std::rotr turns within the width of an unsigned
    // type. Newlines stay as they are, so lines can still be told apart.
    for (uint8_t byte : plain)
        out.u8(byte == '\n' ? byte : std::rotr(static_cast<uint8_t>(std::rotr(byte, 1) ^ TEXT_CIPHER_KEY), 1));
    return out;
}

} // namespace datagen
