/*
 * Paints a binding screen in layout units, which page_ scales to pixels. The constructor paints
 * the fixed parts once; after that, items, the pulsing question mark and the prompt are drawn over
 * them piece by piece. Every value box gets its place from box_of, which the hit test shares, so
 * what is clicked matches what is seen. Drawing on the page goes through OnPage, while a value box
 * gets a canvas of its own.
 */
#include "main/menus/binding_view.h"

#include "graphics2d/draw.h"
#include "main/data/text.h"
#include "main/menus/binding_capture.h"
#include "main/menus/menu_background.h"
#include "main/render/game_fonts.h"
#include "platform/keys.h"

#include <cstdio>
#include <string>

namespace {

constexpr Rgb TEXT_COLOR{56, 56, 56};
constexpr Rgb HEADING_COLOR{62, 54, 12};
constexpr Rgb LABEL_COLORS[] = {{30, 30, 48}, {40, 40, 58}}; // plain, highlighted
constexpr Rgb BOX_COLORS[] = {{32, 0, 38}, {42, 0, 48}};

// In layout units.
constexpr int TITLE_Y = 8, HELP_Y = 28, COLUMN_HEAD_Y = 40, PROMPT_Y = 188;
constexpr int RULE_LEFT = 18, RULE_RIGHT = 294;

// In pixels, not layout units: erase_prompt takes it off the page width unscaled.
constexpr int PROMPT_SHADOW_ROOM = 10;
constexpr int WORDED_MOUSE_BUTTONS = 3; // the rest go by number

// Makes a page the current canvas, with the small font.
class OnPage {
public:
    explicit OnPage(const ScaledPage& page) : window_(screen_window(page.area)) { use_font(GFONT_SMALL); }

private:
    // Must be declared before scope_, which takes its address. Both exist before the constructor's
    // body runs, so the font is set on the page's canvas and not on the previous one.
    raster_canvas window_;
    CanvasScope scope_{&window_};
};

// Indexed by BindingType, so the prompts must keep that enum's order. BT_INVERT has no entry and
// must not be passed in.
TextId prompt_for(BindingType type) {
    constexpr TextId PROMPTS[] = {TXT_PRESS_NEW_KEY, TXT_PRESS_NEW_MOUSE_BUTTON, TXT_MOVE_NEW_MOUSE_AXIS,
                                  TXT_PRESS_NEW_JOY_BUTTON, TXT_MOVE_NEW_JOY_AXIS};
    return PROMPTS[type];
}

} // namespace

TextLine binding_name(const kc_item& item) {
    const int value = item.value;
    // A value past the end of the names gives an empty line instead of reading beyond the list.
    const auto one_of = [value](std::initializer_list<TextId> names) {
        return value < int(names.size()) ? format_line("%.10s", txt(names.begin()[value])) : TextLine{};
    };
    // Has to come before the switch: 255 would otherwise be used as an index into key_text, or
    // show up as button 256.
    if (value == KC_UNBOUND)
        return {};
    switch (item.type) {
    case BT_KEY: return format_line("%s", key_text[value]);
    case BT_MOUSE_BUTTON:
        // Button value 3 shows as "M4". A higher value that fails this test falls through to the
        // three names, is past their end and shows nothing.
        if (value >= WORDED_MOUSE_BUTTONS && value < BINDABLE_MOUSE_BUTTONS)
            return format_line("M%d", value + 1);
        return one_of({TXT_MOUSE_LEFT, TXT_MOUSE_RIGHT, TXT_MOUSE_MIDDLE});
    case BT_MOUSE_AXIS: return one_of({TXT_MOUSE_X, TXT_MOUSE_Y, TXT_MOUSE_MIDDLE});
    // Stored numbers start at 0 and shown ones at 1, so value 0 reads "BTN 1".
    case BT_JOY_BUTTON: return format_line("BTN%2d", value + 1);
    case BT_JOY_AXIS: return format_line("AXIS%2d", value + 1);
    default: return one_of({TXT_NOT_INVERTED, TXT_INVERTED});
    }
}

BindingView::BindingView(BindingScreen screen, const char* title) {
    std::printf("scale=%f\n", page_.scale);
    const OnPage on_page(page_);
    nm_draw_background(0, 0, page_.area.w - 1, page_.area.h - 1);
    draw_close_box(CLOSE_BOX_INSET, CLOSE_BOX_INSET);
    print(TEXT_CENTERED, HELP_Y, txt(TXT_BINDING_HELP), TEXT_COLOR);
    draw_headings(screen);

    std::string one_line = title;
    if (const size_t line_break = one_line.find('\n'); line_break != one_line.npos)
        one_line[line_break] = ' ';
    // The title comes last because it changes the font; all the text before it relies on the small
    // font set by OnPage.
    use_font(GFONT_MEDIUM_3);
    print(TEXT_CENTERED, TITLE_Y, one_line.c_str(), TEXT_COLOR);
}

