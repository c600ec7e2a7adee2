/*
 * Measures a menu, paints it centred on the screen and repaints single rows as items change. Item
 * positions are relative to the menu's window, while the pointer functions add the box's corner to
 * work in screen coordinates. Two copies of the screen carry the drawing: one taken before the box
 * is painted, which the destructor puts back, and one taken after it but before any text, from
 * which rows are wiped. Fonts are a state of the current canvas, so each measurement depends on
 * the font selected last.
 */
#include "main/menus/menu_view.h"

#include "core/format.h"
#include "core/strings.h"
#include "graphics2d/blit.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/menus/menu_background.h"
#include "main/menus/menu_items.h"
#include "main/multi/version_exchange.h"
#include "main/render/game_fonts.h"
#include "platform/timer.h"

#include <algorithm>

bool Menu_Special = false;

namespace {

// Symbols of the medium fonts.
constexpr const char* RADIO_SYMBOLS[] = {"\x7f", "\x80"}; // off, on
constexpr const char* CHECK_SYMBOLS[] = {"\x81", "\x82"};
constexpr const char* SLIDER_LEFT = "\x83";
constexpr const char* SLIDER_RIGHT = "\x84";
constexpr const char* SLIDER_CELL = "\x85";
constexpr const char* SLIDER_KNOB = "\x86";

// In layout units.
constexpr int MARGIN = 15;
constexpr int HEADING_GAP = 8;

// In pixels.
constexpr int SYMBOL_GAP = 3;
// Kept free when a box would be larger than the screen.
constexpr int SCREEN_RIM = 3;
constexpr int ROW_INSET = 5;
constexpr int POINTER_SLACK = 6;
constexpr int MAX_INPUT_WIDTH = 200;
constexpr int CURSOR_ROOM = 10;

constexpr Rgb TITLE_COLOR{62, 62, 62};
constexpr Rgb SUBTITLE_COLOR{42, 42, 42};
constexpr Rgb BANNER_COLOR{63, 24, 24}; // a red light enough to read on the menu's dark background

int width_of(std::string_view text) { return gr_get_string_size(text).width; }

// Leaves `font` selected even when the text is null; draw_heading prints with it right afterwards.
string_size heading_size(const char* text, int font) {
    use_font(font);
    return text ? gr_get_string_size(text) : string_size{};
}

TextLine number_text(int value) { return format_line("%d", value); }

// Appends to what `saved_text` already holds. The knob is counted from 0 at the minimum, and -1
// draws none, which is enough for measuring. A range of 0 to 8 gives nine cells.
void append_slider(menu_item& slider, int knob) {
    const int cells = std::min(slider.max_value - slider.min_value + 1, MENU_MAX_TEXT);
    append_text(slider.saved_text, SLIDER_LEFT);
    for (int cell = 0; cell < cells; ++cell)
        append_text(slider.saved_text, cell == knob ? SLIDER_KNOB : SLIDER_CELL);
    append_text(slider.saved_text, SLIDER_RIGHT);
}

// Takes the wider of both states, or of both limits of a number, so that the label does not move
// when the value changes.
int symbol_width(const menu_item& item) {
    const auto wider = [](const char* a, const char* b) { return std::max(width_of(a), width_of(b)); };
    switch (item.type) {
    case MENU_ITEM_CHECK: return wider(CHECK_SYMBOLS[0], CHECK_SYMBOLS[1]);
    case MENU_ITEM_RADIO: return wider(RADIO_SYMBOLS[0], RADIO_SYMBOLS[1]);
    case MENU_ITEM_NUMBER: return wider(number_text(item.min_value).c_str(), number_text(item.max_value).c_str());
    default: return 0;
    }
}

// Readies an item for a new showing and gives it its natural size.
void prepare_item(menu_item& item, bool first) {
    const string_size label = gr_get_string_size(item.text);
    int width = label.width;
    // append_slider adds to this text, so anything left from an earlier showing has to go first.
    item.saved_text[0] = '\0';
    if (item.type == MENU_ITEM_SLIDER) {
        append_slider(item, -1);
        width += width_of(item.saved_text) + (first ? 0 : label.nominal_width);
    } else if (is_input(item)) {
        // Kept for cancel_editing, which restores it, and for start_editing, which looks for the
        // empty-slot placeholder in it.
        copy_text(item.saved_text, item.text);
        item.value = MENU_TEXT_UNTOUCHED;
        // The width follows the capacity and not the present text: 8 characters at a nominal width
        // of 7 give 64 pixels. Only plain inputs are capped.
        width = item.text_len * (label.nominal_width + 1);
        if (item.type == MENU_ITEM_INPUT)
            width = std::min(width, MAX_INPUT_WIDTH);
        else
            item.group = 0;
    }
    item.w = int16_t(width);
    item.h = int16_t(label.height);
    item.right_offset = int16_t(symbol_width(item));
    // Makes the first refresh draw every item.
    item.redraw = true;
}

// On a screen 640 wide, 650 becomes 637, while exactly 640 is kept.
int fit_on_screen(int size, int screen_size) { return size > screen_size ? screen_size - SCREEN_RIM : size; }

void print_banner() {
    use_font(GFONT_SMALL);
    use_text_color(BANNER_COLOR);
    gr_string(TEXT_CENTERED, grd_curscreen->height - 3 * grd_curcanv->font->height, OWN_VERSION_TEXT);
}

// As much of the end of an input's text as its box has room for.
std::string_view visible_tail(const menu_item& input) {
    // Characters are dropped from the front, so the end, where typing happens, stays in sight. The
    // caller must have selected the font that the text is drawn in.
    std::string_view tail = input.text;
    while (!tail.empty() && width_of(tail) > input.w - CURSOR_ROOM)
        tail.remove_prefix(1);
    return tail;
}

void nm_string_inputbox(const menu_item& input, bool current) {
    const std::string_view tail = visible_tail(input);
    // The fill wipes the old text and the old cursor, so a shortened text leaves nothing behind.
    fill_rect({input.x, input.y, input.w, grd_curcanv->font->height}, BLACK);
    gr_string(input.x + 1, input.y, tail);
    if (current)
        gr_string(input.x + 1 + width_of(tail), input.y, "_");
}

void update_cursor(const menu_item& input) {
    // The font that draw_item uses for a highlighted item; with another one the cursor would not
    // land right after the text.
    use_font(GFONT_MEDIUM_2);
    const int x = input.x + 1 + width_of(visible_tail(input));
    // The half-second bit of the clock shows the cursor for half a second and hides it for the
    // next. The black patch stops at the right edge of the input's box.
    if (timer_get_fixed_seconds() & FIX_HALF)
        gr_string(x, input.y, "_");
    else
        fill_rect({x, input.y, std::min<int>(grd_curcanv->font->width, input.x + input.w - x), input.h}, BLACK);
}

} // namespace

