// The rows that the list box and the file selector have in common: moving through them, scrolling and drawing.
#pragma once

#include "main/menus/modal_screen.h"

#include <span>

constexpr int LIST_ROWS = 8;
constexpr Rgb LIST_TEXT_COLOR{42, 42, 42}; // shows only in one-colour fonts

bool is_choosing_key(int key);

// What the widest item needs. Leaves the rows' font selected.
int width_of_rows(std::span<const char* const> items);

class ScrollingList {
public:
    using Items = std::span<const char* const>;

    // `first_row` is in screen coordinates, and its height is the pitch of the rows.
    ScrollingList(Rect first_row, bool framed) : first_row_(first_row), framed_(framed) {}

    // Arrows, pages, Home, End and first letters. Any other key only brings `current` into range.
    void navigate(Items items, int key);

    // Scrolls to the current item and draws what has changed.
    void draw(Items items);
    void invalidate() { first_visible_ = -1; }

    // The index of the item under the pointer, or -1.
    int item_at(Items items, const Pointer& pointer) const;

    int current = 0;

private:
    Rect row_area(int index) const;
    void draw_row(Items items, int index) const;

    Rect first_row_;
    bool framed_;
    int first_visible_ = -1;
    int highlighted_ = -1;
};

// Switches to the menus' screen, keeps it in the off-screen canvas, and puts it back when it goes.
class ScreenKept {
public:
    ScreenKept();
    ~ScreenKept();
    ScreenKept(const ScreenKept&) = delete;
    ScreenKept& operator=(const ScreenKept&) = delete;
};
