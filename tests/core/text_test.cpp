/*
 * Tests the handling of text: options from the command line and a settings file, comparison and
 * copying of strings, formats that come from data, and the hashtable. The option tests share Args,
 * which set_arguments builds anew on each call, and the settings file written by the first of
 * them.
 */
#include "core/args.h"
#include "core/cfile.h"
#include "core/format.h"
#include "core/hashtable.h"
#include "core/strings.h"
#include "support/input.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(Options, FollowTheCommandLineWithTwoWordsALine) {
    ASSERT_TRUE(replace_file("q3v.ini", "-MissionDir my missions\r\n-pps 5\n-solo\n"));
    set_arguments({"-PPS", "20", "Name"});
    // Only the first space of a line splits it, and the carriage return stays. A line without a
    // second word gives an empty one, and so does the end after the last newline, twice.
    EXPECT_EQ(Args, (Words{"korvane", "-pps", "20", "Name", "-MissionDir", "my missions\r", "-pps", "5", "-solo", "",
                           "", ""}));
    EXPECT_EQ(FindArg("-missiondir"), 4);
    // The command line stands before the file's words, so its 20 wins over 5.
    EXPECT_EQ(arg_number("-pps"), 20);
    EXPECT_EQ(arg_value("-absent"), nullptr);

    set_arguments({"-ini"});
    EXPECT_EQ(Args, (Words{"korvane", "-ini"}));
    EXPECT_EQ(arg_value("-ini"), nullptr);
    set_arguments({"-ini", "."}); // opens, but cannot be read
    EXPECT_EQ(FindArg("-solo"), 0);
    set_arguments(std::vector<const char*>(300, "word"));
    // The program's name, 300 words and the four words of the file's first two lines come before
    // it.
    EXPECT_EQ(FindArg("-solo"), 305);
}

TEST(Options, ResolutionsMustBeWholeWords) {
    set_arguments({"-menu800x600x2", "-menu800", "-menux600", "-men", "-menu0x9", "-MENU320X200", "-menu640x480"});
    int width = 0, height = 0;
    // The sixth is the first that is complete: the others have a tail, lack a number or the whole
    // name, or have no width.
    EXPECT_EQ(FindResArg("menu", width, height), 6);
    EXPECT_EQ(FindResArg("automap", width, height), 0);
    EXPECT_EQ(std::pair(width, height), std::pair(320, 200));
}

TEST(Strings, CompareWithoutCaseAndStayInTheirFields) {
    EXPECT_EQ(stricmp("abc", "ABC"), 0);
    EXPECT_EQ(stricmp("abc", "abcd"), 1);
    EXPECT_EQ(strnicmp("pil", "Pilot", 3), 0);
    EXPECT_EQ(strnicmp("pil", "Pilot", 5), 1);
    EXPECT_EQ(removeext("a.b.c"), "a.b");

    char field[6];
    copy_text(field, "abc");
    // Six bytes hold five letters and the terminator, so "fg" is dropped.
    append_text(field, "defg");
    EXPECT_STREQ(field, "abcde");
    EXPECT_EQ(field_text({}), ""); // what a reader gives for a text that is cut off
    for (auto [directory, expected] :
         {std::pair<std::string, const char*>{"", "./"}, {"c:", "c:./"}, {"a\\b", "a/b/"}}) {
        kv_slash(directory);
        EXPECT_EQ(directory, expected);
    }
}

TEST(Strings, AFormatFromAFileCannotMisreadItsArguments) {
    // A specifier is filled only if the next argument has its type; otherwise it stays as text and
    // the argument waits. In the second case %s meets 7 and stays, then %d takes it.
    const std::pair<const char*, const char*> cases[] = {{"%03d of %-4s!", "007 of ab  !"},
                                                         {"%s %n %d %d %s %s", "%s %n 7 %d ab %s"},
                                                         {"100%% %ld %*d %", "100% %ld %*d %"},
                                                         {"%99999999d", "%99999999d"}};
    for (const auto& [format, expected] : cases)
        EXPECT_STREQ(format_checked(format, {7, "ab"}).c_str(), expected);
    EXPECT_EQ(std::string(format_checked("%999d", {1}).c_str()).size(), 255u);
}

TEST(Hashtable, IgnoresCaseKeepsTheFirstValueAndFillsUp) {
    EXPECT_EQ(hashtable_getkey("ab"), 165u);
    hashtable table;
    hashtable_init(table, 1);
    // Arrays, not literals, because the table puts keys into lower case in place.
    char first[] = "A", again[] = "a", colliding[] = "c", absent[] = "E";
    hashtable_insert(table, first, 1);
    hashtable_insert(table, again, 2);
    hashtable_insert(table, colliding, 3);
    EXPECT_EQ(hashtable_search(table, again), 1);
    EXPECT_EQ(hashtable_search(table, colliding), 3);
    EXPECT_EQ(hashtable_search(table, absent), -1);
    EXPECT_STREQ(absent, "e");
    // Asked for one entry, the table has two slots, now taken by "a" and "c".
    EXPECT_EQ(fatal_error_of([&] { hashtable_insert(table, absent, 4); }), "Out of hash slots\n");
    EXPECT_EQ(fatal_error_of([&] { hashtable_init(table, 2049); }), "Hashtable has size of 0");
}

} // namespace
