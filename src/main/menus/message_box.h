// A text with a few answers under it:
//
//     nm_messagebox(nullptr, {txt(TXT_YES), txt(TXT_NO)}, "Delete %s?", name) == 0
#pragma once

#include "main/menus/menu.h"

#include <initializer_list>

using MessageChoices = std::initializer_list<const char*>;

// Each returns the index of the choice taken, or MENU_LEFT. The title may be null.
[[gnu::format(printf, 3, 4)]] int nm_messagebox(const char* title, MessageChoices choices, const char* format, ...);
[[gnu::format(printf, 4, 5)]] int nm_messagebox1(const char* title, MenuPoll poll, MessageChoices choices,
                                                 const char* format, ...);
[[gnu::format(printf, 3, 4)]] int nm_messagebox_fixedfont(const char* title, MessageChoices choices, const char* format,
                                                          ...);
