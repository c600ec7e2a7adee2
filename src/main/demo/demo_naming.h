// The prompt that gives a finished recording its name.
#pragma once

#include <string>
#include <string_view>

// Renames the recording, or deletes it if the user backs out. `trouble` is null, or tells why it was cut short.
void name_recorded_demo(const char* temporary_file, const char* trouble);

// The name to suggest after this one: its trailing number, counted up.
std::string next_demo_name(std::string_view name);
