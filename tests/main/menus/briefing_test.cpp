/*
 * Tests briefings from the script text up to the finished screens. The script is read on its own
 * first, as messages, characters and commands; then whole briefings run in a game on the virtual
 * clock, where keys turn pages and pixels show what was typed or drawn. Scripts put in place by a
 * test replace the starter ones, so the pages are known exactly. The last tests read the starter
 * scripts themselves and check that they are complete and that their tables fit.
 */
#include "main/menus/briefing.h"

#include "datagen/format/bytes.h"
#include "datagen/format/texts.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/menus/briefing_script.h"
#include "main/render/game_fonts.h"
#include "support/front_end.h"
#include "support/process.h"
#include "support/test_screen.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

// Characters as they are, commands as <Xargument>.
std::string transcript(std::string_view message) {
    std::string text;
    for (ScriptReader reader(message);;) {
        const ScriptStep step = reader.next();
        if (step.kind == ScriptStep::END_OF_MESSAGE)
            return text;
        // The kind of a command has its letter as its value, so it can be printed as a character;
        // a new line and a tab show as themselves.
        text += step.kind == ScriptStep::CHARACTER ? std::string(step.text)
                                                   : '<' + (char(step.kind) + std::string(step.text)) + '>';
    }
}

// The rest of a command's line is dropped, and a message ends at the next $S. A semicolon starts a
// comment only at the start of a line, a backslash joins two lines, and a lone $ at the end is
// ignored.
TEST(BriefingScript, ReadsCommandsCommentsAndEscapes) {
    for (const auto& [script, expected] : {std::pair{"a$C 3 ignored\nb\n$S2\nc", "a<C3>b<\n>"},
                                           {"$$1$;$x;y\\z", "$1;;y\\z"},
                                           {"; note\none\\\n\ttwo", "one<\t>two"},
                                           {"$N  door left\n$P\n$B", "<Ndoor><P><B>"},
                                           {"cut$", "cut"}})
        EXPECT_EQ(transcript(script), expected);

    // Message 1 must not be found in "$S 12", nor in the escaped "$$S1", and message 2 must not
    // match the end of 12. Number 0 stands for the whole script.
    const char* script = "zero\n$S 12 title\ntwelve $$S1\n$S1\none";
    EXPECT_EQ(get_briefing_message(script, 0), script);
    EXPECT_EQ(get_briefing_message(script, 1), "one");
    EXPECT_EQ(get_briefing_message(script, 2), std::nullopt);
}

TEST(BriefingScript, FallsBackToTheEncodedFile) {
    EXPECT_EQ(fatal_error_of([] { load_screen_text("twelve_chars"); }),
              "Cannot open file twelve_chars or twelve_chars.txb");
    const auto encoded = datagen::encode_text(datagen::Bytes().text("$S1\nHello\n"));
    // Only the encoded file exists, so the plain name must lead to it, and its own name must
    // decode it as well.
    put_file("twelve_chars.txb", std::string(encoded.begin(), encoded.end()));
    EXPECT_EQ(load_screen_text("twelve_chars"), "$S1\nHello\n");
    EXPECT_EQ(load_screen_text("twelve_chars.txb"), "$S1\nHello\n");
}

// Secret levels have negative numbers and are found too; a level without a screen gives null.
TEST(Briefing, ALevelsThumbnailIsItsLastScreen) {
    EXPECT_STREQ(get_briefing_screen(6)->picture, "merc01.pcx");
    EXPECT_EQ(get_briefing_screen(-3)->message, 40);
    EXPECT_EQ(get_briefing_screen(28), nullptr);
}

class BriefingAtSize : public testing::TestWithParam<const char*> {};