MenuView::MenuView(const MenuLook& look, std::span<menu_item> items) : look_(look), items_(items) {
    raster_canvas screen = grd_curscreen->canvas; // a copy, so that the screen keeps its font
    const CanvasScope on_screen(&screen);
    // The order matters: the layout fixes the box that the backdrop is copied from, and the
    // backdrop must be copied before the heading is printed over it.
    lay_out();
    draw_backdrop();
    draw_heading();
    if (Menu_Special)
        print_banner();
    // The request holds for one menu only, so it is cleared whether or not it was set.
    Menu_Special = false;
}

MenuView::~MenuView() {
    const CanvasScope on_screen(nullptr);
    // For a menu with a full-screen picture this puts back a piece of that picture, because the
    // copy was made after the picture was drawn.
    gr_bitmap(box_.x, box_.y, covered_);
}

// Reaches one scale step beyond the box to the right and below. Both saved copies are made through
// this function and so have the same extent.
raster_canvas MenuView::window() const {
    return screen_window({box_.x, box_.y, box_.w + screen_scale_x(), box_.h + screen_scale_y()});
}

void MenuView::lay_out() {
    const int margin_x = MARGIN * screen_scale_x(), margin_y = MARGIN * screen_scale_y();
    const string_size title = heading_size(look_.title, look_.title_font);
    const string_size subtitle = heading_size(look_.subtitle, look_.subtitle_font);

    // Must follow the headings, which select fonts of their own; prepare_item measures with
    // whatever font is current.
    use_font(look_.item_font);
    int y = title.height + subtitle.height + HEADING_GAP * screen_scale_y();
    int item_width = 0, symbol_column = 0;
    for (menu_item& item : items_) {
        prepare_item(item, &item == items_.data());
        // `y` counts the contents without the margin, since the box height below adds the margin
        // twice. Rows lie one pixel apart.
        item.y = int16_t(margin_y + y);
        y += item.h + 1;
        item_width = std::max<int>(item_width, item.w);
        symbol_column = std::max<int>(symbol_column, item.right_offset);
    }
    if (look_.width >= 0)
        item_width = look_.width;
    // The gap is needed only if some item has a symbol; otherwise labels start at the left edge of
    // the column.
    if (symbol_column > 0)
        symbol_column += SYMBOL_GAP;

    const int content_width = std::max({item_width + symbol_column, title.width, subtitle.width});
    // A wide title centres the items under it: with a title of 200, items of 100 and symbols of
    // 20, the spare 80 is halved and labels start 40 + 20 past the margin.
    const int centering = (content_width - item_width - symbol_column) / 2;
    for (menu_item& item : items_) {
        item.x = int16_t(margin_x + centering + symbol_column);
        // Each item gets the common width, so what follows a Tab lines up at one right edge.
        item.w = int16_t(item_width);
    }

    box_.w = fit_on_screen(content_width + 2 * margin_x, grd_curscreen->width);
    box_.h = fit_on_screen((look_.height >= 0 ? look_.height : y) + 2 * margin_y, grd_curscreen->height);
    box_.x = (grd_curscreen->width - box_.w) / 2;
    box_.y = (grd_curscreen->height - box_.h) / 2;
}

