/*
 * Makes a one-line copy of a text, with unprintable bytes blanked and the length limited.
 */
#include "main/menus/menu_line.h"

#include <algorithm>

namespace {

constexpr std::string_view CUT_MARK = "...";

bool is_printable(char c) { return c >= ' ' && c <= '~'; }

} // namespace

std::string menu_line(std::string_view text, size_t longest) {
    std::string line(text);
    for (char& c : line)
        c = is_printable(c) ? c : ' ';
    if (line.size() > longest) {
        // The mark counts towards the limit: a limit of 10 keeps 7 characters and three dots, a
        // limit of 2 keeps none and two dots.
        line.resize(longest - std::min(longest, CUT_MARK.size()));
        line += CUT_MARK.substr(0, longest - line.size());
    }
    return line;
}
