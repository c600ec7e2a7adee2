// The program's options: the words of the command line followed by those of the option file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Word 0 is the program's name.
extern std::vector<std::string> Args;

void InitArgs(int argc, const char* const* argv);
void FreeArgs();

// The index of the first word equal to `name` without regard to case, or 0.
int FindArg(std::string_view name);

// The word after an option. Null when the option is absent or is the last word.
const char* arg_value(std::string_view name);
// That word read as a decimal number, 0 when it is none.
std::optional<int> arg_number(std::string_view name);

// The index of the first word such as "-menu640x480" (for the name "menu"), or 0, which leaves the size alone.
int FindResArg(std::string_view name, int& width, int& height);
