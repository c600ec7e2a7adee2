/*
 * Shows a menu of items and runs it until one is chosen or the menu is left. The newmenu_do
 * functions fill in defaults for one another and end in newmenu_do3_real, which stops sounds and
 * clock as needed, builds the view and hands over to MenuLoop. Each pass of the loop reads the
 * input, lets the caller's poll change it, acts on a key or else on the pointer, and redraws.
 * Moving, editing and clicking change the caller's items in place, so entered values are found
 * there afterwards; only the index or a negative result is returned.
 */
#include "main/menus/menu.h"

#include "core/error.h"
#include "core/scope_exit.h"
#include "graphics2d/screen.h"
#include "main/game/controls.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/menus/menu_items.h"
#include "main/menus/menu_view.h"
#include "main/multi/multi_game.h"
#include "main/pilot/config.h"
#include "main/render/game_fonts.h"
#include "platform/keys.h"
#include "sound/effects.h"

#include <algorithm>
#include <optional>

namespace {

// The console's diagonals arrive as keypad digits; as plain digits they can be typed.
int keypad_as_digit(int key) {
    constexpr std::pair<int, int> KEYPAD[] = {{KEY_PAD0, KEY_0}, {KEY_PAD1, KEY_1},           {KEY_PAD2, KEY_2},
                                              {KEY_PAD3, KEY_3}, {KEY_PAD4, KEY_4},           {KEY_PAD5, KEY_5},
                                              {KEY_PAD6, KEY_6}, {KEY_PAD7, KEY_7},           {KEY_PAD8, KEY_8},
                                              {KEY_PAD9, KEY_9}, {KEY_PAD_PERIOD, KEY_PERIOD}};
    // Compares the whole key, so a keypad key with Shift or Ctrl passes unchanged.
    for (const auto& [keypad, plain] : KEYPAD) {
        if (key == keypad)
            return plain;
    }
    return key;
}

// Whether a joystick button has chosen the current item since the last pass.
bool check_button_press() {
    if (!is_control_type(Config_control_type))
        Error("Bad control type (Config_control_type):%i", Config_control_type);
    // The joystick is asked only when it is the chosen control.
    return is_stick_control(Config_control_type) && joystick_button_chose();
}

// Holds the current item and, once set, the result that ends run. The items must not be empty,
// since the constructor clamps to count() - 1 and then reads an item.
class MenuLoop {
public:
    MenuLoop(std::span<menu_item> items, MenuView& view, int start_item)
        : items_(items), view_(view),
          all_text_(std::ranges::all_of(items, [](const menu_item& item) { return item.type == MENU_ITEM_TEXT; })) {
        if (start_item == MENU_NO_ITEM)
            return;
        // A menu of texts alone keeps item 0 as current, though run does not highlight it, so that
        // Enter still has an index to return. Otherwise a start on a text moves on to the next
        // item that is not one.
        current_ = all_text_ ? 0 : std::clamp(start_item, 0, count() - 1);
        if (items_[current_].type == MENU_ITEM_TEXT)
            step(1);
    }

    int run(MenuPoll poll, bool game_runs) {
        while (!result_) {
            pointer_.read();
            int key = keypad_as_digit(key_inkey_press());
            // The poll comes before the key is used: it can set 0 to swallow it, or a value below
            // MENU_LEFT to close the menu with that result.
            if (poll) {
                raster_canvas window = view_.window(); // the items' positions are within it
                const CanvasScope in_menu(&window);
                poll(items_, key, current_);
            }
            // Comes after the poll and overrides its key, so the network game can close the menu
            // whatever was pressed.
            if (game_runs && multi_menu_poll() == -1)
                key = MENU_CLOSED;

            // The pointer is looked at only in a pass without a key or button. A result set here
            // still gets a last redraw before the loop ends.
            if (key < MENU_LEFT)
                result_ = key;
            else if (check_button_press())
                result_ = current_;
            else if (key > 0)
                handle_key(key);
            else
                handle_pointer();

            view_.refresh(all_text_ ? MENU_NO_ITEM : current_);
            gr_update();
            fade_in_if_dark();
        }
        return *result_;
    }

private:
    int count() const { return int(items_.size()); }
    menu_item* current_item() { return current_ == MENU_NO_ITEM ? nullptr : &items_[current_]; }

