// Draws a binding screen: its headings, the items with their value boxes, and the prompt of a capture.
#pragma once

#include "core/format.h"
#include "main/menus/binding_screen.h"
#include "main/menus/bindings.h"
#include "main/menus/modal_screen.h"

// What an item's box shows; nothing for an unbound one.
TextLine binding_name(const kc_item& item);

class BindingView {
public:
    BindingView(BindingScreen screen, const char* title);

    void kc_drawitem(const kc_item& item, bool highlighted) const;
    // The next step of the pulsing "?" in the item's box.
    void kc_drawquestion(const kc_item& item);

    void show_prompt(BindingType type) const;
    void erase_prompt() const;

    bool is_over(const kc_item& item, const Pointer& pointer) const;
    bool is_over_close_box(const Pointer& pointer) const;

private:
    void draw_headings(BindingScreen screen) const;
    void draw_bracket(int left, int left_end, int right_start, int right, int word_x) const;
    void draw_ruled_heading(const char* text, int y, int gap_start, int gap_end) const;
    void draw_axis_heads(int x, int y) const;
    void print(int x, int y, const char* text, Rgb color) const;
    void draw_box(const kc_item& item, int color, const char* text) const;
    Rect box_of(const kc_item& item) const;

    ScaledPage page_;
    size_t looper_ = 0;
};
