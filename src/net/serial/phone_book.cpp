/*
 * Lets the player pick a number from the phone book, type one, or edit the book. The dial menu and
 * the edit menu are the same list with different actions below it, and each comes back until a
 * choice or cancelling ends it. Edits go straight into Serial_settings, and are kept by saving or
 * undone by loading the settings again.
 */
#include "net/serial/phone_book.h"

#include "core/format.h"
#include "main/data/text.h"
#include "main/menus/menu.h"
#include "net/serial/settings.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t SHOWN_DIGITS = 15;

// Behind the entries of the book.
constexpr int ITEM_DIAL_BY_HAND = PHONE_BOOK_SIZE;
constexpr int ITEM_EDIT = PHONE_BOOK_SIZE + 1;
// Shares its index with ITEM_DIAL_BY_HAND, as the two belong to different menus.
constexpr int ITEM_SAVE = PHONE_BOOK_SIZE;

// Kept between calls, so the number typed last is offered again.
char number_typed_by_hand[sizeof PhoneBookEntry::phone_num];

void add_phone_number(std::string& line, std::string_view number) {
    line += number.substr(0, SHOWN_DIGITS);
    if (number.size() >= SHOWN_DIGITS)
        line += "...";
}

int show_phone_book(TextId subtitle, std::initializer_list<TextId> actions, int start_item) {
    std::vector<std::string> lines;
    for (int slot = 1; const PhoneBookEntry& entry : Serial_settings.phone_book) {
        lines.push_back(format_string("%d. %s \t", slot++, entry.phone_name));
        add_phone_number(lines.back(), entry.phone_num);
    }
    lines.back() += '\n';

    // The items are made once all lines are finished, since growing the vector or a line could
    // move the text they are given.
    std::vector<menu_item> items;
    for (const std::string& line : lines)
        items.push_back(menu_entry(line.c_str()));
    for (const TextId action : actions)
        items.push_back(menu_entry(txt(action)));
    return newmenu_do1(nullptr, txt(subtitle), items, {}, start_item);
}

// Enter takes over what is typed and moves on: from the name to the number, and from there to "accept".
void edit_entry(PhoneBookEntry& entry) {
    enum { NAME = 1, NEXT_FIELD = 2, ACCEPT = 4 };
    PhoneBookEntry typed = entry;
    for (int start = NAME;;) {
        std::array items{menu_text(txt(TXT_NAME)), menu_input(typed.phone_name), menu_text(txt(TXT_PHONE_NUMBER)),
                         menu_input(typed.phone_num), menu_entry(txt(TXT_ACCEPT))};
        const int choice = newmenu_do1(nullptr, txt(TXT_EDIT_PHONE_ENTRY), items, {}, start);
        // Cancelling drops just what was typed since the last Enter.
        if (choice >= 0)
            entry = typed;
        if (choice < 0 || choice == ACCEPT)
            return;
        // From the name at 1 this moves to the number at 3; from there the limit gives 4 instead
        // of 5.
        start = std::min<int>(choice + NEXT_FIELD, ACCEPT);
    }
}

void modem_edit_phonebook() {
    for (int start = 0;; start = ITEM_SAVE) {
        const int choice = show_phone_book(TXT_CHOOSE_ENTRY_TO_EDIT, {TXT_SAVE_PHONE_BOOK}, start);
        if (choice < 0)
            return com_load_settings(); // drops the edits
        if (choice == ITEM_SAVE)
            return com_save_settings();
        edit_entry(Serial_settings.phone_book[choice]);
    }
}

bool ask_for_number() {
    std::array items{menu_input(number_typed_by_hand)};
    return newmenu_do(nullptr, txt(TXT_ENTER_NUMBER), items) >= 0;
}

} // namespace

std::optional<std::string> modem_dial_menu() {
    for (;;) {
        const int choice = show_phone_book(TXT_CHOOSE_NUMBER, {TXT_DIAL_BY_HAND, TXT_EDIT_PHONE_BOOK}, 0);
        if (choice < 0)
            return std::nullopt;
        // The slot may be empty; choose_number checks for that.
        if (choice < PHONE_BOOK_SIZE)
            return Serial_settings.phone_book[choice].phone_num;
        // Editing, like a cancelled entry by hand, leads back to the book, which is then built
        // afresh.
        if (choice == ITEM_EDIT)
            modem_edit_phonebook();
        else if (choice == ITEM_DIAL_BY_HAND && ask_for_number())
            return number_typed_by_hand;
    }
}