TEST_P(BriefingAtSize, TypesShowsExhibitsAndTurnsPages) {
    // Level 2 shows message 6. The first page is empty, for a picture of the background. Later
    // pages mix valid commands with a colour, a robot and a picture that do not exist, an overlong
    // name and a line too wide for the screen, all of which the briefing must survive.
    put_file("briefing.tex", "$S6\n$P\n"
                             "$C3\n$C8\n$C0\n..........\n$P\n"
                             "$R 1\n$R 99\n$F\n$T40\n\tRobot\n$P\n"
                             "$N door\nDoor\n$P\n$O reactor\nLoop\n$P\n"
                             "$B ship\n$B missing\n$N " +
                                 std::string(300, 'x') + "\n" + std::string(90, 'W') + "\ncut off");
    GameInMenu game({GetParam()});
    game.call([] { do_briefing_screens(2); });
    const auto background = screen_pixels();

    const auto red_pixels = [] {
        return count_pixels(grd_curscreen->canvas.bitmap, gr_find_closest_color_current(63, 0, 0));
    };
    const int64_t start = virtual_milliseconds();
    const int red_before = red_pixels();
    game.type(KEY_X);
    for (int dots = 2; dots <= 10; ++dots) {
        // Each wait aims at a time counted from the start, so the length of the frames does not
        // add up. The check falls 20 ms after a dot is due; the tenth must be exact, since typing
        // has then ended.
        game.wait(int(start + 28 * dots + 20 - virtual_milliseconds()));
        EXPECT_NEAR(red_pixels() - red_before, dots, dots < 10 ? 1 : 0) << "a one-pixel dot every 28 ms";
    }

    for (const char* exhibit : {"robot", "door", "loop"}) {
        // The first key turns the page and Space types it out at once, so the change in the next
        // half second should come from the exhibit and not from typing.
        game.type_keys({KEY_X, KEY_SPACE});
        const auto earlier = screen_pixels();
        game.wait(500);
        game.screenshot(std::string("briefing-") + exhibit + GetParam());
        EXPECT_FALSE(screen_pixels() == earlier) << exhibit;
    }
    game.type_keys({KEY_X, KEY_ENTER});
    game.screenshot(std::string("briefing-picture") + GetParam());
    const auto pixels = screen_pixels();
    // The rows are stored from the top, so this is where the last quarter of the screen begins. It
    // must look as it did before the first exhibit, which shows that the robot's window was
    // cleared.
    const size_t lower_part = pixels.size() * 3 / 4; // where only the robot's window reached
    EXPECT_TRUE(std::equal(pixels.begin() + lower_part, pixels.end(), background.begin() + lower_part));

    EXPECT_FALSE(game.call_finished());
    game.type(KEY_X);
    EXPECT_TRUE(game.call_finished());
}

INSTANTIATE_TEST_SUITE_P(Briefing, BriefingAtSize, testing::Values("-320x200", "-640x480"));

// B drives two keys and Start two others; each press must still be one action: B turns one page and leaves the next
// to be typed at its pace, and Start leaves the briefing from any page.
TEST(Briefing, OnePressOfAButtonIsOneAction) {
    // The second page holds ten red dots to be counted: a page typed at its pace shows only a few
    // of them soon after the turn, a hurried one all ten.
    put_file("briefing.tex", "$S6\nfirst\n$P\n$C3\n..........\n$P\nthird\n$P\nlast");
    GameInMenu game({"-320x200"});
    game.call([] { do_briefing_screens(2); });
    const auto red_pixels = [] {
        return count_pixels(grd_curscreen->canvas.bitmap, gr_find_closest_color_current(63, 0, 0));
    };
    game.wait(1000);
    const int red_before = red_pixels();
    game.tap(BUTTON_B);
    // Time for about two dots at 28 ms each.
    game.wait(28 * 2);
    const int dots = red_pixels() - red_before;
    EXPECT_GT(dots, 0) << "B turned the page";
    EXPECT_LT(dots, 10) << "the same press also hurried the next page";
    EXPECT_FALSE(game.call_finished());
    game.tap(BUTTON_START);
    EXPECT_TRUE(game.wait_until([&] { return game.call_finished(); }, 1000)) << "Start leaves the briefing";
}

