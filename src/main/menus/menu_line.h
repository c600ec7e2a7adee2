// Text that came from a file or a peer, made fit to stand on one line of a menu or a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Every byte other than printable ASCII becomes a space: a newline would push the lines after it out of their place, a
// colour code would swallow the letter after it, and the fonts have no letters beyond. A text of more than `longest`
// characters is cut short, ending in "...". The text that it came from is left as it is.
std::string menu_line(std::string_view text, size_t longest = std::string_view::npos);
