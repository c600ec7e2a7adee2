// Watching what the game prints and how it ends.
#pragma once

#include <functional>
#include <string>

// The message of the Error that `action` ends in, without its prefix; empty when it returns.
std::string fatal_error_of(const std::function<void()>& action);

struct ProcessResult {
    int status;         // -1 when a signal ended it
    std::string output; // standard output and standard error
};

// Runs `action` in a child process, which exits with status 0 if the action returns.
ProcessResult run_in_child(const std::function<void()>& action);

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }
