/*
 * Loads the game's texts and serves them through Text_string. The whole file stays in one string;
 * load_text cuts it into lines in place, decodes them if need be, replaces their escapes and
 * points an entry at each. The entries are therefore good only as long as that string is neither
 * changed nor freed.
 */
#include "main/data/text.h"

#include "core/args.h"
#include "core/cfile.h"
#include "core/error.h"
#include "main/data/text_cipher.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The game words this entry itself, whatever the file says.
constexpr int JOYSTICK_NAMES_ENTRY = 145;
constexpr const char* JOYSTICK_NAMES = "Sidewinder &\nThrustmaster FCS &\nWingman Extreme";

struct TextFile {
    const char* name;
    bool encoded;
    std::vector<uint8_t> bytes;
};

std::string text; // the whole file; the entries point into it

constexpr std::array<const char*, N_TEXT_STRINGS> empty_texts() {
    std::array<const char*, N_TEXT_STRINGS> texts{};
    texts.fill("");
    return texts;
}

TextFile read_text_file() {
    const char* named = arg_value("-text");
    const char* plain_name = named ? named : "korvane.tex";
    if (auto bytes = cfload(plain_name)) {
        // Lines are split at line feeds alone, so a carriage return would stay at the end of an
        // entry.
        std::erase(*bytes, '\r');
        return {plain_name, false, std::move(*bytes)};
    }
    if (auto bytes = cfload("korvane.txb"))
        return {"korvane.txb", true, std::move(*bytes)};
    Error("Cannot open file KORVANE.TEX or KORVANE.TXB");
}

void replace_escapes(char* line, int line_number, const char* file_name) {
    char* out = line;
    for (const char* in = line; *in; ++in) {
        if (*in != '\\') {
            *out++ = *in;
            continue;
        }
        // Two characters become one, so the output never overtakes the input in the same buffer. A
        // backslash at the end of a line meets the NUL here and is an error, which keeps the loop
        // from running past it.
        switch (*++in) {
        case 'n': *out++ = '\n'; break;
        case 't': *out++ = '\t'; break;
        case '\\': *out++ = '\\'; break;
        default:
            Error("Unsupported key sequence <\\%c> on line %d of file <%s>", *in ? *in : ' ', line_number, file_name);
        }
    }
    *out = '\0';
}

} // namespace

constinit std::array<const char*, N_TEXT_STRINGS> Text_string = empty_texts();

void load_text() {
    const TextFile file = read_text_file();
    free_text();
    text.assign(file.bytes.begin(), file.bytes.end());
    std::atexit(free_text);

    size_t start = 0;
    for (int i = 0; i < N_TEXT_STRINGS; ++i) {
        const size_t end = text.find('\n', start);
        // The last text needs its line feed too. Lines after the last entry are ignored.
        if (end == text.npos)
            Error("Not enough strings in text file - expecting %d, found %d", N_TEXT_STRINGS, i);
        char* const line = &text[start];
        text[end] = '\0';
        // Decoding comes before the escapes, whose backslashes cannot be recognised until then.
        if (file.encoded)
            std::transform(line, &text[end], line, decode_text_byte);
        replace_escapes(line, i + 1, file.name);
        Text_string[i] = line;
        start = end + 1;
    }
    Text_string[JOYSTICK_NAMES_ENTRY] = JOYSTICK_NAMES;
}

void free_text() {
    // The entries are turned away from the string before it is released.
    Text_string = empty_texts();
    text = std::string();
}
