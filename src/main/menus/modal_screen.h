// What every screen of the front end shares: clipped windows, colours, the close box, the pointer, and the rules for
// interrupting a game.
#pragma once

#include "core/fix.h"
#include "graphics2d/canvas.h"
#include "graphics2d/rgb.h"

#include <array>
#include <cstdint>

// Screens are laid out for this size and scaled from there.
constexpr int LAYOUT_WIDTH = 320;
constexpr int LAYOUT_HEIGHT = 200;
constexpr int CLOSE_BOX_SIZE = 6;
constexpr int CLOSE_BOX_INSET = 7; // from the corner of a framed box

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;

    bool has_inside(int column, int row) const { return column > x && column < x + w && row > y && row < y + h; }
};

constexpr Rgb BLACK{0, 0, 0};

// One period of a pulse, as rows of the fade table.
inline constexpr std::array<uint8_t, 64> PULSE_LEVELS{1,  1,  1,  2,  2,  3,  4,  4,  5,  6,  8,  9,  10, 12, 13, 15,
                                                      16, 17, 19, 20, 22, 23, 24, 26, 27, 28, 28, 29, 30, 30, 31, 31,
                                                      31, 31, 31, 30, 30, 29, 28, 28, 27, 26, 24, 23, 22, 20, 19, 17,
                                                      16, 15, 13, 12, 10, 9,  8,  6,  5,  4,  4,  3,  2,  2,  1,  1};

// Whole multiples of the layout size that fit on the screen; 0 on a smaller one.
int screen_scale_x();
int screen_scale_y();

// A canvas over as much of the area as lies on the screen. It is good until the video mode changes.
raster_canvas screen_window(Rect area);
OwnedBitmap copy_of(const raster_bitmap& bitmap);

// These act on the current canvas.
void use_font(int slot);
void use_text_color(Rgb color); // on a transparent background
void fill_rect(Rect area, Rgb color);
void draw_close_box(int x, int y);

// Where a close box drawn at (x, y) takes a click.
constexpr Rect close_box_area(int x, int y) { return {x, y, CLOSE_BOX_SIZE - 1, CLOSE_BOX_SIZE - 1}; }

void fade_in_if_dark();

// The layout area, centred on the screen and enlarged as much as the small font is, but never past the screen.
struct ScaledPage {
    ScaledPage();
    int at(int layout_units) const { return int(layout_units * scale); }

    float scale;
    Rect area;
};

// Follows the left mouse button from pass to pass.
struct Pointer {
    void read();
    bool over(Rect area) const { return area.has_inside(x, y); }

    int x = 0, y = 0;
    bool held = false, pressed = false, released = false;
};

// Whether one of the first four joystick buttons was pressed since the last call.
bool joystick_button_chose();

// Shows the mouse cursor and lets keys repeat for as long as it lives.
class ModalInput {
public:
    ModalInput();
    ~ModalInput();
    ModalInput(const ModalInput&) = delete;
    ModalInput& operator=(const ModalInput&) = delete;

private:
    bool keys_repeated_;
    int cursor_was_shown_;
};

// A multiplayer game cannot wait for one player: its clock runs on, and the screen must call multi_menu_poll.
bool game_runs_behind_menus();

// Spaces steps evenly in time, however long each one takes to draw.
class Pacer {
public:
    Pacer();
    void wait(fix interval);

private:
    fix due_;
};
