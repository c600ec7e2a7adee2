// Picks a file of the working directory. Pilots and demos can also be deleted from the list.
#pragma once

#include <optional>
#include <string>

constexpr const char* PILOT_PATTERN = "*.plr";
constexpr const char* DEMO_PATTERN = "*.dem";

// The chosen name, cut to 13 characters. Pilots come without their extension, and the first entry of their list is
// TXT_CREATE_NEW.
std::optional<std::string> newmenu_get_filename(const char* title, const char* pattern, bool allow_abort);

// The same from a plain list box.
std::optional<std::string> newmenu_filelist(const char* title, const char* pattern);
