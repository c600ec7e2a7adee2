/*
 * Checks that menu_line turns a text into one printable line no longer than its limit.
 */
#include "main/menus/menu_line.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuLine, ShowsEveryByteButPrintableTextAsASpaceAndCutsWhatIsTooLong) {
    struct Case {
        std::string_view text;
        size_t longest;
        std::string_view shown;
    };
    // Eight places leave 8 - 3 = 5 characters before the dots, and two places hold nothing but
    // dots. The octal escapes end after three digits, so the letters behind them stay letters.
    for (const auto& [text, longest, shown] : {
             Case{"plain text ~!", 20, "plain text ~!"},
             Case{"\n\n\nthree", 20, "   three"},
             Case{"a\001b\004c\177\377\200", 20, "a b c   "},
             Case{"", 0, ""},
             Case{"abcdefgh", 8, "abcdefgh"},
             Case{"abcdefghi", 8, "abcde..."},
             Case{"a\nbcdefghi", 8, "a bcd..."},
             Case{"abcdefghi", 2, ".."},
         }) {
        EXPECT_EQ(menu_line(text, longest), shown) << text;
    }
    EXPECT_EQ(menu_line(std::string(300, 'x')), std::string(300, 'x')) << "no limit";
}

} // namespace