    void handle_key(int key) {
        menu_item* item = current_item();
        switch (key) {
        // The first Escape only gives up the editing; a second one leaves the menu.
        case KEY_ESC:
            if (item && is_being_edited(*item))
                cancel_editing(*item);
            else
                result_ = MENU_LEFT;
            return;
        case KEY_ENTER:
        case KEY_PAD_ENTER:
        case KEY_EQUAL:
            // Not typed as well: the key that closes a box would end the saved game's name in "=".
            choose_current();
            if (item)
                adjust_value(*item, key);
            return;
        case KEY_UP:
        case KEY_PAD8:
        case KEY_TAB | KEY_SHIFTED: return step(-1);
        case KEY_DOWN:
        case KEY_PAD2:
        case KEY_TAB: return step(1);
        case KEY_PRINT_SCREEN: return save_screen_shot(false);
        default:
            if (item)
                handle_item_key(*item, key);
        }
    }

    void handle_item_key(menu_item& item, int key) {
        // Tested before typing, which would otherwise receive these key combinations. An item that
        // takes typing gets the remaining keys, so letters do not jump while text is entered;
        // elsewhere a key that finds no item by its letter goes to adjust_value.
        if (item.type == MENU_ITEM_INPUT && (key == (KEY_INSERT | KEY_SHIFTED) || key == (KEY_V | KEY_CTRLED)))
            paste_clipboard(item);
        else if (takes_typing(item))
            type_key(item, key);
        else if (key == KEY_SPACE && (item.type == MENU_ITEM_CHECK || item.type == MENU_ITEM_RADIO))
            switch_item(items_, current_);
        else if (!is_input(item) && !jump_to_letter(key_to_ascii(key)))
            adjust_value(item, key);
    }

    // Pressing makes an entry current and releasing over it chooses it, so a press can be taken
    // back by moving off before release. A slider follows the pointer for as long as it is held.
    void handle_pointer() {
        menu_item* item = current_item();
        if (pointer_.pressed)
            click();
        else if (pointer_.held && item && item->type == MENU_ITEM_SLIDER)
            view_.drag_slider(*item, pointer_);
        else if (pointer_.released && view_.is_over_close_box(pointer_))
            result_ = MENU_LEFT;
        else if (pointer_.released && item && item->type == MENU_ITEM_ENTRY && pointer_.over(view_.area_of(*item)))
            result_ = current_;
    }

    void click() {
        for (int i = 0; i < count(); ++i) {
            if (items_[i].type != MENU_ITEM_TEXT && pointer_.over(view_.area_of(items_[i]))) {
                move_to(i);
                // After move_to, which may cancel the editing of the item left behind.
                switch_item(items_, i);
                return;
            }
        }
    }

    // The first Enter on an item of type MENU_ITEM_INPUT_MENU opens it for editing, the second
    // returns it.
    void choose_current() {
        menu_item* item = current_item();
        if (item && item->type == MENU_ITEM_INPUT_MENU && !is_being_edited(*item))
            start_editing(*item);
        else
            result_ = current_;
    }

    // To the next item in that direction that is not a text, wrapping round.
    void step(int direction) {
        // With no current item, going up starts from 0, so that the first step lands on the last
        // item.
        int index = current_ == MENU_NO_ITEM && direction < 0 ? 0 : current_;
        for (int tries = all_text_ ? 0 : count(); tries > 0; --tries) {
            // Adding count() keeps the remainder from going negative: up from 0 among 5 items
            // gives (0 - 1 + 5) % 5 = 4. The bounded tries end the search after one round.
            index = (index + direction + count()) % count();
            if (items_[index].type != MENU_ITEM_TEXT)
                return move_to(index);
        }
    }

