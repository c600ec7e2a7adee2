/*
 * Builds menu items and applies keys, pasted text and clicks to them. The functions change only
 * the item's fields and its text buffer, and set `redraw` so that the view paints the item later.
 * An input's `value` is its edit position, and MENU_TEXT_UNTOUCHED there means that the next
 * accepted character replaces the whole text. Input-menus also rely on `saved_text`, which the
 * view fills when the menu opens, before any editing can start.
 */
#include "main/menus/menu_items.h"

#include "core/strings.h"
#include "main/data/text.h"
#include "platform/keys.h"
#include "platform/startup.h"

#include <algorithm>
#include <cctype>
#include <cstring>

const char* Newmenu_allowed_chars = nullptr;

namespace {

// Counts characters taken from the clipboard, including those that the filter then refuses.
constexpr size_t MAX_PASTED_CHARS = 36;
constexpr int LARGE_STEP = 10;

menu_item make_input(MenuItemType type, std::span<char> buffer) {
    // `text` and `buffer` point at the same memory, so whatever is typed shows up when the item is
    // drawn from `text`. The buffer needs at least one character, since the last one is kept for
    // the terminator.
    return {.type = type, .text_len = int(buffer.size()) - 1, .text = buffer.data(), .buffer = buffer.data()};
}

void strip_end_whitespace(char* text) {
    for (size_t end = std::strlen(text); end > 0 && std::isspace(uint8_t(text[end - 1])); --end)
        text[end - 1] = '\0';
}

void delete_last_char(menu_item& input) {
    // An untouched text is shortened, not replaced: "abc" gets position 3, then 2, and becomes
    // "ab". On an empty text the position stays 0.
    if (input.value == MENU_TEXT_UNTOUCHED)
        input.value = int(std::strlen(input.buffer));
    input.value = std::max(input.value - 1, 0);
    input.buffer[input.value] = '\0';
    input.redraw = true;
}

// The first character typed replaces an untouched text.
void append_char(menu_item& input, char c) {
    if (input.value >= input.text_len)
        return;
    input.value = std::max(input.value, 0);
    // Where spaces are refused they turn into underscores, which must pass the filter themselves:
    // under FILE_NAME_CHARS "my game" is entered as "my_game".
    if (c == ' ' && !char_allowed(c))
        c = '_';
    if (!char_allowed(c))
        return;
    input.buffer[input.value++] = c;
    input.buffer[input.value] = '\0';
    input.redraw = true;
}

// Returns 0 for a key that steps nothing. Both the shifted and the plain form of the minus and
// equal keys count, so plus works with or without Shift.
int value_step(int key) {
    switch (key) {
    case KEY_LEFT:
    case KEY_MINUS:
    case KEY_MINUS | KEY_SHIFTED:
    case KEY_PAD_MINUS:
    case KEY_PAD4: return -1;
    case KEY_RIGHT:
    case KEY_EQUAL:
    case KEY_EQUAL | KEY_SHIFTED:
    case KEY_PAD_PLUS:
    case KEY_PAD6: return 1;
    case KEY_PAGE_DOWN:
    case KEY_BACKSPACE:
    case KEY_PAD3: return -LARGE_STEP;
    case KEY_PAGE_UP:
    case KEY_SPACE:
    case KEY_PAD9: return LARGE_STEP;
    default: return 0;
    }
}

void turn_radio_on(std::span<menu_item> items, menu_item& radio) {
    for (menu_item& item : items) {
        // Only the radio being turned on and those that were on are touched; the others keep their
        // value and need no redrawing.
        if (item.type == MENU_ITEM_RADIO && item.group == radio.group && (item.value || &item == &radio)) {
            item.value = &item == &radio;
            item.redraw = true;
        }
    }
}

} // namespace

menu_item menu_entry(const char* label) { return {.type = MENU_ITEM_ENTRY, .text = label}; }
menu_item menu_text(const char* text) { return {.type = MENU_ITEM_TEXT, .text = text}; }
menu_item menu_check(const char* label, bool on) { return {.type = MENU_ITEM_CHECK, .value = on, .text = label}; }
menu_item menu_input(std::span<char> buffer) { return make_input(MENU_ITEM_INPUT, buffer); }
menu_item menu_input_menu(std::span<char> buffer) { return make_input(MENU_ITEM_INPUT_MENU, buffer); }

menu_item menu_radio(const char* label, int group, bool on) {
    return {.type = MENU_ITEM_RADIO, .value = on, .group = group, .text = label};
}

