/*
 * Tests the tables of bindings and the screens that edit them. The first tests look at the tables
 * directly: the links between boxes are worked out anew from the layout, and values are turned
 * into names. The others open the menus, type keys as a player would and then look at the bindings
 * in memory, in the files written and on the screen.
 */
#include "main/menus/bindings.h"

#include "main/game/controls.h"
#include "main/menus/binding_screen.h"
#include "main/menus/binding_view.h"
#include "main/menus/controls_menu.h"
#include "main/menus/options_menu.h"
#include "main/pilot/player_file.h"
#include "support/front_end.h"
#include "support/input.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

// Walks the layout a position at a time until it meets another value box.
int scan(std::span<const kc_item> items, const kc_item& from, bool by_columns, int direction) {
    constexpr int AREA = 320 * 200;
    const auto position = [&](const kc_item& i) {
        // The place of a value box is its label's left edge plus the label's width. Counting by
        // columns runs down a column and then on to the next, which gives the up and down links;
        // counting by rows gives left and right.
        return by_columns ? (i.x + i.label_w) * 200 + i.y : i.y * 320 + i.x + i.label_w;
    };
    std::vector<int> grid(AREA, -1);
    for (const kc_item& item : items)
        grid[position(item)] = item.id;
    int at = position(from);
    do
        at = (at + direction + AREA) % AREA;
    while (grid[at] < 0);
    return grid[at];
}

TEST(Bindings, ArrowsLeadToTheNextBoxInTheirDirection) {
    const auto links = [](const kc_item& i) { return std::array<int, 4>{i.up, i.down, i.left, i.right}; };
    // One set of links is written out by hand, so that a mistake in scan() cannot hide behind the
    // comparison below.
    EXPECT_EQ(links(kc_keyboard[0]), (std::array{43, 2, 23, 1}));
    for (const auto table : std::initializer_list<std::span<kc_item>>{kc_keyboard, kc_joystick, kc_mouse, kc_q3v})
        for (const kc_item& i : table)
            EXPECT_EQ(links(i), (std::array{scan(table, i, true, -1), scan(table, i, true, 1),
                                            scan(table, i, false, -1), scan(table, i, false, 1)}));
}

// Names count from one, so button 3 is M4 and axis 0 is AXIS 1. Values past the last button, axis
// or choice give an empty name instead of reading beyond a table.
TEST(Bindings, ValuesWithoutANameShowAsUnbound) {
    struct Case {
        BindingType type;
        uint8_t value;
        const char* name;
    };
    for (const auto [type, value, name] :
         {Case{BT_MOUSE_BUTTON, 3, "M4"}, Case{BT_MOUSE_BUTTON, 16, ""}, Case{BT_MOUSE_AXIS, 3, ""},
          Case{BT_INVERT, 2, ""}, Case{BT_JOY_AXIS, 0, "AXIS 1"}, Case{BT_JOY_BUTTON, 255, ""}}) {
        kc_item item{};
        item.type = type;
        item.value = value;
        EXPECT_STREQ(binding_name(item).c_str(), name);
    }
}

TEST(Bindings, ARebindingTakesTheKeyFromItsOldControlAndIsStored) {
    GameInMenu game;
    game.call(do_options_menu);
    game.type_keys({KEY_DOWN, KEY_ENTER});
    game.screenshot("controls");
    game.type_keys({KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_ENTER});
    press_key(KEY_F5);
    game.wait(200);
    game.screenshot("bindings-capture");
    game.type(KEY_ESC);
    // Neither F5 nor Escape may become the binding while the box waits for a key.
    EXPECT_EQ(kc_keyboard[KC_KEY_FIRE_PRIMARY].value, KEY_R);

    // B opens the box, and the Y button acts as the key Y. That key belonged to the accelerator,
    // which must end up unbound.
    game.tap({BUTTON_B, BUTTON_Y});
    game.type_keys({KEY_ESC, KEY_ESC, KEY_ESC});
    const std::string keys = file_contents("a.plr").substr(1910, 50);
    EXPECT_EQ(keys[KC_KEY_FIRE_PRIMARY], KEY_Y);
    EXPECT_EQ(uint8_t(keys[KC_KEY_ACCELERATE]), KC_UNBOUND);

    // With the defaults back in memory, only the stored file can make Y fire.
    kc_reset_settings(); // starting a game reads the file again
    kc_set_controls();
    game.start_new_game();
    game.press(BUTTON_Y);
    game.run_frames(2);
    EXPECT_TRUE(Controls.fire_primary_held);
}

TEST(Bindings, TheCombinedTypeEditsTheJoystickAndThenTheMouse) {
    GameInMenu game;
    // A filler that differs from the default, so the 1 expected for the secondary fire shows that
    // the mouse's bindings were really reset.
    kconfig_settings[CONTROL_MOUSE].fill(2);
    game.call(joydefs_config);
    game.type_keys({KEY_UP, KEY_SPACE, KEY_DOWN, KEY_ENTER});
    game.screenshot("bindings-joystick");
    // The box before the first is the throttle's inversion, and the one before that its axis.
    game.type_keys({KEY_LEFT, KEY_ENTER, KEY_LEFT, KEY_SPACE, KEY_F12, KEY_ESC, KEY_R | KEY_CTRLED});
    game.screenshot("bindings-mouse");
    game.type_keys({KEY_ESC, KEY_ESC});

    EXPECT_EQ(Config_control_type, CONTROL_JOYSTICK_AND_MOUSE);
    EXPECT_EQ(kconfig_settings[CONTROL_JOYSTICK][KC_AXIS_THROTTLE], 16);
    // An axis is followed by its inversion in the table.
    EXPECT_EQ(kconfig_settings[CONTROL_JOYSTICK][KC_AXIS_THROTTLE + 1], 1);
    EXPECT_EQ(kconfig_settings[CONTROL_MOUSE][KC_BUTTON_FIRE_SECONDARY], 1);
    // The row written for item 0 carries the links 43, 2, 23 and 1 that the first test expects.
    EXPECT_TRUE(contains(file_contents("kconfig.cod"), "\t{  0, 15, 49, 71, 26, 43,  2, 23,  1,\"Nose down\", BT_KEY"));
}

class BindingsAtSize : public testing::TestWithParam<const char*> {};

TEST_P(BindingsAtSize, TheScreenFitsAndIsPutBack) {
    GameInMenu game({GetParam(), "-hiresfont"});
    const auto before = screen_pixels();
    for (const BindingScreen screen : {BINDINGS_KEYBOARD, BINDINGS_WEAPON_KEYS}) {
        game.call([screen] { kconfig(screen, "TWO\nLINES"); });
        // Up wraps from the first box to another part of the layout. Escape only ends the wait for
        // a key here; the one after the screenshot closes the screen.
        game.type_keys({KEY_UP, KEY_ENTER, KEY_ESC});
        game.screenshot("bindings-" + std::to_string(screen) + GetParam());
        game.type(KEY_ESC);
        EXPECT_TRUE(screen_pixels() == before);
    }
}

INSTANTIATE_TEST_SUITE_P(Bindings, BindingsAtSize, testing::Values("-320x100", "-640x480"));

} // namespace
