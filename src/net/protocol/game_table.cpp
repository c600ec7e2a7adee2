/*
 * Builds the cells of the game list and draws them as a table. GameTable saves the pixels it
 * covers when it is created and puts them back when it is destroyed. Its drawing methods first
 * restore the background of their own strip, so each can be repeated alone when something changes.
 * draw_frame repaints the whole area, so the socket line and the rows have to be drawn after it.
 */
#include "net/protocol/game_table.h"

#include "core/bounds.h"
#include "graphics2d/blit.h"
#include "graphics2d/screen.h"
#include "main/cockpit/readout.h"
#include "main/menus/menu_background.h"
#include "main/render/game_fonts.h"
#include "net/protocol/game_list.h"
#include "net/protocol/roster.h"

#include <algorithm>

namespace {

struct Column {
    const char* heading;
    int width; // on a screen of REFERENCE_WIDTH
    int gap;
};

constexpr int REFERENCE_WIDTH = 320;
// In the order of the cells from game_table_row. The widths add up to 294, so from TABLE_X the
// table ends at 309 of 320.
constexpr std::array<Column, GAME_TABLE_COLUMNS> COLUMNS{{
    {"", 10, 0},
    {"", 6, 0},
    {"Game", 72, 4},
    {"Mode", 37, 4},
    {"#Plrs", 38, 4},
    {"Mission", 66, 4},
    {"Lev", 25, 4},
    {"Status", 40, 4},
}};

constexpr int AREA_MARGIN = 7; // above and below
constexpr int TITLE_Y = 22;
constexpr int LINES_BELOW_TITLE = 17;
constexpr int TABLE_X = 15;
constexpr int SOCKET_LINE_X = 30;
constexpr const char* ELLIPSIS = " ...";

constexpr Rgb HEADING_COLOR{54, 54, 54};
constexpr Rgb ROW_COLOR{34, 34, 52};
constexpr Rgb HIGHLIGHT_COLOR{62, 54, 12};

const char* network_mode_text(const netgame_info& game) {
    constexpr std::array NAMES{"ANRCHY", "TEAM", "ROBO", "COOP"};
    // The normal protocol passes at once; another one needs an extended record whose features this
    // program has.
    const bool supported = game.protocol == PROTOCOL_NORMAL || (is_extended(game) && has_features_of(game));
    return supported && is_index_of(game.mode, NAMES) ? NAMES[game.mode] : "UNSUP";
}

const char* network_status_text(const netgame_info& game) {
    if (game.status != NETSTATUS_PLAYING)
        return game.status == NETSTATUS_FORMING ? "Forming" : "Between";
    // Closed is tested before full, so a closed game with no room left reads "Closed".
    if (game.game_flags & NETGAME_FLAG_CLOSED)
        return "Closed";
    return count_connected_players(game) == game.max_numplayers ? "Full" : "Open";
}

} // namespace

GameRow game_table_row(int row, const netgame_info* game) {
    const TextLine number = format_line("%d.", row + 1);
    if (!game)
        return {number};
    return {number,
            format_line("%s", is_extended(*game) ? "+" : ""),
            format_line("%s", game->game_name),
            format_line("%s", network_mode_text(*game)),
            format_line("%d/%d", count_connected_players(*game), game->max_numplayers),
            format_line("%s", game->mission_title),
            game->levelnum < 0 ? format_line("S%d", -game->levelnum) : format_line("%d", game->levelnum),
            format_line("%s", network_status_text(*game))};
}

std::string fit_into_cell(std::string text, int width) {
    if (text_width(text.c_str()) <= width)
        return text;
    // Drops characters until the dots fit too; the test for empty ends the loop in a cell narrower
    // than the dots. Widths come from the current font, so it must be set beforehand.
    while (!text.empty() && text_width(text.c_str()) > width - text_width(ELLIPSIS))
        text.pop_back();
    return text + ELLIPSIS;
}

GameTable::GameTable() : covered_(grd_curscreen->width, grd_curscreen->height - 2 * AREA_MARGIN) {
    gr_init_sub_canvas(area_, grd_curscreen->canvas, 0, AREA_MARGIN, covered_.w, covered_.h);
    // Must come before any drawing, or the destructor would put back parts of the table.
    gr_bm_ubitblt(covered_.w, covered_.h, 0, 0, 0, 0, area_.bitmap, covered_);

    const int title_bottom = TITLE_Y + Gamefonts[GFONT_BIG]->height;
    line_height_ = Gamefonts[GFONT_SMALL]->height;
    // The space left between lines, never below 0. With 200 screen lines, a title font of 18 and a
    // small font of 6, the title ends at 40 and (200 - 40) / 17 - 6 gives 3; the socket line is
    // then at 46, the headings at 55 and the first row at 64.
    network_menu_hskip_ = std::max((grd_curscreen->height - title_bottom) / LINES_BELOW_TITLE - line_height_, 0);
    socket_y_ = title_bottom + 2 * network_menu_hskip_;
    headings_y_ = socket_y_ + line_height_ + network_menu_hskip_;
}

GameTable::~GameTable() { gr_bm_ubitblt(covered_.w, covered_.h, 0, 0, 0, 0, covered_, area_.bitmap); }

// Multiplies before dividing to keep precision: 72 becomes 144 on a screen 640 wide.
int GameTable::scaled(int reference_width) const { return reference_width * area_.bitmap.w / REFERENCE_WIDTH; }

// Also selects the canvas and the small font, so it has to precede any text the callers draw or
// measure.
void GameTable::draw_back(int y, int height) {
    gr_set_current_canvas(&area_);
    nm_restore_background(0, y, area_.bitmap.w, height);
    use_small_font();
}

void GameTable::draw_frame() {
    draw_back(0, area_.bitmap.h);
    set_text_color(HEADING_COLOR);
    for (int x = TABLE_X; const Column& column : COLUMNS) {
        gr_string(x, headings_y_, column.heading);
        x += scaled(column.width);
    }
    // The title comes after the headings because they need the small font that draw_back chose.
    gr_set_curfont(Gamefonts[GFONT_BIG]);
    gr_string(TEXT_CENTERED, TITLE_Y, "Netgames");
}

void GameTable::draw_socket_line(int socket) {
    draw_back(socket_y_, line_height_);
    set_text_color(HEADING_COLOR);
    gr_printf(SOCKET_LINE_X, socket_y_, "Current IPX socket is %+d (PgUp/PgDn to change)", socket);
}

void GameTable::draw_row(int row, bool highlighted) {
    const int y = headings_y_ + (row + 1) * (line_height_ + network_menu_hskip_);
    draw_back(y, line_height_);
    set_text_color(highlighted ? HIGHLIGHT_COLOR : ROW_COLOR);
    // A row past the end of the list gets no game, which leaves its number and clears whatever it
    // showed before.
    const GameRow cells = game_table_row(row, is_index_of(row, active_games()) ? &active_games()[row] : nullptr);
    for (int x = TABLE_X, i = 0; const Column& column : COLUMNS) {
        // The gap is not scaled: at width 640 a game name has 144 - 4 = 140 pixels.
        gr_string(x, y, fit_into_cell(cells[i++].c_str(), scaled(column.width) - column.gap));
        x += scaled(column.width);
    }
}
