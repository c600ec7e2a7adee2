/*
 * Opens menus and message boxes in a running game, feeds them keys, buttons or pointer events, and
 * compares result, item values and screen. The menu works in place on items that belong to the
 * test, so they must outlive the open box. open sets result to STILL_OPEN first, which lets a test
 * tell a waiting menu from a finished one. A box that closes by itself has set result by the time
 * open returns.
 */
#include "main/menus/menu.h"

#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/menus/message_box.h"
#include "main/pilot/config.h"
#include "platform/mouse.h"
#include "support/front_end.h"
#include "support/process.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

constexpr int STILL_OPEN = 1000;

struct MenuTest : testing::Test {
    void open(std::span<menu_item> items, int start = 0, MenuPoll poll = {}) {
        result = STILL_OPEN;
        game.call([=, this] { result = newmenu_do1(nullptr, "Test", items, poll, start); });
    }

    int result = STILL_OPEN;
    GameInMenu game;
};

class MenuAtSize : public testing::TestWithParam<const char*> {};

TEST_P(MenuAtSize, EveryKindOfItemWorksAndTheGameIsLeftAsItWas) {
    GameInMenu game({GetParam()});
    game.start_new_game();

    char name[9] = "old", slot[13] = "first  ";
    std::array items{menu_text("Some text"),
                     menu_input(name),
                     menu_check("Check", false),
                     menu_radio("One", 1, false),
                     menu_radio("Two", 1, false),
                     menu_number("Number", 5, -3, 12),
                     menu_slider("Slider", 5, 2, 8),
                     menu_input_menu(slot),
                     menu_entry("Done")};
    int result = STILL_OPEN;
    game.call([&] {
        const auto before = screen_pixels();
        const fix time = GameTime;
        result = newmenu_do("Title", "Subtitle", items);
        EXPECT_TRUE(screen_pixels() == before);
        EXPECT_EQ(GameTime, time);
    });
    game.type_text("New");
    // From the name field: Space sets Check, T jumps to Two, Page Down takes Number from 5 to its
    // lower end -3 and Right to -2. Page Up takes Slider to 8 and minus to 7. Enter then edits the
    // slot without its trailing spaces, so Backspace turns first into firs.
    game.type_keys({KEY_DOWN, KEY_SPACE, KEY_T, KEY_SPACE, KEY_TAB, KEY_PAGE_DOWN, KEY_RIGHT, KEY_S, KEY_PAGE_UP,
                    KEY_MINUS, KEY_DOWN, KEY_ENTER, KEY_BACKSPACE});
    game.screenshot(std::string("menu") + GetParam());
    EXPECT_STREQ(slot, "firs");
    game.type_keys({KEY_DOWN, KEY_ENTER});

    EXPECT_EQ(result, 8);
    EXPECT_STREQ(name, "New");
    EXPECT_STREQ(slot, "first  ") << "moving away cancels the edit";
    const std::vector values{items[2].value, items[3].value, items[4].value, items[5].value, items[6].value};
    EXPECT_EQ(values, (std::vector{1, 0, 1, -2, 7}));
    game.run_frames(1);
    EXPECT_LT(FrameTime, FIX_ONE / 10) << "the time under the menu does not count";
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuAtSize, testing::Values("-320x100", "-320x200", "-640x480"));

