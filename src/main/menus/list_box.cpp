/*
 * Shows a framed list and runs a modal loop until an item is chosen or the list is left. Each pass
 * reads the pointer and a key, lets the callback change them or the list, tests for an ending, and
 * only then moves and draws the list. The callback therefore has the first say on each key.
 */
#include "main/menus/list_box.h"

#include "graphics2d/screen.h"
#include "main/menus/menu.h"
#include "main/menus/menu_background.h"
#include "main/menus/scrolling_list.h"
#include "main/render/game_fonts.h"
#include "platform/keys.h"

#include <algorithm>

namespace {

constexpr int MARGIN = 15; // in layout units
constexpr int TITLE_PADDING = 10;
constexpr int TITLE_GAP = 5;

struct ListFrame {
    Rect first_row;
    Rect close_box;
};

ListFrame draw_frame(const char* title, ScrollingList::Items items) {
    const int row_width = width_of_rows(items);
    use_font(GFONT_MEDIUM_3);
    const string_size title_size = gr_get_string_size(title);
    // The title may widen the box, the screen limits it: rows of 100 and a title of 120 give 130,
    // but at most 290 on a screen 320 wide.
    const int width =
        std::min(std::max(row_width, title_size.width + TITLE_PADDING), grd_curscreen->width - 2 * MARGIN);
    const int pitch = Gamefonts[GFONT_MEDIUM_1]->height + 2;
    const int height = title_size.height + TITLE_GAP + LIST_ROWS * pitch;
    const int x = (grd_curscreen->width - width) / 2;
    const int y = std::max((grd_curscreen->height - height) / 2, 0);

    const int margin_x = MARGIN * screen_scale_x(), margin_y = MARGIN * screen_scale_y();
    nm_draw_background(x - margin_x, y - margin_y, x + width + margin_x, y + height + margin_y);
    use_text_color(LIST_TEXT_COLOR);
    gr_string(TEXT_CENTERED, y, title ? title : "");
    const Rect close_box = close_box_area(x - title_size.nominal_width, y - title_size.nominal_width);
    draw_close_box(close_box.x, close_box.y);
    return {{x, y + title_size.height + TITLE_GAP, width, pitch}, close_box};
}

} // namespace

int newmenu_listbox(const char* title, std::span<const char*> items, bool allow_abort, ListCallback callback) {
    return newmenu_listbox1(title, items, allow_abort, 0, callback);
}

int newmenu_listbox1(const char* title, std::span<const char*> items, bool allow_abort, int default_item,
                     ListCallback callback) {
    const ScreenKept screen;
    const ModalInput input;
    const ListFrame frame = draw_frame(title, items);

    int count = int(items.size());
    ScrollingList list(frame.first_row, false);
    // A default outside the list falls back to the first item.
    list.current = default_item >= 0 && default_item < count ? default_item : 0;

    for (Pointer pointer;;) {
        pointer.read();
        int key = key_inkey_press();
        if (callback && callback(list.current, count, items, key))
            list.invalidate();
        // The callback may have changed count; the clamp keeps the span within the items given.
        const auto shown = items.first(std::clamp(count, 0, int(items.size())));

        if (key < MENU_LEFT)
            return key;
        if ((key == KEY_ESC && allow_abort) || (pointer.released && pointer.over(frame.close_box)))
            return MENU_LEFT;
        // Pressing on a row chooses it at once, with no second click.
        if (const int clicked = list.item_at(shown, pointer); pointer.held && clicked >= 0)
            return clicked;
        // The callback may just have shortened the list below the current row, or the list may be
        // empty; neither leaves an item to return.
        if (is_choosing_key(key))
            return list.current < int(shown.size()) ? list.current : MENU_LEFT;

        list.navigate(shown, key);
        list.draw(shown);
        gr_update();
    }
}