void BindingView::draw_headings(BindingScreen screen) const {
    if (screen == BINDINGS_KEYBOARD) {
        // Each bracket runs between the middles of two box columns. On the left the boxes span 86
        // to 112 and 115 to 141, hence 98 to 128.
        draw_bracket(98, 106, 120, 128, 109);
        draw_bracket(253, 261, 274, 283, 264);
    } else if (screen == BINDINGS_WEAPON_KEYS) {
        print(94, COLUMN_HEAD_Y, "KB", HEADING_COLOR);
        print(121, COLUMN_HEAD_Y, "JOY", HEADING_COLOR);
    } else if (screen == BINDINGS_JOYSTICK) {
        draw_ruled_heading(txt(TXT_BUTTONS), 35, 135, 181);
        draw_ruled_heading(txt(TXT_AXES), 130, 144, 174);
        draw_axis_heads(81, 137);
        draw_axis_heads(222, 137);
    } else {
        draw_ruled_heading(txt(TXT_BUTTONS), 35, 135, 181);
        draw_ruled_heading(txt(TXT_AXES), 122, 144, 174);
        draw_axis_heads(169, 129);
    }
}

// Joins two columns of keys, with "OR" in its gap.
void BindingView::draw_bracket(int left, int left_end, int right_start, int right, int word_x) const {
    const int top = page_.at(COLUMN_HEAD_Y + 2), bottom = page_.at(COLUMN_HEAD_Y + 4);
    gr_setcolor(closest_color(HEADING_COLOR));
    gr_scanline(page_.at(left), page_.at(left_end), top);
    gr_scanline(page_.at(right_start), page_.at(right), top);
    for (const int x : {left, right})
        gr_rect(page_.at(x), top, page_.at(x), bottom);
    print(word_x, COLUMN_HEAD_Y, "OR", HEADING_COLOR);
}

// Draws the rule in two pieces, leaving a gap in which the centred heading stands.
void BindingView::draw_ruled_heading(const char* text, int y, int gap_start, int gap_end) const {
    gr_setcolor(closest_color(HEADING_COLOR));
    gr_scanline(page_.at(RULE_LEFT), page_.at(gap_start), page_.at(y + 2));
    gr_scanline(page_.at(gap_end), page_.at(RULE_RIGHT), page_.at(y + 2));
    print(TEXT_CENTERED, y, text, HEADING_COLOR);
}

void BindingView::draw_axis_heads(int x, int y) const {
    print(x, y, txt(TXT_AXIS), TEXT_COLOR);
    print(x + 30, y, txt(TXT_INVERT), TEXT_COLOR);
}

void BindingView::print(int x, int y, const char* text, Rgb color) const {
    use_text_color(color);
    // TEXT_CENTERED is a marker, not a coordinate, so it must reach gr_string unscaled.
    gr_string(x == TEXT_CENTERED ? x : page_.at(x), page_.at(y), text);
}

// The result is in pixels relative to the page. Both edges are scaled and the width is taken from
// them, with 1 added because the right edge is included: edges at 86 and 112 give a width of 27.
Rect BindingView::box_of(const kc_item& item) const {
    const int left = page_.at(item.x + item.label_w), right = page_.at(item.x + item.label_w + item.value_w);
    return {left, page_.at(item.y) - 1, right - left + 1, Gamefonts[GFONT_SMALL]->height + 2};
}

// The text is cut to the box, so that none of it is left behind when the box is next drawn.
void BindingView::draw_box(const kc_item& item, int color, const char* text) const {
    const Rect box = box_of(item);
    // This canvas is placed on the screen itself, so the page's origin is added and the caller
    // needs no OnPage.
    raster_canvas window = screen_window({page_.area.x + box.x, page_.area.y + box.y, box.w, box.h});
    const CanvasScope in_box(&window);
    gr_clear_canvas(color);
    use_font(GFONT_SMALL);
    use_text_color(TEXT_COLOR);
    gr_string((box.w + 1 - gr_get_string_size(text).width) / 2, 1, text);
}

void BindingView::kc_drawitem(const kc_item& item, bool highlighted) const {
    const OnPage on_page(page_);
    print(item.x, item.y, kc_label(item), LABEL_COLORS[highlighted]);
    draw_box(item, closest_color(BOX_COLORS[highlighted]), binding_name(item).c_str());
}

void BindingView::kc_drawquestion(const kc_item& item) {
    // The counter is not reset between captures, so a new pulse goes on from the step where the
    // last one stopped.
    const int level = PULSE_LEVELS[looper_++ % PULSE_LEVELS.size()];
    draw_box(item, gr_fade_row(level)[closest_color(BOX_COLORS[true])], "?");
}

void BindingView::show_prompt(BindingType type) const {
    const OnPage on_page(page_);
    print(TEXT_CENTERED, PROMPT_Y, txt(prompt_for(type)), TEXT_COLOR);
}

void BindingView::erase_prompt() const {
    const OnPage on_page(page_);
    // OnPage has selected the small font, the one the prompt was printed in, so the font's height
    // covers exactly one prompt line.
    nm_restore_background(0, page_.at(PROMPT_Y), page_.area.w - PROMPT_SHADOW_ROOM, grd_curcanv->font->height);
}

bool BindingView::is_over(const kc_item& item, const Pointer& pointer) const {
    // The pointer is in screen pixels and the box relative to the page, hence the subtraction. The
    // label does not count as part of the item.
    return box_of(item).has_inside(pointer.x - page_.area.x, pointer.y - page_.area.y);
}

bool BindingView::is_over_close_box(const Pointer& pointer) const {
    return pointer.over(close_box_area(page_.area.x + CLOSE_BOX_INSET, page_.area.y + CLOSE_BOX_INSET));
}
