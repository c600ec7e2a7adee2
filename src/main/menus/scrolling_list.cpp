/*
 * Moves a selection through a list of strings and draws the part of it that is visible. The caller
 * passes the items on each call: navigate turns a key into a new current item, draw scrolls to it
 * and repaints only what changed, and item_at finds the item under the pointer. Pointer hits rely
 * on the scroll position that draw last settled. ScreenKept is separate: it saves the screen on
 * creation and puts it back on destruction.
 */
#include "main/menus/scrolling_list.h"

#include "graphics2d/blit.h"
#include "graphics2d/screen.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/render/game_fonts.h"
#include "platform/keys.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int TEXT_INDENT = 5;
constexpr Rgb LEFT_EDGE_COLOR{4, 4, 4};
constexpr Rgb RIGHT_EDGE_COLOR{10, 10, 10};

int next_with_letter(ScrollingList::Items items, int current, uint8_t letter) {
    const int count = int(items.size());
    // Starts after the current item and wraps around: with 5 items and current 3 it tries 4, 0, 1
    // and 2. Repeating a letter thus steps through its matches, and without one the selection
    // stays.
    for (int offset = 1; letter != NO_ASCII && offset < count; ++offset) {
        const int index = (current + offset) % count;
        if (std::toupper(uint8_t(items[index][0])) == std::toupper(letter))
            return index;
    }
    return current;
}

// The result may lie outside the list, for example -1 after going up from the first item; navigate
// clamps it.
int item_after_key(ScrollingList::Items items, int current, int key) {
    switch (key) {
    case KEY_UP:
    case KEY_PAD8: return current - 1;
    case KEY_DOWN:
    case KEY_PAD2: return current + 1;
    case KEY_PAGE_UP:
    case KEY_PAD9: return current - LIST_ROWS;
    case KEY_PAGE_DOWN:
    case KEY_PAD3: return current + LIST_ROWS;
    case KEY_HOME:
    case KEY_PAD7: return 0;
    case KEY_END:
    case KEY_PAD1: return int(items.size()) - 1;
    default: return key > 0 ? next_with_letter(items, current, key_to_ascii(key)) : current;
    }
}

void copy_screen(const raster_bitmap& from, const raster_bitmap& to) {
    gr_bm_bitblt(grd_curscreen->width, grd_curscreen->height, 0, 0, 0, 0, from, to);
}

} // namespace

bool is_choosing_key(int key) { return key == KEY_ENTER || key == KEY_PAD_ENTER || key == KEY_EQUAL; }

int width_of_rows(std::span<const char* const> items) {
    use_font(GFONT_MEDIUM_1);
    int width = 0;
    for (const char* item : items)
        width = std::max(width, gr_get_string_size(item).width);
    // Leaves the indent free on both sides of the widest text. The medium font stays selected
    // afterwards.
    return width + 2 * TEXT_INDENT;
}

void ScrollingList::navigate(Items items, int key) {
    if (key == KEY_PRINT_SCREEN)
        save_screen_shot(false);
    const int last = std::max(int(items.size()) - 1, 0);
    // The inner clamp handles a list that has shrunk since the last call, as the letter search
    // needs a valid start. An empty list leaves current at 0.
    current = std::clamp(item_after_key(items, std::clamp(current, 0, last), key), 0, last);
}

void ScrollingList::draw(Items items) {
    const int last_first = std::max(int(items.size()) - LIST_ROWS, 0);
    // Scrolls no further than needed to bring current into view: from first 0, moving to item
    // LIST_ROWS gives first 1. The outer clamp avoids blank rows at the end of a long list and
    // wins for a short one.
    const int first = std::clamp(std::clamp(first_visible_, current - LIST_ROWS + 1, current), 0, last_first);
    if (first != first_visible_) {
        first_visible_ = first;
        for (int row = 0; row < LIST_ROWS; ++row)
            draw_row(items, first + row);
    } else if (current != highlighted_) {
        // draw_row picks the font by comparing with current, so the old row loses its highlight
        // here and the new one gains it. highlighted_ may be updated only after that.
        draw_row(items, highlighted_);
        draw_row(items, current);
    }
    highlighted_ = current;
}

int ScrollingList::item_at(Items items, const Pointer& pointer) const {
    const int end = std::min(first_visible_ + LIST_ROWS, int(items.size()));
    for (int index = std::max(first_visible_, 0); index < end; ++index) {
        // The edges of a row do not count: one at y 20 with height 10 is hit from 21 to 29.
        if (pointer.over(row_area(index)))
            return index;
    }
    return -1;
}

Rect ScrollingList::row_area(int index) const {
    return {first_row_.x, first_row_.y + (index - first_visible_) * first_row_.h, first_row_.w, first_row_.h};
}

void ScrollingList::draw_row(Items items, int index) const {
    const Rect area = row_area(index);
    // screen_window would squeeze such a row onto the last line of the screen, so it is skipped
    // instead.
    if (area.y >= grd_curscreen->height)
        return;
    raster_canvas row = screen_window(area);
    const CanvasScope in_row(&row);
    gr_clear_canvas(closest_color(BLACK));
    // Rows past the end of a short list are still cleared and framed, but get no text.
    if (index < int(items.size())) {
        use_font(index == current ? GFONT_MEDIUM_2 : GFONT_MEDIUM_1);
        use_text_color(LIST_TEXT_COLOR);
        gr_string(TEXT_INDENT, 1, items[index]);
    }
    if (framed_) {
        fill_rect({0, 0, 1, area.h}, LEFT_EDGE_COLOR);
        fill_rect({area.w - 1, 0, 1, area.h}, RIGHT_EDGE_COLOR);
    }
}

ScreenKept::ScreenKept() {
    set_screen_mode(SCREEN_MODE_MENU);
    gr_set_current_canvas(nullptr);
    // There is a single buffer for the saved picture, so a second ScreenKept made while one is
    // alive would replace it.
    copy_screen(grd_curscreen->canvas.bitmap, VR_offscreen_menu->bitmap);
}

ScreenKept::~ScreenKept() { copy_screen(VR_offscreen_menu->bitmap, grd_curscreen->canvas.bitmap); }
