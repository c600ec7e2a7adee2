// Fatal errors, warnings and the message printed at exit. Main thread only. Messages are cut to 255 characters.
#pragma once

// Registers the exit handler that prints the exit message. Called first, so that the handler runs last.
[[gnu::format(printf, 1, 2)]] void error_init(const char* format = nullptr, ...);

// Prints the message and ends the program with status 1; it is printed again once the screen has closed.
[[noreturn, gnu::format(printf, 1, 2)]] void Error(const char* format, ...);
void _Assert(int value, const char* expression, const char* file, int line);

// Replaces the last thing that Error does, which is to exit. The function must not return.
void set_error_exit(void (*leave)(const char* message));

[[gnu::format(printf, 1, 2)]] void set_exit_message(const char* format, ...);
void print_exit_message();

using WarningHandler = void (*)(const char* text);

[[gnu::format(printf, 1, 2)]] void Warning(const char* format, ...);
void set_warn_func(WarningHandler handler); // null drops warnings
void clear_warn_func();                     // back to warn_printf
void warn_printf(const char* text);
