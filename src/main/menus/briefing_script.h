// The text of a briefing or an ending: numbered messages, made of characters to type and "$" commands.
//
//     $S n     ends a message and starts message n      $R n     spins robot n
//     $P       waits, then starts a new page            $N name  swings the bitmaps name#0 to name#14 to and fro
//     $C n     colour 1 to 7                            $O name  loops the bitmaps name#0 to name#10
//     $T n     tab stop, in pixels                      $B name  shows the picture name.bbm
//     $F       flashing cursor on or off                $$  $;   a dollar sign, a semicolon
//
// The rest of a command's line is ignored. A line that starts with ";" is a comment, and a backslash joins two lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reads the file, or else its encoded ".txb" form; fatal when there is neither.
std::string load_screen_text(const char* name);

// The text from the start of a message on. Message 0 is the start of the script.
std::optional<std::string_view> get_briefing_message(std::string_view script, int number);

struct ScriptStep {
    enum Kind : char {
        CHARACTER,
        TAB = '\t',
        NEW_LINE = '\n',
        STILL_PICTURE = 'B',
        COLOR = 'C',
        FLASHING_CURSOR = 'F',
        DOOR_ANIMATION = 'N',
        LOOP_ANIMATION = 'O',
        END_OF_PAGE = 'P',
        ROBOT = 'R',
        END_OF_MESSAGE = 'S', // also the end of the text
        TAB_STOP = 'T',
    };

    Kind kind;
    std::string_view text = {}; // the character, or the command's argument

    int number() const; // of the argument; 0 when it is none
};

class ScriptReader {
public:
    explicit ScriptReader(std::string_view message) : text_(message) {}
    ScriptStep next();
    std::string_view rest() const { return text_.substr(position_); }

private:
    std::string_view take_line();
    std::optional<ScriptStep> take_command();

    std::string_view text_;
    size_t position_ = 0;
};
