/*
 * Shows the high score table and enters new results into it. scores_maybe_add_player finds the
 * place, writes the changed table and shows it, while scores_view shows what the file holds. Both
 * go through show_table, which draws the page once and then lets wait_for_viewer redraw just the
 * highlighted row until a key or button ends it. Last_game carries the newest result to the extra
 * row when it has no place in the table.
 */
#include "main/menus/scores.h"

#include "core/format.h"
#include "core/strings.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/data/text.h"
#include "main/game/controls.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/menus/menu_background.h"
#include "main/menus/message_box.h"
#include "main/menus/modal_screen.h"
#include "main/menus/score_table.h"
#include "main/render/game_fonts.h"
#include "platform/keys.h"
#include "platform/mouse.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int EXTRA_ROW = MAX_HIGH_SCORES; // shows a result that did not make the table
constexpr const char* NEW_BEST_SAYING = "There is always deeper.";
constexpr char TABULAR_ONE = '\x84'; // the small font's "1" of the other digits' width
constexpr fix GLOW_STEP_TIME = 512;
constexpr int MOUSE_BUTTONS = 3;

constexpr Rgb HEADING_COLOR{62, 52, 10};
constexpr int BRIGHTEST_GREY = 56;

score_entry Last_game;

constexpr Rgb grey(int level) { return {level, level, level}; }

std::string with_commas(int number) {
    std::string text = std::to_string(number);
    // Works from the right, so an insertion does not shift the positions still to come: 1234567
    // becomes 1234,567 and then 1,234,567. The digit test stops at a minus sign, so -123456
    // becomes -123,456.
    for (int at = int(text.size()) - 3; at > 0 && std::isdigit(text[at - 1]); at -= 3)
        text.insert(at, ",");
    return text;
}

// Secret levels have negative numbers: -2 is shown as S2.
std::string level_name(int level) { return level < 0 ? format_string("S%d", -level) : std::to_string(level); }

// Positions are in layout units.
class ScorePage {
public:
    void draw(const score_table& table, bool from_menu) {
        raster_canvas window = screen_window(page_.area);
        const CanvasScope on_page(&window);
        nm_draw_background(0, 0, page_.area.w - 1, page_.area.h - 1);

        use_text_color(HEADING_COLOR);
        use_font(GFONT_MEDIUM_3);
        print_centered(15, txt(TXT_HIGH_SCORES));
        use_font(GFONT_SMALL);
        print(71, 50, txt(TXT_NAME));
        print(122, 50, txt(TXT_SCORE));
        print(167, 50, txt(TXT_SKILL_COLUMN));
        print(210, 50, txt(TXT_LEVELS_COLUMN));
        print(253, 50, txt(TXT_TIME_COLUMN));
        if (from_menu)
            print_centered(175, txt(TXT_RESET_SCORES_HINT));

        use_text_color(grey(BRIGHTEST_GREY));
        print_centered(31, format_string("%c%s%c  - %s", '"', table.saying, '"', table.entries[0].name));
        // The greys fall from 56 in the first row to 20 in the tenth. The extra row is not drawn
        // here; it first appears when wait_for_viewer highlights it.
        for (int row = 0; row < MAX_HIGH_SCORES; ++row)
            draw_row(row, table.entries[row], grey(BRIGHTEST_GREY - 4 * row));
    }

    // Sets up its own canvas, font and colour because wait_for_viewer also calls it outside of
    // draw. It does not clear the background, so it suits redrawing the same text in another
    // colour.
    void draw_row(int row, const score_entry& entry, Rgb color) {
        raster_canvas window = screen_window(page_.area);
        const CanvasScope on_page(&window);
        use_font(GFONT_SMALL);
        use_text_color(color);

        // The first place stands apart at 66; the others follow from 83 to 155 in steps of 9, and
        // the extra row is at 172.
        const int y = row == 0 ? 66 : row == EXTRA_ROW ? 172 : 74 + 9 * row;
        if (row != EXTRA_ROW)
            print_right(57, y, format_string("%d.", row + 1));
        if (!entry.name[0])
            return print(66, y, txt(TXT_EMPTY));
        print(66, y, entry.name);
        print_right(149, y, with_commas(entry.score));
        print(165, y, txt(TXT_DIFFICULTY_0, entry.difficulty));
        // A level number of 0 means there is no range to show, and the column stays blank.
        if (entry.starting_level != 0 && entry.ending_level != 0)
            print_right(232, y, level_name(entry.starting_level) + '-' + level_name(entry.ending_level));
        // 3725 seconds are 62 minutes, shown as 1:02:05.
        const int minutes = entry.seconds / 60;
        print_right(276, y, format_string("%d:%02d:%02d", minutes / 60, minutes % 60, entry.seconds % 60));
    }

private:
    void print(int x, int y, std::string_view text) const { gr_string(page_.at(x), page_.at(y), text); }
    void print_centered(int y, std::string_view text) const { gr_string(TEXT_CENTERED, page_.at(y), text); }

