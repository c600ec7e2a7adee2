/*
 * Loads a screen's text and cuts it into steps. ScriptReader::next() drops comments and joined
 * line ends, hands commands to take_command() and returns one step at a time;
 * get_briefing_message() runs the same reader to find where a message starts. Steps and messages
 * are views into the script, so its string must outlive them.
 */
#include "main/menus/briefing_script.h"

#include "core/cfile.h"
#include "core/error.h"
#include "core/strings.h"
#include "main/data/text_cipher.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view COMMANDS = "BCFNOPRST";
constexpr std::string_view BLANKS = " \t";
constexpr int LARGEST_NUMBER = 99999;

std::string_view first_word(std::string_view line) {
    line.remove_prefix(std::min(line.find_first_not_of(BLANKS), line.size()));
    return line.substr(0, line.find_first_of(BLANKS));
}

} // namespace

std::string load_screen_text(const char* name) {
    auto bytes = cfload(name);
    const std::string encoded_name = removeext(name) + ".txb";
    const bool encoded = !bytes || stricmp(name, encoded_name) == 0; // a mission may name the encoded file itself
    if (!bytes) {
        bytes = cfload(encoded_name);
        if (!bytes)
            Error("Cannot open file %s or %s", name, encoded_name.c_str());
    }

    std::string text;
    for (const char stored : *bytes) {
        const char c = encoded && stored != '\n' ? decode_text_byte(stored) : stored;
        if (c == '\0')
            break;
        if (c != '\r')
            text += c;
    }
    return text;
}

std::optional<std::string_view> get_briefing_message(std::string_view script, int number) {
    for (ScriptReader reader(script); !reader.rest().empty();) {
        if (number == 0)
            return script;
        const ScriptStep step = reader.next();
        if (step.kind == ScriptStep::END_OF_MESSAGE && step.number() == number)
            return reader.rest();
    }
    return std::nullopt;
}

int ScriptStep::number() const {
    int value = 0;
    // Capping after each digit keeps a long number from overflowing: the largest sum is 99999 * 10
    // + 9.
    for (size_t i = 0; i < text.size() && std::isdigit(uint8_t(text[i])); ++i)
        value = std::min(value * 10 + (text[i] - '0'), LARGEST_NUMBER);
    return value;
}

ScriptStep ScriptReader::next() {
    while (position_ < text_.size()) {
        const bool starts_line = position_ == 0 || text_[position_ - 1] == '\n';
        const std::string_view character = text_.substr(position_++, 1);
        if (character == "$") {
            // An unknown command yields nothing: the "$" and the character after it are dropped
            // and reading goes on.
            if (const auto command = take_command())
                return *command;
        } else if ((character == ";" && starts_line) || (character == "\\" && rest().starts_with('\n'))) {
            take_line();
        } else if (character == "\n" || character == "\t") {
            return {ScriptStep::Kind(character[0])};
        } else {
            return {ScriptStep::CHARACTER, character};
        }
    }
    return {ScriptStep::END_OF_MESSAGE};
}

std::string_view ScriptReader::take_line() {
    const std::string_view line = rest().substr(0, rest().find('\n'));
    // The last line may have no newline to step over, and rest() would throw if position_ passed
    // the end.
    position_ = std::min(position_ + line.size() + 1, text_.size());
    return line;
}

std::optional<ScriptStep> ScriptReader::take_command() {
    const std::string_view code = rest().substr(0, 1);
    position_ += code.size();
    if (code == "$" || code == ";")
        return ScriptStep{ScriptStep::CHARACTER, code};
    // An empty code, from a "$" at the very end, needs its own test, because find() locates an
    // empty string at 0.
    if (code.empty() || COMMANDS.find(code) == COMMANDS.npos)
        return std::nullopt;
    // The newline goes with the line, so a command adds no line break: "$C 2 x", a newline and
    // "Hi" give a colour step with "2", then the character H.
    return ScriptStep{ScriptStep::Kind(code[0]), first_word(take_line())};
}
