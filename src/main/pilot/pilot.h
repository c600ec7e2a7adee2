// Who is playing, and the names of that pilot's files.
#pragma once

#include <string>
#include <string_view>

// The chosen pilot, empty while there is none. Unlike the local callsign, a demo never changes it.
const char* pilot_name();

// Makes `name`, cut to a callsign's length and in upper case, the chosen pilot and the local callsign.
void set_pilot_name(std::string_view name);

// "name.extension" in lower case, or "$" and its first seven characters when that would name a terminal.
std::string pilot_file_name(std::string_view name, std::string_view extension);
