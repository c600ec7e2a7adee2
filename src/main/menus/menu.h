// The modal menu behind every question put to the user: a list of items, centred on the screen, run until one is
// chosen or the user leaves.
//
//     std::array items{menu_slider("Volume", volume, 0, 8), menu_check("Stereo", stereo)};
//     if (newmenu_do(nullptr, "Sound", items) != MENU_LEFT) volume = items[0].value;
#pragma once

#include "core/function_ref.h"

#include <cstdint>
#include <span>

enum MenuItemType {
    MENU_ITEM_ENTRY,
    MENU_ITEM_INPUT,
    MENU_ITEM_CHECK,
    MENU_ITEM_RADIO,
    MENU_ITEM_TEXT,
    MENU_ITEM_NUMBER,
    MENU_ITEM_INPUT_MENU, // an entry that Enter turns into an input
    MENU_ITEM_SLIDER,
};

constexpr int MENU_LEFT = -1;         // the result after Esc
constexpr int MENU_CLOSED = -2;       // a poll function's usual way out; any key below -1 becomes the result
constexpr int MENU_NO_ITEM = -1;      // as start item: nothing is highlighted
constexpr int MENU_NATURAL_SIZE = -1; // as width or height
constexpr int MENU_TEXT_UNTOUCHED = -1;
constexpr int MENU_MAX_TEXT = 256;

struct menu_item {
    MenuItemType type = MENU_ITEM_ENTRY;
    int value = 0; // on or off; a number; for inputs the edit position or MENU_TEXT_UNTOUCHED
    int min_value = 0;
    int max_value = 0;
    int group = 0;          // a radio's group; 1 while an input-menu is being edited
    int text_len = 0;       // capacity of an input, without the terminator
    const char* text = "";  // borrowed; a poll function that changes it sets `redraw`
    char* buffer = nullptr; // inputs: the same text, writable

    // Filled in by the menu.
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t right_offset = 0; // width of the symbol left of the label
    bool redraw = false;
    char saved_text[MENU_MAX_TEXT + 1] = {};
};

menu_item menu_entry(const char* label);
menu_item menu_text(const char* text = "");
menu_item menu_check(const char* label, bool on);
menu_item menu_radio(const char* label, int group, bool on);
menu_item menu_number(const char* label, int value, int min_value, int max_value);
menu_item menu_slider(const char* label, int value, int min_value, int max_value);
// These edit the terminated text in `buffer`, up to one character less than its size.
menu_item menu_input(std::span<char> buffer);
menu_item menu_input_menu(std::span<char> buffer);

// Runs in every pass with the pass's key (0 for none), which it may change. A function or a lambda.
using MenuPoll = FunctionRef<void(std::span<menu_item> items, int& key, int current)>;

// Each returns the chosen index, MENU_LEFT, or what a poll function closed the menu with. Title, subtitle and
// background may be null; a background is a PCX file shown full screen in place of the framed box.
int newmenu_do(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll = {});
int newmenu_do1(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll, int start_item);
int newmenu_do2(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll, int start_item,
                const char* background);
int newmenu_do3(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll, int start_item,
                const char* background, int width, int height);
// Title and subtitle in the small font.
int newmenu_do_fixedfont(const char* title, const char* subtitle, std::span<menu_item> items, MenuPoll poll,
                         int start_item, const char* background, int width, int height);

// Null, or pairs of first and last character that inputs accept. Set it through AllowedChars.
extern const char* Newmenu_allowed_chars;
constexpr const char* FILE_NAME_CHARS = "azAZ09__--";

class AllowedChars {
public:
    explicit AllowedChars(const char* ranges) { Newmenu_allowed_chars = ranges; }
    ~AllowedChars() { Newmenu_allowed_chars = nullptr; }
    AllowedChars(const AllowedChars&) = delete;
    AllowedChars& operator=(const AllowedChars&) = delete;
};

bool char_allowed(char c);

// Makes the next menu print the program's banner.
extern bool Menu_Special;