    void print_right(int x, int y, std::string text) const {
        // Must come before the width is measured, since the replacement digit has a different
        // width from the plain one. With digits of equal width the columns line up.
        std::ranges::replace(text, '1', TABULAR_ONE);
        gr_string(page_.at(x) - gr_get_string_size(text).width, page_.at(y), text);
    }

    ScaledPage page_;
};

bool any_button_pressed() {
    int presses = joystick_button_chose();
    for (int button = 0; button < MOUSE_BUTTONS; ++button)
        presses += mouse_button_down_count(button);
    return presses > 0;
}

// No comes first, so Yes is answer 1, and any other result leaves the table alone.
bool reset_confirmed() { return nm_messagebox(nullptr, {txt(TXT_NO), txt(TXT_YES)}, "%s", txt(TXT_RESET_SCORES)) == 1; }

// Returns true when the user asked for the table to be reset.
bool wait_for_viewer(ScorePage& page, const score_table& table, int highlight) {
    Pacer pacer;
    for (size_t step = 0;; ++step) {
        if (highlight >= 0) {
            // The step wraps around the table of levels, so the glow repeats without a jump every
            // 64 steps.
            const int glow = PULSE_LEVELS[step % PULSE_LEVELS.size()];
            page.draw_row(highlight, highlight < EXTRA_ROW ? table.entries[highlight] : Last_game, grey(2 * glow + 14));
        }
        gr_update();
        pacer.wait(GLOW_STEP_TIME);

        const int key = key_inkey_press();
        if (key == KEY_ESC || key == KEY_ENTER || key == KEY_SPACE || any_button_pressed())
            return false;
        if (key == KEY_PRINT_SCREEN)
            save_screen_shot(false);
        // The order of the tests matters: the question is asked only for Ctrl+R and only without a
        // highlight. After a No the loop goes on.
        if (key == (KEY_R | KEY_CTRLED) && highlight < 0 && reset_confirmed())
            return true;
    }
}

// Returns as wait_for_viewer does.
bool show_table(const score_table& table, int highlight) {
    set_screen_mode(SCREEN_MODE_MENU);
    gr_set_current_canvas(nullptr);
    // The page measures the screen and the small font when it is made, so it has to follow the
    // change of screen mode.
    ScorePage page;
    page.draw(table, highlight < 0);
    gr_update();
    gr_palette_fade_in(gr_palette);
    // Drops input from before the page was visible, which could otherwise close it at once.
    game_flush_inputs();

    const bool reset = wait_for_viewer(page, table, highlight);
    gr_palette_fade_out();
    game_flush_inputs();
    return reset;
}

} // namespace

void scores_view(int highlight) {
    // After a reset the file is read again, so the user sees the default table next.
    while (show_table(scores_read(), highlight))
        scores_reset();
}

void scores_maybe_add_player(bool abort_flag) {
    score_table table = scores_read();
    // Must be filled before the search, which compares against it, and before show_table, which
    // may draw it in the extra row.
    Last_game = scores_fill_struct();
    const auto beaten =
        std::ranges::find_if(table.entries, [](const score_entry& entry) { return entry.score < Last_game.score; });
    // Only a strictly lower score is beaten, so a tie goes below the older result. In the default
    // table 9500 takes place 1, 9000 takes place 2, and 1000 beats nobody and gives 10, which is
    // EXTRA_ROW.
    const int place = int(beaten - table.entries.begin());
    if (place == EXTRA_ROW && abort_flag)
        return;

    if (place != EXTRA_ROW) {
        if (place == 0)
            copy_text(table.saying, NEW_BEST_SAYING);
        else
            nm_messagebox(txt(TXT_HIGH_SCORE), {txt(TXT_OK)}, "%s %s!", txt(TXT_YOU_PLACED), txt(TXT_FIRST, place));
        // Moves the beaten entries down by one and drops the last, which frees the slot before the
        // new result is stored there.
        std::shift_right(beaten, table.entries.end(), 1);
        *beaten = Last_game;
        scores_write(table);
    }
    show_table(table, place); // from memory, so that the result shows even if it could not be written
}
