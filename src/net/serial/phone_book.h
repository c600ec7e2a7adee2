// The phone book: choosing the number to dial, and editing the entries.
#pragma once

#include <optional>
#include <string>

// The number of the chosen entry, which may be empty, or one typed by hand. Nothing when the player backs out.
std::optional<std::string> modem_dial_menu();