TEST_F(MenuTest, StartsAndWrapsPastTexts) {
    struct Case {
        int start, key, chosen;
    };
    std::array items{menu_text(), menu_entry("a"), menu_entry("  b"), menu_entry("7"), menu_text()};
    // Start 9 lies outside the items and leads to the first entry. Up from 1 skips both texts and
    // lands on 3. B finds the entry behind its leading spaces, and the keypad 7 counts as the
    // digit.
    for (const auto [start, key, chosen] :
         {Case{0, 0, 1}, Case{9, 0, 1}, Case{1, KEY_UP, 3}, Case{3, KEY_DOWN, 1}, Case{MENU_NO_ITEM, 0, MENU_LEFT},
          Case{MENU_NO_ITEM, KEY_UP, 3}, Case{MENU_NO_ITEM, KEY_DOWN, 1}, Case{3, KEY_B, 2}, Case{1, KEY_PAD7, 3}}) {
        open(items, start);
        // F1 stands in for no key, since it moves nothing.
        game.type_keys({key ? key : KEY_F1, KEY_ENTER});
        EXPECT_EQ(result, chosen) << "from " << start << " with key " << key;
    }

    open(items, 1);
    game.tap({BUTTON_SELECT, BUTTON_B});
    EXPECT_EQ(result, 1) << "Select comes as Alt+Tab, which moves nothing";

    // With a text alone there is nothing to step to, yet the moves end and Enter returns its
    // index.
    open(std::span(items).first(1));
    game.type_keys({KEY_UP, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(result, 0);
    open({});
    EXPECT_EQ(result, MENU_LEFT);
}

TEST_F(MenuTest, InputsTakeOnlyAllowedCharactersAndNeverTheChoosingKey) {
    char text[5] = "keep";
    std::array items{menu_input(text)};
    open(items);
    game.tap(BUTTON_VOLUME_UP);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(text, "keep");
    open(items);
    game.tap(BUTTON_START);
    EXPECT_EQ(result, MENU_LEFT);
    EXPECT_STREQ(text, "keep") << "Start only goes back";

    const AllowedChars limit(FILE_NAME_CHARS);
    open(items);
    // Of the slash and the space one is dropped and one becomes an underscore. The b is the fourth
    // character, so c and d find no room before the terminator.
    game.type_text("a/ 9bcd");
    game.type(KEY_ENTER);
    EXPECT_STREQ(text, "a_9b");
}

TEST_F(MenuTest, AnEmptySlotIsClearedForEditingAndComesBackOnEsc) {
    std::string slot = txt(TXT_EMPTY);
    // The size includes the string's terminator. The menu writes through the pointer and
    // slot.size() stays as it was, so a shorter text is compared through c_str().
    std::array items{menu_input_menu({slot.data(), slot.size() + 1})};
    open(items);
    game.type_keys({KEY_X, KEY_EQUAL});
    EXPECT_STREQ(slot.c_str(), "");
    game.type_keys({KEY_X, KEY_ESC});
    EXPECT_EQ(slot, txt(TXT_EMPTY));
    EXPECT_EQ(result, STILL_OPEN);
    game.tap(BUTTON_B);
    EXPECT_EQ(result, STILL_OPEN) << "one press only starts the edit";
    game.tap({BUTTON_Y, BUTTON_UP_RIGHT, BUTTON_START});
    EXPECT_EQ(slot, txt(TXT_EMPTY)) << "and one press of Start only ends it";
    EXPECT_EQ(result, STILL_OPEN);
    game.tap({BUTTON_B, BUTTON_Y, BUTTON_UP_RIGHT, BUTTON_B});
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(slot.c_str(), "y9");
}

TEST_F(MenuTest, RadioGroupsSettleAndAPollCanClose) {
    std::array items{menu_radio("a", 0, false), menu_radio("b", 0, true), menu_radio("c", 0, true),
                     menu_radio("d", 1, false), menu_radio("e", 1, false)};
    open(
        items, 0, +[](std::span<menu_item>, int& key, int) { key = -7; });
    EXPECT_EQ(result, -7);
    // Of the two set buttons in group 0 the first stays set, and group 1, with none set, gets its
    // first.
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].value, i == 1 || i == 3) << i;
}

TEST_F(MenuTest, AMessageTooLargeForTheScreenIsCutAndLeavesNoTrace) {
    std::string text(400, 'W');
    for (int i = 0; i < 900; ++i)
        text += "\n%s";
    const auto before = screen_pixels();
    // The text is passed as the argument of a %s, so the %s inside it are not expanded in their
    // turn.
    game.call([&] { result = nm_messagebox(text.c_str(), {"One", "Two"}, "%s", text.c_str()); });
    game.tap({BUTTON_DOWN, BUTTON_B});
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_F(MenuTest, APointerDragsChoosesAndCloses) {
    const auto click = [&](int x, int y) {
        int old_x, old_y;
        mouse_get_pos(old_x, old_y);
        // The handler takes movements, so the target is sent as the way from the old position.
        mouse_motion_handler(
            {.type = 0, .which = 0, .state = 0, .x = 0, .y = 0, .xrel = Sint16(x - old_x), .yrel = Sint16(y - old_y)});
        // The wait after each event lets the menu see the press before the release.
        for (const Uint8 state : {SDL_PRESSED, SDL_RELEASED}) {
            mouse_button_handler({.type = 0, .which = 0, .button = SDL_BUTTON_LEFT, .state = state, .x = 0, .y = 0});
            game.wait(5);
        }
    };
    // Contents of 100 by 60 with margins of 15 make a box at (95, 75).
    std::array items{menu_slider("S", 1, 0, 4), menu_entry("Entry")};
    const auto open_box = [&] {
        game.call([&] { result = newmenu_do3(nullptr, nullptr, items, nullptr, 0, nullptr, 100, 60); });
    };
    open_box();
    // Column 98 of the 100 content columns is at the slider's right end, hence its top value 4.
    click(95 + 15 + 98, 75 + items[0].y + 4);
    EXPECT_EQ(items[0].value, 4);
    click(95 + 20, 75 + items[1].y + 4);
    EXPECT_EQ(result, 1);
    open_box();
    // 9 lies inside the margin of 15, in the corner that closes the box.
    click(95 + 9, 75 + 9);
    EXPECT_EQ(result, MENU_LEFT);
}

TEST_F(MenuTest, AnUnknownControlTypeIsFatal) {
    Config_control_type = 7;
    game.wait(10);
    EXPECT_TRUE(contains(game.fatal_error(), "Bad control type (Config_control_type):7"));
}

} // namespace
