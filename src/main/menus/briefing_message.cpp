/*
 * Turns the steps of a ScriptReader into text on the screen, one character at a time, with an
 * exhibit moving beside it. Typewriter keeps the pen position, the colours and the typing speed.
 * Its run() performs a step, looks for keys, wraps the line and waits where the script ends a page
 * or the message, and animate_for() is where the exhibit moves and time passes. Colours are looked
 * up in the palette on display, so that must be set before a Typewriter is built.
 */
#include "main/menus/briefing_message.h"

#include "core/bounds.h"
#include "graphics2d/palette.h"
#include "graphics2d/scale.h"
#include "graphics2d/screen.h"
#include "main/menus/briefing_exhibit.h"
#include "main/menus/briefing_script.h"
#include "main/menus/title.h"
#include "main/render/game_fonts.h"
#include "platform/key_codes.h"
#include "platform/timer.h"

#include <algorithm>

namespace {

constexpr fix CHARACTER_TIME = 1835;
// Half a character's time, so that an exhibit keeps the same pace while text is typed, at two
// steps a character, and while a key is awaited.
constexpr fix ANIMATION_STEP = CHARACTER_TIME / 2;
constexpr fix PAGE_TIME_OUT = 300_fx;

struct TextColors {
    Rgb text, shadow;
};

constexpr TextColors TEXT_COLORS[] = {
    {{0, 54, 0}, {0, 19, 0}},  {{42, 38, 32}, {14, 14, 14}}, {{63, 0, 0}, {31, 0, 0}},   {{0, 0, 54}, {0, 0, 19}},
    {{14, 14, 14}, {0, 0, 0}}, {{54, 54, 0}, {19, 19, 0}},   {{0, 54, 54}, {0, 19, 19}},
};

int displayed_color(Rgb color) { return gr_find_closest_color_current(color.r, color.g, color.b); }

class Typewriter {
public:
    Typewriter(const raster_bitmap& picture, Rect area) : picture_(picture), area_(area), x_(area.x), y_(area.y) {
        choose_colors(0);
    }

    bool run(ScriptReader script) {
        for (;;) {
            const ScriptStep step = script.next();
            perform(step);
            if (typing_slowly_ && escape_while_typing())
                return true;

            if (x_ > area_.x + area_.w)
                start_line();
            if (step.kind == ScriptStep::END_OF_MESSAGE)
                return escape_while_waiting();
            if (step.kind == ScriptStep::END_OF_PAGE || is_below_area()) {
                if (escape_while_waiting())
                    return true;
                clear_page();
                exhibit_.stop_robot();
                typing_slowly_ = true;
            }
        }
    }

private:
    void perform(const ScriptStep& step) {
        switch (step.kind) {
        case ScriptStep::CHARACTER: return type(step.text);
        // A tab never moves back: with the stop at 100 and the pen already 130 from the left edge,
        // the pen stays where it is.
        case ScriptStep::TAB: x_ = std::max(x_, area_.x + tab_stop_); return;
        case ScriptStep::NEW_LINE:
            start_line();
            // The page is cleared here without waiting for a key. That puts y_ back at the top, so
            // run() sees no overflow; a line that wraps below the area does wait there.
            if (is_below_area())
                clear_page();
            return;
        // Scripts count colours from 1 to 7, the table from 0 to 6. A missing number gives -1,
        // which choose_colors() ignores.
        case ScriptStep::COLOR: return choose_colors(step.number() - 1);
        case ScriptStep::FLASHING_CURSOR: flashing_cursor_ = !flashing_cursor_; return;
        case ScriptStep::TAB_STOP: tab_stop_ = step.number(); return;
        case ScriptStep::ROBOT: return exhibit_.show_robot(step.number());
        case ScriptStep::DOOR_ANIMATION: return exhibit_.show_animation(BriefingExhibit::DOOR, step.text);
        case ScriptStep::LOOP_ANIMATION: return exhibit_.show_animation(BriefingExhibit::LOOP, step.text);
        case ScriptStep::STILL_PICTURE: return exhibit_.show_picture(step.text);
        case ScriptStep::END_OF_PAGE:
        case ScriptStep::END_OF_MESSAGE: return;
        }
    }

    void choose_colors(int pair) {
        if (!is_index_of(pair, TEXT_COLORS))
            return;
        text_color_ = displayed_color(TEXT_COLORS[pair].text);
        shadow_color_ = displayed_color(TEXT_COLORS[pair].shadow);
    }

    void type(std::string_view character) {
        // Only slow typing puts characters on display one by one. Otherwise the screen is not
        // updated until the next wait, and the rest of the page appears at once.
        if (typing_slowly_) {
            draw_cursor(text_color_);
            animate_for(ANIMATION_STEP);
            animate_for(CHARACTER_TIME - ANIMATION_STEP);
            draw_cursor(erase_color_);
        }
        print(x_, character, shadow_color_);
        print(x_ + 1, character, text_color_);
        x_ += gr_get_string_size(character).width;
    }

    void print(int x, std::string_view text, int color) const {
        gr_set_current_canvas(nullptr);
        use_font(GFONT_SMALL);
        gr_set_fontcolor(color, TRANSPARENT_BACKGROUND);
        gr_string(x, y_, text);
    }

    void draw_cursor(int color) const {
        if (flashing_cursor_)
            print(x_ + 1, "_", color);
    }

    void flash_cursor() const {
        // The mask leaves the time within the current half second: the cursor is dark for the
        // first quarter second and lit for the second.
        const bool dark = (timer_get_fixed_seconds() & (FIX_HALF - 1)) <= FIX_HALF / 2;
        draw_cursor(dark ? erase_color_ : text_color_);
    }

    void animate_for(fix time) {
        exhibit_.animate();
        gr_update();
        pacer_.wait(time);
    }

    void start_line() {
        const int height = Gamefonts[GFONT_SMALL]->height;
        x_ = area_.x;
        y_ += height + height * 3 / 5;
    }

    bool is_below_area() const { return y_ > area_.y + area_.h; }

    void clear_page() {
        gr_set_current_canvas(nullptr);
        show_fullscr(picture_);
        x_ = area_.x;
        y_ = area_.y;
    }

    bool escape_while_typing() {
        const int key = local_key_inkey();
        if (key == KEY_ENTER || key == KEY_SPACE)
            typing_slowly_ = false;
        return key == KEY_ESC;
    }

    bool escape_while_waiting() {
        // Running out of time counts as an ordinary key and returns false, so an unattended
        // briefing goes on.
        for (const fix start = timer_get_fixed_seconds(); timer_get_fixed_seconds() - start < PAGE_TIME_OUT;) {
            flash_cursor();
            animate_for(ANIMATION_STEP);
            if (const int key = local_key_inkey())
                return key == KEY_ESC;
        }
        return false;
    }

    // Held by reference, since clear_page() draws it again for each new page; it must outlive the
    // Typewriter.
    const raster_bitmap& picture_;
    const Rect area_;
    int x_, y_;
    int tab_stop_ = 0;
    int text_color_ = 0, shadow_color_ = 0;
    const int erase_color_ = displayed_color(BLACK);
    bool flashing_cursor_ = false;
    bool typing_slowly_ = true;
    BriefingExhibit exhibit_;
    Pacer pacer_;
};

} // namespace

bool show_briefing_message(const raster_bitmap& picture, Rect text_area, std::string_view message) {
    return Typewriter(picture, text_area).run(ScriptReader(message));
}
