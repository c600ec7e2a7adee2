/*
 * Wraps vsnprintf for results held in a fixed line, a string or a caller's field. For formats that
 * are not the program's own, it cuts the format into plain runs and single conversions, and hands
 * a conversion to vsnprintf only once its kind matches the next argument. The pieces are joined in
 * one line.
 */
#include "core/format.h"

#include "core/strings.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr size_t MAX_DIGITS = 3; // of a width or a precision
constexpr size_t MAX_FLAGS = 4;

// The conversion at the start of `text`: the percent sign, its modifiers and one more character, if there is one.
std::string_view leading_conversion(const char* text) {
    // For "%05d" the flag 0, the width 5 and the letter d make a length of 4. A format that ends
    // early adds no last character, so the terminator is never taken for a conversion letter.
    size_t length = 1;
    const auto accept = [&](const char* characters, size_t most) {
        length += std::min(std::strspn(text + length, characters), most);
    };
    accept("-+ 0", MAX_FLAGS);
    accept("0123456789", MAX_DIGITS);
    accept(".", 1);
    accept("0123456789", MAX_DIGITS);
    return {text, length + (text[length] != '\0')};
}

// A null text counts as the number 0, so %d takes it and %s does not.
bool takes(std::string_view conversion, const FormatArgument& argument) {
    return std::strchr(argument.text ? "s" : "diuxc", conversion.back()) != nullptr;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral" // takes() has matched the conversion with the argument
TextLine convert(std::string_view conversion, const FormatArgument& argument) {
    // Holds the longest conversion: 1 + 4 + 3 + 1 + 3 + 1 = 13 characters and the terminator. The
    // copy is needed because the view does not end where the conversion does.
    char format[16];
    copy_text(format, conversion);
    return argument.text ? format_line(format, argument.text) : format_line(format, argument.number);
}
#pragma GCC diagnostic pop

} // namespace

TextLine format_line(const char* format, ...) {
    TextLine line;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line.chars, sizeof line.chars, format, arguments);
    va_end(arguments);
    return line;
}

std::string format_string(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(length > 0 ? length : 0, '\0');
    // The measuring pass used up the arguments, so they are started again. A failed measurement
    // leaves an empty string.
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

void format_into(std::span<char> field, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(field.data(), field.size(), format, arguments);
    va_end(arguments);
}

TextLine format_checked(const char* format, std::initializer_list<FormatArgument> arguments) {
    TextLine line{};
    const FormatArgument* next = arguments.begin();
    while (*format) {
        const bool plain = *format != '%';
        const auto piece = plain ? std::string_view(format, std::strcspn(format, "%")) : leading_conversion(format);
        format += piece.size();
        if (piece == "%%")
            append_text(line.chars, "%");
        else if (!plain && next != arguments.end() && takes(piece, *next))
            append_text(line.chars, convert(piece, *next++).c_str());
        else
            append_text(line.chars, piece);
    }
    return line;
}
