/*
 * Turns a formatted text and a list of answers into a menu, with the text as subtitle and one
 * entry for each answer. The variants differ in whether a poll function runs and in which heading
 * fonts are used. Text and entries live in the calling function until the menu returns.
 */
#include "main/menus/message_box.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr size_t MESSAGE_SIZE = 2176; // a longer text is cut
using Message = std::array<char, MESSAGE_SIZE>;

[[gnu::format(printf, 1, 0)]] Message format_message(const char* format, va_list arguments) {
    Message message;
    // vsnprintf ends the text with a terminator even when it has to cut it.
    std::vsnprintf(message.data(), message.size(), format, arguments);
    return message;
}

std::vector<menu_item> entries_for(MessageChoices choices) {
    std::vector<menu_item> items;
    // The entries keep the pointers and not copies, so the labels must stay valid while the menu
    // runs.
    for (const char* choice : choices)
        items.push_back(menu_entry(choice));
    return items;
}

} // namespace

int nm_messagebox(const char* title, MessageChoices choices, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const Message message = format_message(format, arguments);
    va_end(arguments);
    auto items = entries_for(choices);
    // The menu borrows the message through a pointer, which is why it is a local here and not a
    // temporary inside a helper.
    return newmenu_do(title, message.data(), items);
}

int nm_messagebox1(const char* title, MenuPoll poll, MessageChoices choices, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const Message message = format_message(format, arguments);
    va_end(arguments);
    auto items = entries_for(choices);
    // The poll function sees the answers as its items, in the order they were given.
    return newmenu_do(title, message.data(), items, poll);
}

int nm_messagebox_fixedfont(const char* title, MessageChoices choices, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const Message message = format_message(format, arguments);
    va_end(arguments);
    auto items = entries_for(choices);
    // Starts on the first answer, in the framed box and without a poll function.
    return newmenu_do_fixedfont(title, message.data(), items, nullptr, 0, nullptr, MENU_NATURAL_SIZE,
                                MENU_NATURAL_SIZE);
}
