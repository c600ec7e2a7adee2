// What keys and clicks do to a single menu item.
#pragma once

#include "main/menus/menu.h"

inline bool is_input(const menu_item& item) {
    return item.type == MENU_ITEM_INPUT || item.type == MENU_ITEM_INPUT_MENU;
}
inline bool is_being_edited(const menu_item& item) { return item.type == MENU_ITEM_INPUT_MENU && item.group == 1; }
inline bool takes_typing(const menu_item& item) { return item.type == MENU_ITEM_INPUT || is_being_edited(item); }

// For input-menus. Cancelling brings back the text that the menu opened with.
void start_editing(menu_item& item);
void cancel_editing(menu_item& item);

void type_key(menu_item& input, int key);
void paste_clipboard(menu_item& input);

// Steps a number or a slider; other items and other keys are left alone.
void adjust_value(menu_item& item, int key);

// Toggles a checkbox or turns a radio on.
void switch_item(std::span<menu_item> items, int index);

// Leaves exactly one radio of each group on: the first that was, or else the group's first.
void settle_radio_groups(std::span<menu_item> items);

// Whether typing `letter` should jump to the item.
bool answers_to_letter(const menu_item& item, int letter);
