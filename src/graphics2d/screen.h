// The screen: the video mode, its surface, and the canvas that views the surface's pixels.
#pragma once

#include "core/fix.h"
#include "graphics2d/canvas.h"

struct SDL_Surface;

constexpr uint32_t make_screen_mode(int width, int height) { return uint32_t(width) << 16 | uint16_t(height); }
constexpr int screen_mode_width(uint32_t mode) { return int(mode >> 16); }
constexpr int screen_mode_height(uint32_t mode) { return int(mode & 0xffff); }

struct raster_screen {
    raster_canvas canvas;
    uint32_t mode = 0; // 0 makes the game set the mode again at its next change of screen
    int16_t width = 0, height = 0;
    fix aspect = 0; // the shape of a pixel: 1.0 is square
};

extern raster_screen* grd_curscreen; // null before gr_init

int gr_init(uint32_t mode); // 0, or -1 when already installed; mode 0 sets no mode yet
void gr_close();
int gr_set_mode(uint32_t mode); // always 0: a mode that cannot be set is fatal
void gr_update();

bool gr_check_fullscreen();
bool gr_toggle_fullscreen(); // returns the new state, which takes effect with the next gr_set_mode

SDL_Surface* gr_screen_surface(); // null before the first mode
