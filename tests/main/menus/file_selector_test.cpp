/*
 * Drives the file selector and the list box with keys and buttons and checks what they return,
 * what they delete and whether they restore the screen. The calls run inside the game: open
 * returns while the selector still waits for input, the test then sends keys, and chosen holds the
 * answer once the call has ended.
 */
#include "main/menus/file_selector.h"

#include "core/format.h"
#include "core/safe_file.h"
#include "main/data/text.h"
#include "main/menus/list_box.h"
#include "main/menus/menu.h"
#include "main/pilot/pilot.h"
#include "platform/keys.h"
#include "support/front_end.h"

#include <gtest/gtest.h>

namespace {

// No list here is long enough to return this, so it marks a call that has not returned.
constexpr int STILL_OPEN = 1000;

struct SelectorTest : testing::Test {
    void open(const char* pattern) {
        game.call([=, this] { chosen = newmenu_get_filename("Pick one", pattern, true); });
    }
    void delete_current() { game.type_keys({KEY_D | KEY_CTRLED, KEY_ENTER}); }

    // Declared before game and so destroyed after it, since a call inside the game writes here.
    std::optional<std::string> chosen;
    GameInMenu game; // has made the pilot "A"
};

TEST_F(SelectorTest, OpensOnTheCurrentPilotAndMovesByEveryKey) {
    for (int i = 10; i < 29; ++i)
        put_file(format_string("p%d.plr", i), "");
    set_pilot_name("p20");
    const auto before = screen_pixels();
    // The list reads new pilot, a, p10 to p28. From p20 a page is eight entries: up to p12, and
    // down to p28, the last. F1 moves nothing and so shows where the selector opens.
    for (const auto& [key, name] : {std::pair{+KEY_F1, "p20"},
                                    {KEY_PAD1, "p28"},
                                    {KEY_PAD9, "p12"},
                                    {KEY_A, "a"},
                                    {KEY_PAGE_DOWN, "p28"},
                                    {KEY_UP, "p19"},
                                    {KEY_HOME, txt(TXT_CREATE_NEW)}}) {
        open(PILOT_PATTERN);
        game.type(key);
        if (key == KEY_UP)
            game.screenshot("pilot-selector");
        game.type(KEY_EQUAL);
        EXPECT_EQ(chosen, name);
    }
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_F(SelectorTest, DeletingAPilotTakesOnlyThatPilotsFiles) {
    const auto doomed = {"abcdefghijklmnop.plr", "abcdefghijklmnop.sg0", "abcdefghijklmnop.sg9", "a.plr", "a.svt"};
    // Names that are just the start of the long pilot's, 8 or 13 characters of it, or that go on
    // after the a of the short one.
    const auto spared = {"abcdefgh.svt", "abcdefghijklm.sg0", "ab.sg1"};
    for (const auto& files : {doomed, spared})
        for (const char* file : files)
            put_file(file, "");

    open(PILOT_PATTERN);
    game.type(KEY_HOME);
    game.type(KEY_D | KEY_CTRLED); // the entry for a new pilot cannot be deleted
    game.type_keys({KEY_END, KEY_D | KEY_CTRLED, KEY_DOWN, KEY_ENTER});
    EXPECT_TRUE(file_exists("abcdefghijklmnop.plr")) << "the answer was no";
    // The first call deletes the long name and the second a, which the selection then falls on.
    // With no pilot left the selector returns the new-pilot entry by itself.
    delete_current();
    delete_current();

    EXPECT_EQ(chosen, txt(TXT_CREATE_NEW));
    for (const char* file : doomed)
        EXPECT_FALSE(file_exists(file)) << file;
    for (const char* file : spared)
        EXPECT_TRUE(file_exists(file)) << file;
}

TEST_F(SelectorTest, AnEmptyListIsReportedUnlessTheUserEmptiedIt) {
    put_file("only.dem", "");
    open(DEMO_PATTERN);
    delete_current();
    EXPECT_TRUE(game.call_finished());
    EXPECT_FALSE(chosen);

    // With no file from the start, a message waits for a key instead of the call ending at once.
    for (const char* pattern : {DEMO_PATTERN, "*.pfl"}) {
        open(pattern);
        EXPECT_FALSE(game.call_finished());
        game.screenshot(std::string("no-files-") + (pattern + 2));
        game.tap(BUTTON_B);
        EXPECT_FALSE(chosen);
    }
}

// What B leaves in the buffer would choose again in the main menu underneath.
TEST_F(SelectorTest, APressOfBChoosesOnceInTheSelectorAndInTheListBox) {
    put_file("b.plr", "");
    std::array items{"alpha", "beta"};
    int result = STILL_OPEN, left_over = STILL_OPEN;
    game.call([&] {
        chosen = newmenu_get_filename("Pick one", PILOT_PATTERN, true);
        left_over = key_peekkey();
    });
    game.tap(BUTTON_B);
    EXPECT_EQ(chosen, "a");
    EXPECT_EQ(left_over, 0);

    game.call([&] {
        result = newmenu_listbox1("List", items, true, 1, {});
        left_over = key_peekkey();
    });
    game.tap(BUTTON_B);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(left_over, 0);
}

TEST_F(SelectorTest, ListBoxShowsItselfAndObeysItsCallback) {
    std::array items{"alpha", "beta", "gamma", "delta"};
    const auto before = screen_pixels();
    int result = 0;
    const auto callback = [](int&, int& count, std::span<const char*>, int& key) {
        count -= key == KEY_DELETE || key == (KEY_DELETE | KEY_WITH_DELETE);
        key = key == KEY_F1 ? MENU_CLOSED : key;
        return true;
    };
    const auto open_list = [&] {
        game.call([&] { result = newmenu_listbox1("List", items, false, 3, callback); });
        EXPECT_FALSE(screen_pixels() == before);
    };
    open_list();
    // The list opens on item 3 and ignores Esc. Delete lowers count from 4 to 3 through the
    // callback, so the choice moves to 2, which Enter returns.
    game.type_keys({KEY_ESC, KEY_DELETE, KEY_ENTER});
    EXPECT_EQ(result, 2);
    open_list();
    game.type(KEY_F1);
    EXPECT_EQ(result, MENU_CLOSED);
    EXPECT_TRUE(screen_pixels() == before);
}

} // namespace
