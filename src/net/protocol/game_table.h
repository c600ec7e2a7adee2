// The table of the game list screen: what its cells say, and drawing it.
#pragma once

#include "core/format.h"
#include "graphics2d/canvas.h"

#include <array>
#include <string>

struct netgame_info;

constexpr int GAME_TABLE_COLUMNS = 8;
using GameRow = std::array<TextLine, GAME_TABLE_COLUMNS>;

// Without a game, a row holds only its number.
GameRow game_table_row(int row, const netgame_info* game);

// The text, cut and ended with dots if it is wider than that in the current font.
std::string fit_into_cell(std::string text, int width);

// Covers the screen for as long as it lives.
class GameTable {
public:
    GameTable();
    ~GameTable();

    void draw_frame();
    void draw_socket_line(int socket);
    void draw_row(int row, bool highlighted);

private:
    int scaled(int reference_width) const;
    void draw_back(int y, int height);

    raster_canvas area_;
    OwnedBitmap covered_;
    CanvasScope scope_{&area_};
    int line_height_, network_menu_hskip_, socket_y_, headings_y_;
};
