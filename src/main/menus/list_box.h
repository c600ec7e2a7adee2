// A scrolling list of texts to choose from.
#pragma once

#include "core/function_ref.h"

#include <span>

// Runs in every pass and may change all four; returns true when the list must be drawn again.
// `count` may shrink, but not grow past the items given.
using ListCallback = FunctionRef<bool(int& current, int& count, std::span<const char*> items, int& key)>;

// Returns the chosen index, MENU_LEFT, or the key below -1 that the callback set.
int newmenu_listbox(const char* title, std::span<const char*> items, bool allow_abort, ListCallback callback = {});
int newmenu_listbox1(const char* title, std::span<const char*> items, bool allow_abort, int default_item,
                     ListCallback callback = {});
