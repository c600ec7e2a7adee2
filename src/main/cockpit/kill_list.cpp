/*
 * Draws the standings upwards from the bottom of the current canvas, in one column or two.
 * hud_show_kill_list() works out the rows and hands each place to print_team() or print_player(),
 * which print within the x positions of a Column. Those positions are multiples of the current
 * font's average character width, so the font must be chosen before the call. Whether to draw at
 * all is left to the caller, as KILL_LIST_OFF is not tested here.
 */
#include "main/cockpit/kill_list.h"

#include "graphics2d/font.h"
#include "graphics2d/screen.h"
#include "main/cockpit/player_colors.h"
#include "main/cockpit/readout.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/screen.h"
#include "main/multi/kills.h"
#include "main/multi/ping.h"
#include "net/protocol/records.h"

#include <string_view>

int Show_kill_list = KILL_LIST_KILLS;
fix Show_kill_list_timer = 0;

namespace {

constexpr int MAX_SINGLE_COLUMN = 4;
constexpr int NAME_MARGIN = 3;
constexpr Rgb DISCONNECTED_COLOR{24, 24, 24};

struct Column {
    int name_x, value_x, ping_x;
};

int characters(int count) { return int(count * grd_curcanv->font->avg_width); }

Column left_column() {
    // Cooperative games show scores, which are wider than kills, so the names get less room. The
    // ping follows the value: 14 characters in for scores, 13 for kills, 21 for efficiency.
    const int value_x = characters(is_cooperative() ? 7 : 9);
    const int value_width = is_cooperative() ? 7 : Show_kill_list == KILL_LIST_EFFICIENCY ? 12 : 4;
    return {1, value_x, value_x + characters(value_width)};
}

Column right_column() {
    const bool wide_values = is_cooperative() || Show_kill_list == KILL_LIST_EFFICIENCY;
    const int name_x = canvas_width() - characters(Cockpit_mode == COCKPIT_FULL ? 12 : 13);
    // The values stand against the right edge here, so the ping goes to the left of the name.
    return {name_x, canvas_width() - characters(wide_values ? 6 : 3), name_x - characters(9)};
}

void print_name(const Column& column, int y, std::string_view name) {
    // Cuts the name from its end until it stays clear of the value. Measuring in pixels is needed
    // because characters differ in width.
    while (!name.empty() && gr_get_string_size(name).width > column.value_x - column.name_x - NAME_MARGIN)
        name.remove_suffix(1);
    gr_string(column.name_x, y, name);
}

TextLine standing(const player& p) {
    if (is_cooperative())
        return format_line("%-6d", p.score);
    if (Show_kill_list != KILL_LIST_EFFICIENCY)
        return format_line("%3d", p.kills);
    const int fights = p.kills + p.times_killed; // a suicide counts -1 and 1
    // With 6 kills and 2 deaths this gives 6/2(75%). One suicide and nothing else makes -1 and 1,
    // so the sum can be 0 even after a death and must not be divided by.
    return format_line("%i/%i(%i%%)", p.kills, p.times_killed, fights == 0 ? 0 : p.kills * 100 / fights);
}

void print_ping(int x, int y, int player_num) {
    const fix ping = ping_stats_getping(player_num);
    if (!ping_stats_on || ping == 0)
        return;
    // The share of pings that got no answer: 19 back out of 20 sent is a loss of 5%.
    const int loss = 100 - ping_stats_getgot(player_num) * 100 / ping_stats_getsent(player_num);
    // The plain 1000, not a fixed-point one, makes fixmul() return a whole number: a ping of 0.05
    // prints as 50.
    gr_printf(x, y, "%lu %i%%", static_cast<unsigned long>(fixmul(ping, 1000)), loss);
}

void print_player(const Column& column, int y, int player_num) {
    const player& p = Players[player_num];
    set_text_color(p.connected == CONNECT_GONE ? closest_color(DISCONNECTED_COLOR) : worn_color(player_num));
    print_name(column, y, p.name);
    gr_string(column.value_x, y, standing(p).c_str());
    print_ping(column.ping_x, y, player_num);
}

void print_team(const Column& column, int y, int team) {
    set_text_color(player_rgb_color(team));
    print_name(column, y, Netgame.team_name[team]);
    gr_printf(column.value_x, y, "%3d", team_kills[team]);
}

void run_down_timer() {
    if (Show_kill_list_timer <= 0)
        return;
    Show_kill_list_timer -= FrameTime;
    if (Show_kill_list_timer < 0)
        Show_kill_list = KILL_LIST_OFF;
}

} // namespace

void hud_show_kill_list() {
    const bool by_team = Show_kill_list == KILL_LIST_TEAMS;
    const std::span<const int> ranking = multi_get_kill_list();
    const int count = int(by_team ? team_kills.size() : ranking.size());
    // Five entries make three rows, with three on the left and two on the right. With none, rows
    // is 0, but the loop that divides by it does not run.
    const int rows = count > MAX_SINGLE_COLUMN ? (count + 1) / 2 : count;

    const int row_height = font_height() + 1;
    // Lifts the list clear of the dashboard by 6 pixels for each full 200 lines of screen height:
    // 12 on a screen 480 high.
    const int dashboard_overlap = Cockpit_mode == COCKPIT_FULL ? 6 * (grd_curscreen->height / 200) : 0;
    const int top = canvas_height() - rows * row_height - dashboard_overlap;
    const Column columns[] = {left_column(), right_column()};
    for (int place = 0; place < count; ++place) {
        const Column& column = columns[place / rows];
        const int y = top + place % rows * row_height;
        if (by_team)
            print_team(column, y, place);
        else
            print_player(column, y, ranking[place]);
    }
    // Runs after the drawing, so the list is still seen in the frame in which its time ends.
    run_down_timer();
}
