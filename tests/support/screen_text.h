// Reading the screen.
#pragma once

#include <string_view>

// Whether every line of the text stands somewhere on the screen, in any of the game's fonts and any one colour.
bool screen_shows(std::string_view text);
