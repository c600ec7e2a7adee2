/*
 * Draws the table of who killed whom and keeps it on the screen until the player, the network or a
 * time limit ends it. kmatrix_view runs the loop, and kmatrix_redraw paints the whole picture,
 * once at the start and again when a network poll reports changed kills. Rows and columns follow
 * the same sorted kill list, so a player's row and column have the same position.
 */
#include "main/multi/kill_matrix_screen.h"

#include "core/format.h"
#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "graphics2d/pcx.h"
#include "graphics2d/screen.h"
#include "main/cockpit/hud_log.h"
#include "main/cockpit/player_colors.h"
#include "main/data/text.h"
#include "main/game/controls.h"
#include "main/game/game_mode.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/menus/menu.h"
#include "main/multi/kills.h"
#include "main/render/game_fonts.h"
#include "net/protocol/level_end.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/timer.h"

namespace {

// The layout is in units of a 320 x 200 screen.
constexpr int TITLE_Y = 15;
constexpr int HEADER_Y = 40;
constexpr int FIRST_ROW_Y = 50;
constexpr int ROW_HEIGHT = 9;
constexpr int GAP_ABOVE_DEATHS = 5;
constexpr int FOOTER_Y = 139;
constexpr int NAME_WIDTH = 70;
constexpr int COLUMN_WIDTH = 25;
constexpr int ROOM_FOR_COLUMNS = 230;

enum Grey { DIM = 20, NORMAL = 50, BRIGHT = 62 };

constexpr fix LONGEST_VIEW = 60_fx;
constexpr int JOYSTICK_BUTTONS = 4;
constexpr int MOUSE_BUTTONS = 3;

using Order = std::span<const int>;

// Depends on the current canvas, so the canvas has to be chosen before anything is printed. On a
// canvas 640 wide, x 65 becomes 130.
int rescale_x(int x) { return x * grd_curcanv->bitmap.w / 320; }
int rescale_y(int y) { return y * grd_curcanv->bitmap.h / 200; }

int grey(Grey level) { return gr_find_closest_color(level, level, level); }

// Centres the columns in their room. With four players the names start at (230 - 100) / 2 = 65,
// the first column at 135 and the totals at 235; with eight, at 15, 85 and 285.
int name_x() { return (ROOM_FOR_COLUMNS - N_players * COLUMN_WIDTH) / 2; }
int column_x(int column) { return name_x() + NAME_WIDTH + column * COLUMN_WIDTH; }
int total_x() { return column_x(N_players); }

void print(int x, int y, int color, std::string_view text) {
    gr_set_fontcolor(color, -1);
    // TEXT_CENTERED is a marker and not a position, so it must not be scaled.
    gr_string(x == TEXT_CENTERED ? x : rescale_x(x), rescale_y(y), text);
}

void kmatrix_draw_names(Order order) {
    for (int column = 0; const int player : order)
        print(column_x(column++), HEADER_Y, worn_color(player), std::string_view(Players[player].name).substr(0, 1));
    print(total_x(), HEADER_Y, grey(BRIGHT), txt(TXT_KILLS));
}

void kmatrix_draw_item(int row, Order order) {
    const int killer = order[row];
    const int y = FIRST_ROW_Y + row * ROW_HEIGHT;
    print(name_x(), y, worn_color(killer), Players[killer].name);

    for (int column = 0; const int victim : order) {
        const int count = kill_matrix[killer][victim];
        // The diagonal holds a player's kills of himself. Two of them show as "-2" in the normal
        // grey, while none shows as a dim "0".
        const bool suicides = killer == victim && count != 0;
        print(column_x(column++), y, grey(suicides || count > 0 ? NORMAL : DIM),
              format_line(suicides ? "-%d" : "%d", count).c_str());
    }
    // This is the player's own kill count, not a sum over the row.
    print(total_x(), y, grey(NORMAL), format_line("%4d", Players[killer].kills).c_str());
}

void kmatrix_draw_deaths(Order order) {
    // With eight players the line stands at 50 + 72 + 5 = 127, still above the footer at 139.
    const int y = FIRST_ROW_Y + N_players * ROW_HEIGHT + GAP_ABOVE_DEATHS;
    print(name_x(), y, grey(BRIGHT), txt(TXT_DEATHS));
    for (int column = 0; const int player : order)
        print(column_x(column++), y, grey(BRIGHT), format_line("%d", Players[player].times_killed).c_str());
}

bool player_moves_on() {
    for (int button = 0; button < JOYSTICK_BUTTONS; button++)
        if (joy_get_button_down_cnt(button) > 0)
            return true;
    for (int button = 0; button < MOUSE_BUTTONS; button++)
        if (mouse_button_down_count(button) > 0)
            return true;

    const int key = key_inkey();
    // Print Screen saves a picture and leaves the table open, as it isn't among the keys tested
    // below.
    if (key == KEY_PRINT_SCREEN)
        save_screen_shot(false);
    return key == KEY_ESC || key == KEY_ENTER || key == KEY_SPACE;
}

bool network_moves_on() {
    // Cleared before the poll, so that a change seen afterwards came in during it. The poll
    // function is called without a menu: it gets no items, and its answer comes back in `status`.
    kmatrix_kills_changed = false;
    int status = 0;
    network_endlevel_poll2({}, status, 0);
    if (kmatrix_kills_changed)
        kmatrix_redraw();
    return status <= MENU_CLOSED;
}

} // namespace

void kmatrix_redraw() {
    // Has to come before the list is fetched, as the fetched order decides all rows and columns.
    multi_sort_kill_list();
    const Order order = multi_get_kill_list();

    gr_set_current_canvas(nullptr);
    pcx_read_fullscr("STARS.PCX", nullptr);
    gr_set_curfont(Gamefonts[GFONT_MEDIUM_3]);
    print(TEXT_CENTERED, TITLE_Y, grey(BRIGHT), txt(TXT_KILL_MATRIX_TITLE));

    gr_set_curfont(Gamefonts[GFONT_SMALL]);
    kmatrix_draw_names(order);
    for (int row = 0; row < N_players; row++)
        kmatrix_draw_item(row, order);
    kmatrix_draw_deaths(order);
    print(TEXT_CENTERED, FOOTER_Y, grey(BRIGHT), txt(TXT_KILL_MATRIX_FOOTER));

    gr_update();
    kmatrix_log(false);
    gr_update();
}

void kmatrix_view(bool poll_network) {
    // Taken before the fade, so the 60 seconds include the first drawing and the fade-in.
    const fix opened = timer_get_fixed_seconds();
    set_screen_mode(SCREEN_MODE_MENU);
    kmatrix_redraw();
    gr_palette_fade_in(gr_palette);
    // Drops input left over from before, which could otherwise close the table at once.
    game_flush_inputs();

    for (bool done = false; !done;) {
        done = player_moves_on();
        // Adds to `done` instead of replacing it, so the network is still polled in the pass in
        // which the player moves on, and that poll can't undo the player's choice.
        if (poll_network && is_network_game())
            done |= network_moves_on();
        done |= timer_get_fixed_seconds() - opened > LONGEST_VIEW;
    }

    gr_palette_fade_out();
    // Keeps the key or button that closed the table from acting on whatever comes next.
    game_flush_inputs();
}