    bool jump_to_letter(uint8_t letter) {
        // Starts behind the current item and tries it last of none: from 4 among 6 items the order
        // is 5, 0, 1, 2, 3. Repeating a letter thus walks through the items that answer to it.
        for (int offset = 1; letter != NO_ASCII && offset < count(); ++offset) {
            const int index = (current_ + offset) % count();
            if (answers_to_letter(items_[index], letter)) {
                move_to(index);
                return true;
            }
        }
        return false;
    }

    void move_to(int index) {
        // Staying on the same item must not cancel its editing or mark its text as untouched
        // again.
        if (index == current_)
            return;
        if (menu_item* old = current_item()) {
            if (is_being_edited(*old))
                cancel_editing(*old);
            old->redraw = true;
        }
        current_ = index;
        if (items_[index].type == MENU_ITEM_INPUT)
            items_[index].value = MENU_TEXT_UNTOUCHED;
        items_[index].redraw = true;
    }

    std::span<menu_item> items_;
    MenuView& view_;
    const bool all_text_;
    int current_ = MENU_NO_ITEM;
    Pointer pointer_;
    std::optional<int> result_;
};

int newmenu_do3_real(const MenuLook& look, std::span<menu_item> items, MenuPoll poll, int start_item) {
    // MenuLoop needs at least one item.
    if (items.empty())
        return MENU_LEFT;

    // Kept for the whole menu, because a poll may change Function_mode, as the main menu's does
    // when it starts a demo. Asking again at the end could resume sounds that were not paused
    // here.
    const bool in_game = Function_mode == FUNCTION_MODE_GAME;
    if (in_game)
        digi_pause_all();
    const ScopeExit resume_sounds([in_game] {
        if (in_game)
            digi_resume_all();
    });
    const bool game_runs = game_runs_behind_menus();
    // The clock stops unless the game goes on behind the menu; in that case the loop also calls
    // multi_menu_poll.
    const TimeStopped clock(!game_runs);

    const CanvasScope on_screen(nullptr);
    MenuView view(look, items);
    settle_radio_groups(items);
    const ModalInput input;
    gr_update();

    // What was typed before the menu came up was meant for the screen under it.
    game_flush_inputs();
    const int result = MenuLoop(items, view, start_item).run(poll, game_runs);
    // Keeps the input that closed the menu from acting on the screen that follows.
    game_flush_inputs();
    return result;
}

} // namespace

int newmenu_do(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll) {
    return newmenu_do1(title, subtitle, items, poll, 0);
}

int newmenu_do1(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll, int start_item) {
    return newmenu_do2(title, subtitle, items, poll, start_item, nullptr);
}

int newmenu_do2(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll, int start_item,
                const char* background) {
    return newmenu_do3(title, subtitle, items, poll, start_item, background, MENU_NATURAL_SIZE, MENU_NATURAL_SIZE);
}

int newmenu_do3(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll, int start_item,
                const char* background, int width, int height) {
    // Comes before the view is built, so that the menu is laid out for the menu's own screen mode.
    set_screen_mode(SCREEN_MODE_MENU);
    return newmenu_do3_real({title, subtitle, background, width, height, GFONT_BIG, GFONT_MEDIUM_3, GFONT_MEDIUM_1},
                            items, poll, start_item);
}

int newmenu_do_fixedfont(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll,
                         int start_item, const char* background, int width, int height) {
    set_screen_mode(SCREEN_MODE_MENU);
    // Differs from newmenu_do3 only in using GFONT_SMALL for all three fonts.
    return newmenu_do3_real({title, subtitle, background, width, height, GFONT_SMALL, GFONT_SMALL, GFONT_SMALL}, items,
                            poll, start_item);
}