void MenuView::draw_backdrop() {
    if (look_.background) {
        nm_draw_background1(look_.background);
        gr_palette_load(gr_palette);
    }
    // Taken after a full-screen picture but before the framed box, so that it holds what the box
    // is about to cover.
    covered_ = copy_of(window().bitmap);
    if (!look_.background)
        nm_draw_background(box_.x, box_.y, box_.x + box_.w - 1, box_.y + box_.h - 1);
    // Taken with the box in place and no text yet; this is what repaint copies from to wipe a row.
    backdrop_ = copy_of(window().bitmap);
}

void MenuView::draw_heading() const {
    raster_canvas canvas = window();
    const CanvasScope in_menu(&canvas);
    int y = MARGIN * screen_scale_y();
    const auto print = [&](const char* text, int font, Rgb color) {
        // Measuring also selects the font for the line below. A null text has no height, so the
        // subtitle then moves up into the title's place.
        const int height = heading_size(text, font).height;
        use_text_color(color);
        gr_string(TEXT_CENTERED, y, text ? text : "");
        y += height;
    };
    print(look_.title, look_.title_font, TITLE_COLOR);
    print(look_.subtitle, look_.subtitle_font, SUBTITLE_COLOR);
    // is_over_close_box repeats this condition and these insets; the two have to change together.
    if (!look_.background)
        draw_close_box(CLOSE_BOX_INSET * screen_scale_x(), CLOSE_BOX_INSET * screen_scale_y());
}

void MenuView::refresh(int highlighted) {
    raster_canvas canvas = window();
    const CanvasScope in_menu(&canvas);
    use_text_color(SUBTITLE_COLOR);
    for (int i = 0; i < int(items_.size()); ++i) {
        menu_item& item = items_[i];
        // A changed item is drawn whole, cursor included. Otherwise only the highlighted input
        // gets its cursor updated, which lets it blink without repainting the row. A highlight of
        // MENU_NO_ITEM matches no index.
        if (item.redraw)
            draw_item(item, i == highlighted);
        else if (i == highlighted && takes_typing(item))
            update_cursor(item);
        item.redraw = false;
    }
}