menu_item menu_number(const char* label, int value, int min_value, int max_value) {
    return {.type = MENU_ITEM_NUMBER, .value = value, .min_value = min_value, .max_value = max_value, .text = label};
}

menu_item menu_slider(const char* label, int value, int min_value, int max_value) {
    return {.type = MENU_ITEM_SLIDER, .value = value, .min_value = min_value, .max_value = max_value, .text = label};
}

bool char_allowed(char c) {
    if (!Newmenu_allowed_chars)
        return true;
    // Each step reads one pair, so "__" admits just the underscore, and a last character without a
    // partner is ignored.
    for (const char* range = Newmenu_allowed_chars; range[0] && range[1]; range += 2) {
        if (c >= range[0] && c <= range[1])
            return true;
    }
    return false;
}

void start_editing(menu_item& item) {
    item.group = 1;
    item.redraw = true;
    // The comparison uses the text the menu opened with, and only as many characters as the
    // placeholder has. A slot that began as empty is therefore edited from nothing, without the
    // placeholder having to be deleted first.
    const std::string_view empty_slot = txt(TXT_EMPTY);
    if (strnicmp(item.saved_text, empty_slot, empty_slot.size()) == 0) {
        item.buffer[0] = '\0';
        item.value = MENU_TEXT_UNTOUCHED;
    } else {
        // Padding at the end would otherwise have to be deleted before Backspace reached a visible
        // character.
        strip_end_whitespace(item.buffer);
    }
}

void cancel_editing(menu_item& item) {
    item.group = 0;
    item.value = MENU_TEXT_UNTOUCHED;
    item.redraw = true;
    // The capacity leaves out the terminator, so one is added to give the full size of the buffer.
    copy_text({item.buffer, size_t(item.text_len) + 1}, item.saved_text);
}

void type_key(menu_item& input, int key) {
    // Tested before the conversion to a character, because the left arrow and keypad 4 delete here
    // as Backspace does.
    if (key == KEY_BACKSPACE || key == KEY_LEFT || key == KEY_PAD4)
        delete_last_char(input);
    else if (const uint8_t ascii = key_to_ascii(key); ascii != NO_ASCII)
        append_char(input, char(ascii));
}

void paste_clipboard(menu_item& input) {
    if (const char* text = getClipboardText()) {
        // Pasting goes through the same path as typing: the filter and the capacity apply, and the
        // first accepted character replaces an untouched text.
        for (const char c : std::string_view(text).substr(0, MAX_PASTED_CHARS))
            append_char(input, c);
    }
}

void adjust_value(menu_item& item, int key) {
    const int step = value_step(key);
    if (step != 0 && (item.type == MENU_ITEM_NUMBER || item.type == MENU_ITEM_SLIDER)) {
        // With a maximum of 100, Page Up at 95 leaves 105 here until MenuView::draw_item makes it
        // 100.
        item.value += step; // brought into range when it is drawn
        item.redraw = true;
    }
}

void switch_item(std::span<menu_item> items, int index) {
    menu_item& item = items[index];
    // Choosing a radio that is already on leaves it on; only a checkbox can be switched off by
    // choosing it again.
    if (item.type == MENU_ITEM_RADIO) {
        turn_radio_on(items, item);
    } else if (item.type == MENU_ITEM_CHECK) {
        item.value = !item.value;
        item.redraw = true;
    }
}

void settle_radio_groups(std::span<menu_item> items) {
    for (menu_item& radio : items) {
        if (radio.type != MENU_ITEM_RADIO)
            continue;
        // The search starts from the top for each radio, so later members of a group find the same
        // winner again. Values 0, 1, 1 become 0, 1, 0, and 0, 0, 0 become 1, 0, 0.
        const auto first_on = std::ranges::find_if(items, [&](const menu_item& item) {
            return item.type == MENU_ITEM_RADIO && item.group == radio.group && item.value;
        });
        turn_radio_on(items, first_on != items.end() ? *first_on : radio);
    }
}

bool answers_to_letter(const menu_item& item, int letter) {
    // Input-menus are left out even while they are not being edited, since their text is the
    // user's and not a label.
    if (item.type == MENU_ITEM_TEXT || is_input(item))
        return false;
    // Leading spaces are skipped, so an indented label still answers to its first letter. A blank
    // label yields the terminator, which matches no letter.
    const char first = item.text[std::strspn(item.text, " ")];
    return std::toupper(uint8_t(first)) == std::toupper(letter);
}
