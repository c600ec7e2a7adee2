/*
 * Opens an 8-bit SDL video surface and sets up the screen's canvas as a view of its pixels.
 * gr_init turns command-line arguments into flags before it calls gr_set_mode, because
 * open_surface reads them. Setting a mode fills screen_record afresh from the new surface, then
 * selects the canvas and the game font. gr_update passes what has been drawn to the display.
 */
#include "graphics2d/screen.h"

#include "core/args.h"
#include "core/error.h"
#include "graphics2d/host.h"
#include "graphics2d/palette.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>

raster_screen* grd_curscreen = nullptr;

namespace {

constexpr int BITS_PER_PIXEL = 8;
constexpr int DISPLAY_LINES = 240; // the console's display takes no lower surface

raster_screen screen_record;
SDL_Surface* screen = nullptr;
Uint32 sdl_video_flags = SDL_HWPALETTE;
bool checkvidmodeok = true;
bool gr_installed = false;

bool fits_a_bitmap(int size) { return size >= 1 && size <= MAX_BITMAP_SIZE; }

SDL_Surface* open_surface(int width, int height) {
    if (!fits_a_bitmap(width) || !fits_a_bitmap(height))
        return nullptr;
    if (checkvidmodeok && !SDL_VideoModeOK(width, height, BITS_PER_PIXEL, sdl_video_flags))
        return nullptr;
    // A 320x200 mode gets a surface of 240 lines, while its canvas stays 200 high.
    SDL_Surface* surface = SDL_SetVideoMode(width, std::max(height, DISPLAY_LINES), BITS_PER_PIXEL, sdl_video_flags);
    // The pitch may exceed the width and becomes the canvas's row size, so it is held to the same
    // range.
    return surface && fits_a_bitmap(surface->pitch) ? surface : nullptr;
}

fix pixel_aspect(int width, int height) {
    int display_width = 4, display_height = 3;
    FindResArg("aspect", display_width, display_height);
    // At 4:3, 320x200 gives 960 / 800, a pixel aspect of 1.2. The products are formed as floats
    // and clamped, so that large arguments cannot overflow a fix.
    const auto product = [](int a, int b) { return fix(std::clamp(float(a) * float(b), -0x1p30f, 0x1p30f)); };
    return fixdiv(product(display_height, width), product(display_width, height));
}

} // namespace

int gr_init(uint32_t mode) {
    if (gr_installed)
        return -1;
    grd_curscreen = &(screen_record = {});
    if (!FindArg("-window"))
        sdl_video_flags |= SDL_FULLSCREEN;
    if (FindArg("-hwsurface"))
        sdl_video_flags |= SDL_HWSURFACE;
    if (FindArg("-nosdlvidmodecheck"))
        checkvidmodeok = false;

    gr_set_mode(mode);
    // Only the bitmap is kept; the canvas's other fields return to their defaults.
    screen_record.canvas = {.bitmap = screen_record.canvas.bitmap};
    gr_set_current_canvas(nullptr);
    gr_installed = true;
    std::atexit(gr_close);
    return 0;
}

void gr_close() {
    gr_installed = false;
    grd_curscreen = nullptr;
    // SDL owns the surface that SDL_SetVideoMode returns, so the pointer is dropped and not freed.
    screen = nullptr;
}

int gr_set_mode(uint32_t mode) {
    if (mode == 0)
        return 0;
    gr_palette_clear();
    SDL_WM_SetCaption("Q3V-Tessary v0.50", "Korvane");
    const int width = screen_mode_width(mode), height = screen_mode_height(mode);
    screen = open_surface(width, height);
    if (!screen)
        Error("Could not set %dx%dx8 video mode\n", width, height);

    screen_record = {{}, mode, int16_t(width), int16_t(height), pixel_aspect(width, height)};
    gr_init_bitmap(screen_record.canvas.bitmap, BM_INDEX8, 0, 0, width, height, screen->pitch,
                   static_cast<uint8_t*>(screen->pixels));
    gr_set_current_canvas(nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    gamefont_choose_game_font(width, height);
    return 0;
}

void gr_update() {
    // SDL takes four zeros to mean the whole surface.
    if (screen)
        SDL_UpdateRect(screen, 0, 0, 0, 0);
}

bool gr_check_fullscreen() { return sdl_video_flags & SDL_FULLSCREEN; }

bool gr_toggle_fullscreen() {
    sdl_video_flags ^= SDL_FULLSCREEN;
    screen_record.mode = 0;
    return gr_check_fullscreen();
}

SDL_Surface* gr_screen_surface() { return screen; }
