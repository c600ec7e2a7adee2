// The screen while a game runs: its resolutions, the render buffer, the 3D window of each cockpit mode, and the
// composition of a frame.
#pragma once

#include "graphics2d/screen.h"

#include <array>

// Values of Screen_mode.
constexpr int SCREEN_MODE_NONE = -1; // forces the next switch
constexpr int SCREEN_MODE_MENU = 0;
constexpr int SCREEN_MODE_GAME = 1;

// Values of Cockpit_mode.
constexpr int COCKPIT_FULL = 0;
constexpr int COCKPIT_REAR_VIEW = 1;
constexpr int COCKPIT_STATUS_BAR = 2;
constexpr int COCKPIT_FULL_SCREEN = 3;
constexpr int COCKPIT_LETTERBOX = 4;

constexpr int DEFAULT_RESOLUTION = make_screen_mode(640, 480);
constexpr int COCKPIT_RESOLUTION = make_screen_mode(320, 200); // the only one with cockpit art
// Of those the game offers. Nothing smaller is drawn, and a larger one may be more than the display can open.
constexpr int SMALLEST_RESOLUTION = make_screen_mode(320, 100);
constexpr int LARGEST_RESOLUTION = make_screen_mode(1600, 1200);

extern int Game_screen_mode;
extern int menu_screen_mode;
extern bool menu_use_game_res;
extern int automap_mode;
extern bool automap_use_game_res;

extern int Screen_mode;
extern int Cockpit_mode;

extern int VR_screen_mode;
extern int VR_render_width;
extern int VR_render_height;
extern int VR_render_mode;
extern bool VR_use_paging;
extern int VR_current_page;
extern raster_canvas* VR_offscreen_buffer; // large enough for the game's, the menus' and the automap's screen
extern raster_canvas* VR_offscreen_menu;   // the same canvas, as lent to the menus
extern std::array<raster_canvas, 2> VR_render_buffer;
extern std::array<raster_canvas, 2> VR_render_sub_buffer; // the 3D window
extern std::array<raster_canvas, 2> VR_screen_pages;

extern int max_window_w;
extern int max_window_h;
extern int Game_window_x;
extern int Game_window_y;
extern int Game_window_w;
extern int Game_window_h;

extern std::array<int, 2> last_drawn_cockpit; // per page; -1 has it drawn afresh
extern bool force_cockpit_redraw;
extern raster_bitmap background_bitmap; // tiled around a reduced 3D window

void game_init_render_buffers(int screen_mode, int width, int height, int render_mode);
void game_init_render_sub_buffers(int x, int y, int w, int h);
void load_background_bitmap();
void free_screen_buffers();

void set_screen_mode(int mode);
void vr_reset_display();
bool gr_toggle_fullscreen_game();
// Keeps the mouse inside the window, or lets it go; only with "-grabmouse".
void grab_input_if_wanted(bool grab);
raster_canvas& get_current_game_screen();

void init_cockpit();
void select_cockpit(int mode);
void toggle_cockpit();
// Has the cockpit set up again before the next frame.
void reset_cockpit();
// Has the cockpit and its gauges drawn afresh on both pages.
void forget_drawn_cockpit();

// Tiles the inclusive rectangle of the current canvas.
void copy_background_rect(int left, int top, int right, int bottom);
// Tiles a frame of dx by dy around the window.
void fill_background(int x, int y, int w, int h, int dx, int dy);
void update_cockpits(bool force);

void game_do_render_frame();
void game_render_frame();
