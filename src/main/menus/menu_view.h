// Lays a menu out and draws it, and puts the screen back when it goes.
#pragma once

#include "main/menus/menu.h"
#include "main/menus/modal_screen.h"

struct MenuLook {
    const char* title;
    const char* subtitle;
    const char* background; // a full-screen picture, or null for the framed box
    int width, height;      // of the contents, or MENU_NATURAL_SIZE
    int title_font, subtitle_font;
    int item_font; // only measures; items are drawn in the medium fonts
};

class MenuView {
public:
    MenuView(const MenuLook& look, std::span<menu_item> items);
    ~MenuView();
    MenuView(const MenuView&) = delete;
    MenuView& operator=(const MenuView&) = delete;

    // Draws the items that ask for it, and the blinking cursor.
    void refresh(int highlighted);

    // In screen coordinates, for the pointer.
    Rect area_of(const menu_item& item) const;
    bool is_over_close_box(const Pointer& pointer) const;
    void drag_slider(menu_item& slider, const Pointer& pointer) const;

    // Made anew for each drawing, since a poll function may have changed the video mode.
    raster_canvas window() const;

private:
    void lay_out();
    void draw_backdrop();
    void draw_heading() const;
    void draw_item(menu_item& item, bool highlighted) const;
    void nm_string(const menu_item& item, const char* text) const;
    void nm_rstring(const menu_item& item, const char* text) const;
    void repaint(Rect area) const;

    MenuLook look_;
    std::span<menu_item> items_;
    Rect box_;
    OwnedBitmap covered_;  // what the menu hides
    OwnedBitmap backdrop_; // what lies behind the items
};
