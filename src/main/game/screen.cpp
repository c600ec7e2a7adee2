// The resolutions, the render buffer and the switch between the menu's screen and the game's.
#include "main/game/screen.h"

#include "core/args.h"
#include "core/error.h"
#include "graphics2d/canvas.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/cockpit/hud_message.h"
#include "platform/keys.h"

#include <SDL.h>
#include <algorithm>

int Game_screen_mode = DEFAULT_RESOLUTION;
int menu_screen_mode = DEFAULT_RESOLUTION;
bool menu_use_game_res = true;
int automap_mode = DEFAULT_RESOLUTION;
bool automap_use_game_res = true;

// The mode last entered by set_screen_mode, which compares against it to skip needless switches.
int Screen_mode = SCREEN_MODE_NONE;

int VR_screen_mode = 0;
int VR_render_width = 0;
int VR_render_height = 0;
int VR_render_mode = 0;
bool VR_use_paging = false;
int VR_current_page = 0;
// This and VR_offscreen_menu point to one canvas, which is freed through this one.
raster_canvas* VR_offscreen_buffer = nullptr;
raster_canvas* VR_offscreen_menu = nullptr;
std::array<raster_canvas, 2> VR_render_buffer;
std::array<raster_canvas, 2> VR_render_sub_buffer;
std::array<raster_canvas, 2> VR_screen_pages;

namespace {

constexpr int MIN_OFFSCREEN_HEIGHT = 200;

int menu_resolution() { return menu_use_game_res ? Game_screen_mode : menu_screen_mode; }
int automap_resolution() { return automap_use_game_res ? Game_screen_mode : automap_mode; }
// Gives 0 before a screen exists, so that it can be asked before the first mode is set.
int current_resolution() { return grd_curscreen ? static_cast<int>(grd_curscreen->mode) : 0; }

// The menus and the automap borrow this canvas at their own resolutions.
raster_canvas* create_offscreen_canvas(int width, int height) {
    // Width and height grow separately: resolutions of 1024x600 and 800x768 call for a canvas of
    // 1024x768, which holds either.
    height = std::max(height, MIN_OFFSCREEN_HEIGHT);
    for (const int resolution : {menu_resolution(), automap_resolution(), current_resolution()}) {
        width = std::max(width, screen_mode_width(resolution));
        height = std::max(height, screen_mode_height(resolution));
    }
    raster_canvas* canvas = gr_create_canvas(width, height);
    if (!canvas)
        Error("Not enough memory for a screen of %dx%d", width, height);
    return canvas;
}

// There is one surface and gr_update is the flip, so both pages are the whole of it.
void init_screen_pages() {
    const raster_canvas& screen = grd_curscreen->canvas;
    for (raster_canvas& page : VR_screen_pages)
        gr_init_sub_canvas(page, screen, 0, 0, screen.bitmap.w, screen.bitmap.h);
}

void enter_menu_screen() {
    // A mode that already fits is left alone; a newly set one needs the palette loaded again.
    if (current_resolution() != menu_resolution()) {
        if (gr_set_mode(menu_resolution()) != 0)
            Error("Cannot set screen mode for game!");
        gr_palette_load(gr_palette);
    }
    init_screen_pages();
}

void enter_game_screen() {
    if (current_resolution() != Game_screen_mode && gr_set_mode(Game_screen_mode) != 0)
        Error("Cannot set screen mode.");
    reset_cockpit();
    // Read after the mode change, since grd_curscreen then describes the new screen, and before
    // init_cockpit sets up the cockpit for it.
    max_window_w = grd_curscreen->width;
    max_window_h = grd_curscreen->height;
    init_screen_pages();
    init_cockpit();
}

// Being in the right mode is not enough. If the player picked another resolution meanwhile, the
// answer is no and set_screen_mode enters the mode again.
bool screen_is_ready_for(int mode) {
    if (mode != Screen_mode)
        return false;
    if (mode == SCREEN_MODE_MENU)
        return current_resolution() == menu_resolution();
    // For the game the window limit must match the render width too, which catches a changed
    // render size.
    return mode != SCREEN_MODE_GAME || (current_resolution() == Game_screen_mode && max_window_w == VR_render_width);
}

} // namespace

void game_init_render_buffers(int screen_mode, int width, int height, int render_mode) {
    VR_use_paging = FindArg("-doublebuffer") != 0;
    Game_screen_mode = VR_screen_mode = screen_mode;
    VR_render_width = width;
    VR_render_height = height;
    VR_render_mode = render_mode;

    gr_free_canvas(VR_offscreen_buffer);
    // Both pointers are replaced together, so neither is left on the canvas just freed.
    VR_offscreen_buffer = VR_offscreen_menu = create_offscreen_canvas(width, height);
    // The two buffers cover the same pixels, so drawing into one overwrites the other.
    for (raster_canvas& buffer : VR_render_buffer)
        gr_init_sub_canvas(buffer, *VR_offscreen_buffer, 0, 0, width, height);
    game_init_render_sub_buffers(0, 0, width, height);
    reset_cockpit();
}

// Places the game's window inside the render buffers without copying pixels. It has to be called
// again whenever those buffers are set up anew, or the windows would still refer to the old
// canvas.
void game_init_render_sub_buffers(int x, int y, int w, int h) {
    for (size_t page = 0; page < VR_render_buffer.size(); ++page)
        gr_init_sub_canvas(VR_render_sub_buffer[page], VR_render_buffer[page], x, y, w, h);
}

void free_screen_buffers() {
    gr_free_canvas(VR_offscreen_buffer);
    // One canvas was behind both pointers, so it is freed once and both are cleared.
    VR_offscreen_buffer = VR_offscreen_menu = nullptr;
    gr_free_bitmap_data(background_bitmap);
}

void set_screen_mode(int mode) {
    // The render size decides the mode, so a new size in VR_render_width and VR_render_height
    // takes effect at the next call, even if the mode stays the same.
    Game_screen_mode = VR_screen_mode = make_screen_mode(VR_render_width, VR_render_height);
    if (!screen_is_ready_for(mode)) {
        Screen_mode = mode;
        if (mode == SCREEN_MODE_MENU)
            enter_menu_screen();
        else if (mode == SCREEN_MODE_GAME)
            enter_game_screen();
        else
            Error("Invalid screen mode %d", mode);
        VR_current_page = 0;
    }
    // Done even when no switch was needed, because other code may have left another canvas
    // current.
    gr_set_current_canvas(&get_current_game_screen());
}

// Only the stereo render modes, which are never chosen, have anything to reset.
void vr_reset_display() {}

bool gr_toggle_fullscreen_game() {
    const bool fullscreen = gr_toggle_fullscreen();
    hud_message(HUD_CLASS_GENERAL, "toggling fullscreen mode %s", fullscreen ? "on" : "off");
    // Drops key events that piled up around the switch, so they don't act on the game.
    key_flush();
    return fullscreen;
}

void grab_input_if_wanted(bool grab) {
    if (FindArg("-grabmouse"))
        SDL_WM_GrabInput(grab ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

// Call this again after a mode change instead of holding on to its bitmap, as the repair of stale
// pages happens here.
raster_canvas& get_current_game_screen() {
    // The automap and the pilot choice set video modes of their own, which leaves the pages on a surface that is gone.
    const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
    const raster_bitmap& page = VR_screen_pages[VR_current_page].bitmap;
    // The size is compared as well as the address, since a new surface could lie at the old one's
    // address.
    if (page.data != screen.data || page.w != screen.w || page.h != screen.h)
        init_screen_pages();
    return VR_screen_pages[VR_current_page];
}
