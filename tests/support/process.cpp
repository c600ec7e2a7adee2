/*
 * Catches how an action ends as plain values: a fatal error is thrown as an exception in this
 * process, while an exit or a crash is observed from outside, through a forked child and a pipe.
 */
#include "support/process.h"

#include "core/error.h"
#include "core/scope_exit.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

std::string fatal_error_of(const std::function<void()>& action) {
    struct Fatal {
        std::string message;
    };
    set_error_exit([](const char* message) { throw Fatal{message}; });
    const ScopeExit restore([] { set_error_exit(nullptr); });
    try {
        action();
    } catch (const Fatal& fatal) {
        return fatal.message.substr(std::string_view("\nError: ").size());
    }
    return "";
}

ProcessResult run_in_child(const std::function<void()>& action) {
    int ends[2];
    if (pipe(ends) != 0)
        std::abort();
    // Text still buffered at the fork would exist twice, and the child would print its copy into
    // the pipe.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        action();
        std::exit(0);
    }
    // An open writing end here would keep read from ever reporting the end.
    close(ends[1]);

    std::string output;
    char chunk[4096];
    for (ssize_t count; (count = read(ends[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, count);
    close(ends[0]);

    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
