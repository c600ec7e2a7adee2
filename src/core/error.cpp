/*
 * Formats messages into two fixed buffers, one for the text shown at exit and one for warnings. A
 * fatal error overwrites the exit text, prints it and leaves through a replaceable function or
 * std::exit. Warnings go to a replaceable handler and leave the exit text alone.
 */
#include "core/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MESSAGE_SIZE = 256;
using Message = char[MESSAGE_SIZE];

Message exit_message;
Message warn_message;
WarningHandler warn_func = warn_printf;
bool err_initialized;
void (*error_exit)(const char* message);

// Returns the length that the whole text would have, or a negative number when it cannot be built.
[[gnu::format(printf, 3, 0)]] int build(Message& message, const char* prefix, const char* format, va_list arguments) {
    Message text; // an argument may be the old message
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    // What the prefix leaves free, so the text is cut and not the prefix: "\nError: " takes 8
    // characters, which leaves 247 of 255. The returned length does not count the prefix.
    const int room = MESSAGE_SIZE - 1 - std::snprintf(nullptr, 0, "%s", prefix);
    std::snprintf(message, sizeof message, "%s%.*s", prefix, room, length < 0 ? "" : text);
    return length;
}

bool fits(int length) { return length >= 0 && length <= MESSAGE_SIZE; }

} // namespace

void error_init(const char* format, ...) {
    // Handler and flag are set before the message is built, so that Error can already rely on them
    // if it is too long.
    std::atexit(print_exit_message);
    err_initialized = true;
    if (!format)
        return;
    va_list arguments;
    va_start(arguments, format);
    const int length = build(exit_message, "", format, arguments);
    va_end(arguments);
    if (!fits(length))
        Error("Message too long in error_init (len=%d, max=%d)", length, MESSAGE_SIZE);
}

void Error(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    build(exit_message, "\nError: ", format, arguments);
    va_end(arguments);

    print_exit_message();
    if (error_exit)
        error_exit(exit_message);
    // Without error_init no exit handler will repeat the message, so the second printing happens
    // here.
    if (!err_initialized)
        print_exit_message();
    std::exit(1);
}

void _Assert(int value, const char* expression, const char* file, int line) {
    if (!value)
        Error("Assertion failed: %s, file %s, line %d", expression, file, line);
}

void set_error_exit(void (*leave)(const char*)) { error_exit = leave; }

void set_exit_message(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = build(exit_message, "", format, arguments);
    va_end(arguments);
    if (!fits(length))
        Error("Message too long in set_exit_message (len=%d, max=%d)", length, MESSAGE_SIZE);
}

void print_exit_message() {
    // The text is kept after printing, which lets the exit handler show it again. An empty one
    // prints nothing.
    if (exit_message[0])
        std::puts(exit_message);
}

void Warning(const char* format, ...) {
    if (!warn_func)
        return;
    va_list arguments;
    va_start(arguments, format);
    build(warn_message, "Warning: ", format, arguments);
    va_end(arguments);
    // The handler gets the shared buffer, which the next warning overwrites, so it must copy any
    // text it wants to keep.
    warn_func(warn_message);
}

void set_warn_func(WarningHandler handler) { warn_func = handler; }
void clear_warn_func() { warn_func = warn_printf; }
void warn_printf(const char* text) { std::puts(text); }