TEST(Briefing, APageTurnsByItselfAfterFiveMinutesAndMissingMessagesAreSkipped) {
    // The script has only message 2 and one without a number. If a missing message also waited for
    // its five minutes, the ending would not be over after 301 seconds.
    put_file("endreg.tex", "$S2\n$S\n");
    GameInMenu game({"-320x100"});
    Game_mode = GAME_MODE_MODEM;
    game.call(do_end_game);
    game.wait(299'000);
    EXPECT_FALSE(game.call_finished());
    EXPECT_TRUE(game.wait_until([&] { return game.call_finished(); }, 2000));
    // The end of the game adds its bit and keeps the kind of game.
    EXPECT_EQ(Game_mode, GAME_MODE_MODEM | GAME_MODE_GAME_OVER);
}

TEST(Briefing, TheSaveKeySavesAndBringsThePageBack) {
    GameInMenu game;
    Next_level_num = 22;
    game.call([] { do_briefing_screens(22); });
    // The page must be typed out before it is captured, or the later comparison would differ by
    // the text still to come.
    game.type(KEY_SPACE);
    const auto page = screen_pixels();
    const Palette palette = gr_current_pal;
    // Opens the save menu, takes the first slot, types a name and confirms it. The screen and the
    // palette must both return, and the briefing must go on.
    game.type_keys({KEY_F2 | KEY_ALTED, KEY_ENTER, KEY_X, KEY_ENTER});
    EXPECT_NE(file_contents("a.sg0"), "");
    EXPECT_TRUE(screen_pixels() == page && gr_current_pal == palette);
    EXPECT_FALSE(game.call_finished());
}

TEST(Briefing, TheStarterScriptsHaveEveryMessage) {
    for (const auto& [file, count] : {std::pair{"briefing.tex", 40}, {"endreg.tex", 3}}) {
        const std::string script = datagen::read_asset(file);
        for (int message = 1; message <= count; ++message)
            EXPECT_GT(transcript(get_briefing_message(script, message).value_or("")).size(), 50u) << message;
    }
}

// The starter briefings type their tables with a tab stop, in pixels. In every font that a briefing may be typed in,
// a blank at least must part the columns, and the right one must end inside the text area.
class StarterBriefingAt : public testing::TestWithParam<std::vector<std::string>> {};

// Each line is split at its tab into a left and a right text, which are measured when the line
// ends. Lines without a tab are not checked.
TEST_P(StarterBriefingAt, KeepsTheColumnsOfATableApartAndInsideTheTextArea) {
    constexpr int NARROWEST_TEXT_AREA = 257; // in 320x200 units: the screens that have a picture at their right
    GameInMenu game(GetParam());
    gr_set_curfont(Gamefonts[GFONT_SMALL]);
    const auto width = [](std::string_view text) { // as the typewriter advances, a character at a time
        int sum = 0;
        for (size_t i = 0; i < text.size(); ++i)
            sum += gr_get_string_size(text.substr(i, 1)).width;
        return sum;
    };
    // The width is scaled to the screen: at 640 across, 257 becomes 514 pixels.
    const int area_width = NARROWEST_TEXT_AREA * grd_curscreen->width / 320;
    const std::string script = datagen::read_asset("briefing.tex");
    int rows = 0;
    for (int message = 1; message <= 40; ++message) {
        // The tab stop holds for the lines that follow it within one message, so it is set back
        // here and not at each line.
        int tab_stop = 0;
        std::string left, right;
        bool tabbed = false;
        for (ScriptReader reader(get_briefing_message(script, message).value_or(""));;) {
            const ScriptStep step = reader.next();
            if (step.kind == ScriptStep::TAB_STOP)
                tab_stop = step.number();
            else if (step.kind == ScriptStep::TAB)
                tabbed = true;
            else if (step.kind == ScriptStep::CHARACTER)
                (tabbed ? right : left) += step.text;
            // Only the end of a line lets the measuring below go ahead; the last line may end with
            // the message instead of a new line.
            if (step.kind != ScriptStep::NEW_LINE && step.kind != ScriptStep::END_OF_MESSAGE)
                continue;
            if (tabbed) {
                ++rows;
                // The left text and one blank must end at or before the stop, where the right text
                // begins.
                EXPECT_LE(width(left) + width(" "), tab_stop) << left << " | " << right;
                EXPECT_LE(tab_stop + width(right), area_width) << left << " | " << right;
            }
            left.clear();
            right.clear();
            tabbed = false;
            if (step.kind == ScriptStep::END_OF_MESSAGE)
                break;
        }
    }
    // Without this count the test would also pass if no tabbed line were found at all.
    EXPECT_EQ(rows, 4 + 5 + 3) << "the rows of the table of buttons";
}

INSTANTIATE_TEST_SUITE_P(Briefing, StarterBriefingAt,
                         testing::Values(std::vector<std::string>{"-320x200"}, std::vector<std::string>{"-320x240"},
                                         std::vector<std::string>{"-640x480"},
                                         std::vector<std::string>{"-640x480", "-hiresfont"}));

} // namespace