void MenuView::draw_item(menu_item& item, bool highlighted) const {
    use_font(item.type == MENU_ITEM_TEXT ? GFONT_MEDIUM_3 : highlighted ? GFONT_MEDIUM_2 : GFONT_MEDIUM_1);
    // Keys and dragging may leave a value out of range, and it is corrected here, before it is
    // shown. If the limits are crossed the minimum wins, a case that std::clamp does not allow.
    if (item.type == MENU_ITEM_NUMBER || item.type == MENU_ITEM_SLIDER)
        item.value = std::max(item.min_value, std::min(item.value, item.max_value));

    // An input-menu that is not being edited falls through to the last branch and looks like an
    // ordinary entry.
    if (takes_typing(item)) {
        nm_string_inputbox(item, highlighted);
    } else if (item.type == MENU_ITEM_SLIDER) {
        // The text is rebuilt at each drawing, as append_slider only adds. The Tab makes nm_string
        // set the slider against the right edge.
        format_into(item.saved_text, "%s\t", item.text);
        append_slider(item, item.value - item.min_value);
        nm_string(item, item.saved_text);
    } else {
        nm_string(item, item.text);
    }

    // Any value other than 0 picks the second symbol. The symbols come after the row, whose
    // repainting would wipe them.
    if (item.type == MENU_ITEM_CHECK)
        nm_rstring(item, CHECK_SYMBOLS[item.value != 0]);
    else if (item.type == MENU_ITEM_RADIO)
        nm_rstring(item, RADIO_SYMBOLS[item.value != 0]);
    else if (item.type == MENU_ITEM_NUMBER)
        nm_rstring(item, number_text(item.value).c_str());
}

// Draws an item's row afresh. What follows a Tab ends at the item's right edge.
void MenuView::nm_string(const menu_item& item, const char* text) const {
    const std::string_view row = text;
    // The wiped strip runs at least from ROW_INSET to near the box's right side and grows if the
    // item reaches further. With a label at 50 and symbols 20 wide, the left end is the smaller of
    // 27 and 5.
    const int right = std::max(item.x + item.w, ROW_INSET + box_.w - MARGIN * screen_scale_x());
    const int left = std::min(item.x - item.right_offset - SYMBOL_GAP, ROW_INSET);
    repaint({left, item.y, right - left, gr_get_string_size(row).height});

    const size_t tab = item.w > 0 ? row.find('\t') : row.npos;
    gr_string(item.x, item.y, row.substr(0, tab));
    if (tab != row.npos)
        gr_string(item.x + item.w - width_of(row.substr(tab + 1)), item.y, row.substr(tab + 1));
}

// Draws in the symbol column, which nm_string has cleared.
void MenuView::nm_rstring(const menu_item& item, const char* text) const {
    // Symbols end at the same distance from the label whatever their width: at x 60, a text 12
    // wide starts at 45.
    gr_string(item.x - SYMBOL_GAP - width_of(text), item.y, text);
}

void MenuView::repaint(Rect area) const {
    // The backdrop has the window's own coordinates, so source and target positions are the same.
    // The window must be the current canvas.
    gr_bm_bitblt(area.w, area.h, area.x, area.y, area.x, area.y, backdrop_, grd_curcanv->bitmap);
}

Rect MenuView::area_of(const menu_item& item) const {
    return {box_.x + item.x - item.right_offset - POINTER_SLACK, box_.y + item.y, item.w, item.h};
}

bool MenuView::is_over_close_box(const Pointer& pointer) const {
    return !look_.background && pointer.over(close_box_area(box_.x + CLOSE_BOX_INSET * screen_scale_x(),
                                                            box_.y + CLOSE_BOX_INSET * screen_scale_y()));
}

void MenuView::drag_slider(menu_item& slider, const Pointer& pointer) const {
    raster_canvas canvas = window();
    const CanvasScope in_menu(&canvas);
    // Measures in the font of a highlighted slider, so that the cells found here match those on
    // the screen.
    use_font(GFONT_MEDIUM_2);
    const int cell = std::max(width_of(SLIDER_CELL), 1);
    // Worked out backwards from the right edge, because that is where nm_string aligns the slider;
    // the label's length plays no part.
    const int cells_end = box_.x + slider.x + slider.w - width_of(SLIDER_RIGHT);
    const int cells_start = cells_end - cell * (slider.max_value - slider.min_value + 1);
    const int left = cells_start - width_of(SLIDER_LEFT);
    if (pointer.over({left, box_.y + slider.y, cells_end + width_of(SLIDER_RIGHT) - left, slider.h})) {
        // With cells starting at 300, each 10 wide, and a minimum of 0, a pointer at 345 gives 4.
        // On the left end symbol the result is the minimum; on the right one it passes the maximum
        // until draw_item limits it.
        slider.value = slider.min_value + std::max(pointer.x - cells_start, 0) / cell;
        slider.redraw = true;
    }
}
