/*
 * Collects the options in Args and looks them up there. InitArgs stores the command line first,
 * since the name of the option file is searched for in it, and then appends that file's words.
 * Lookups return the first match, so the command line wins over the file.
 */
#include "core/args.h"

#include "core/safe_file.h"
#include "core/strings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

std::vector<std::string> Args;

namespace {

int read_number(const char* text, char** end = nullptr) {
    return static_cast<int>(std::clamp<long long>(std::strtoll(text, end, 10), INT_MIN, INT_MAX));
}

// Every line gives two words, even if they are empty: the option and the rest of the line.
void read_option_file(const char* name) {
    // `name` may point into Args, whose words can move when it grows, so it must not be used after
    // the first push_back. A file that can't be opened adds nothing.
    const FileHandle file = open_file(name, "r");
    while (file && !std::feof(file.get()) && !std::ferror(file.get())) {
        std::string line = fsplitword(file.get(), '\n');
        Args.push_back(splitword(line, ' '));
        Args.push_back(line);
    }
}

} // namespace

void InitArgs(int argc, const char* const* argv) {
    Args.clear();
    for (const std::string_view word : std::span(argv, argc))
        Args.push_back(word.starts_with('-') ? lower_case(word) : std::string(word));

    // With -ini as the last word the name is null, and no option file is read.
    if (const char* name = FindArg("-ini") ? arg_value("-ini") : "q3v.ini")
        read_option_file(name);
    std::atexit(FreeArgs);
}

void FreeArgs() { Args.clear(); }

int FindArg(std::string_view name) {
    for (size_t i = 0; i < Args.size(); ++i)
        if (!stricmp(Args[i], name))
            return static_cast<int>(i);
    return 0;
}

const char* arg_value(std::string_view name) {
    const size_t index = FindArg(name);
    return index != 0 && index + 1 < Args.size() ? Args[index + 1].c_str() : nullptr;
}

std::optional<int> arg_number(std::string_view name) {
    const char* value = arg_value(name);
    return value ? std::optional(read_number(value)) : std::nullopt;
}

int FindResArg(std::string_view name, int& width, int& height) {
    for (size_t i = 0; i < Args.size(); ++i) {
        const char* word = Args[i].c_str();
        if (word[0] != '-' || strnicmp(word + 1, name, name.size()))
            continue;
        char* rest;
        // For "-menu640x480" this gives 640 and leaves `rest` at "x480"; the second number is 480
        // and must end the word. Thus "-menu640" is passed over.
        const int w = read_number(word + 1 + name.size(), &rest);
        if (w <= 0 || *rest != 'x')
            continue;
        const int h = read_number(rest + 1, &rest);
        if (h <= 0 || *rest != '\0')
            continue;
        width = w;
        height = h;
        return static_cast<int>(i);
    }
    return 0;
}
