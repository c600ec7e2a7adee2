// The 3D window of each cockpit mode, what surrounds it, and the composition of a frame.
#include "main/game/screen.h"

#include "core/error.h"
#include "graphics2d/blit.h"
#include "graphics2d/canvas.h"
#include "graphics2d/draw.h"
#include "graphics2d/font.h"
#include "graphics2d/palette.h"
#include "graphics2d/pcx.h"
#include "graphics2d/screen.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/gauges.h"
#include "main/cockpit/hud.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/radar.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/demo/demo_state.h"
#include "main/game/frame_texts.h"
#include "main/game/game_clock.h"
#include "main/render/game_fonts.h"
#include "main/render/render.h"

#include <algorithm>

int Cockpit_mode = COCKPIT_FULL;
int max_window_w = 0;
int max_window_h = 0;
int Game_window_x = 0;
int Game_window_y = 0;
int Game_window_w = 0;
int Game_window_h = 0;
// One entry for each screen page. The value -1 matches no cockpit mode, so the next
// update_cockpits on that page sets up the gauges again.
std::array<int, 2> last_drawn_cockpit{-1, -1};
bool force_cockpit_redraw = false;
raster_bitmap background_bitmap;

namespace {

constexpr const char* BACKGROUND_FILE = "statback.pcx";

bool has_gauges() { return Cockpit_mode == COCKPIT_FULL || Cockpit_mode == COCKPIT_STATUS_BAR; }

// The window's size comes from the pilot's option file, so it can be anything.
bool fits(int size, int maximum) { return size > 0 && size <= maximum; }

// The bottom and right edges come from the render size, so a top of 0 blanks the whole screen.
void clear_screen_below(int top) {
    gr_setcolor(gr_find_closest_color(0, 0, 0));
    gr_rect(0, top, VR_render_width, VR_render_height);
}

// An odd margin leaves its spare pixel on the right or at the bottom, because the division rounds
// down.
void centre_game_window() {
    Game_window_x = (max_window_w - Game_window_w) / 2;
    Game_window_y = (max_window_h - Game_window_h) / 2;
    game_init_render_sub_buffers(Game_window_x, Game_window_y, Game_window_w, Game_window_h);
}

void init_status_bar_window(int screen_h) {
    // The window gets 200 of every 272 lines and the status bar the rest: a height of 272 gives
    // 200, and 544 gives 400. update_cockpits draws the bar's art from this line down.
    max_window_h = screen_h * 200 / 272;
    // One bad dimension resets both. The full screen window below checks width and height
    // separately.
    if (!fits(Game_window_w, max_window_w) || !fits(Game_window_h, max_window_h)) {
        Game_window_w = max_window_w;
        Game_window_h = max_window_h;
    }
    clear_screen_below(Game_window_h);
    centre_game_window();
}

void init_full_screen_window() {
    // At COCKPIT_RESOLUTION the window fills the maximum size, whatever the pilot's options say.
    const bool resizable = VR_screen_mode != COCKPIT_RESOLUTION;
    if (!resizable || !fits(Game_window_w, max_window_w))
        Game_window_w = max_window_w;
    if (!resizable || !fits(Game_window_h, max_window_h))
        Game_window_h = max_window_h;
    centre_game_window();
}

void init_letterbox_window() {
    const int height = 3 * VR_render_height / 4;
    clear_screen_below(0);
    game_init_render_sub_buffers(0, (VR_render_height - height) / 2, VR_render_width, height);
}

void draw_cockpit_art(int top) { gr_bitmapm(0, top, piggy_resident_bitmap(cockpit_bitmap[Cockpit_mode])); }

// With a width of 101 and a window of 80, x is 10 and right is 11. The wider margin is used on
// both sides, so the left strip starts at -1 and copy_background_rect cuts it to 0.
void fill_around_game_window() {
    // Rounded up, so that an odd margin is covered to the last pixel.
    const int right = max_window_w - Game_window_w - Game_window_x;
    const int below = max_window_h - Game_window_h - Game_window_y;
    fill_background(Game_window_x, Game_window_y, Game_window_w, Game_window_h, right, below);
}

} // namespace

void load_background_bitmap() {
    Palette palette;
    if (const int error = pcx_read_bitmap(BACKGROUND_FILE, background_bitmap, BM_INDEX8, &palette))
        Error("File %s - PCX error: %s", BACKGROUND_FILE, pcx_errormsg(error));
    gr_remap_bitmap_good(background_bitmap, palette, -1, -1);
}

void init_cockpit() {
    // After a change of resolution the screen and the buffers disagree until the next set_screen_mode.
    if (Screen_mode != SCREEN_MODE_GAME || grd_curscreen->width != VR_render_width ||
        grd_curscreen->height != VR_render_height)
        return;
    // Other resolutions allow only the full screen and letterbox modes, so the mode may end up
    // different from the one that was passed to select_cockpit.
    if (VR_screen_mode != COCKPIT_RESOLUTION && Cockpit_mode != COCKPIT_LETTERBOX)
        Cockpit_mode = COCKPIT_FULL_SCREEN;

    gr_set_current_canvas(nullptr);
    gr_set_curfont(Gamefonts[GFONT_SMALL]);

    const int w = grd_curscreen->width;
    const int h = grd_curscreen->height;
    switch (Cockpit_mode) {
    case COCKPIT_FULL: game_init_render_sub_buffers(0, 0, w, 2 * h / 3); break;
    // The fractions scale a 640 by 480 layout. At 480 by 272 they give x 12, y 50, width 453 and
    // height 118. Multiplying before dividing keeps the precision.
    case COCKPIT_REAR_VIEW: game_init_render_sub_buffers(w / 40, 89 * h / 480, 604 * w / 640, 209 * h / 480); break;
    case COCKPIT_STATUS_BAR: init_status_bar_window(h); break;
    case COCKPIT_FULL_SCREEN:
        max_window_w = w;
        max_window_h = h;
        init_full_screen_window();
        break;
    case COCKPIT_LETTERBOX: init_letterbox_window(); break;
    }
}

// Choosing the current mode again does nothing; the window is not even laid out anew.
void select_cockpit(int mode) {
    if (mode == Cockpit_mode)
        return;
    Cockpit_mode = mode;
    init_cockpit();
}

// Leaves the letterbox and the rear view alone, but clears the messages in any case. A window
// taller than max_window_h goes from the full cockpit to full screen instead of the status bar.
void toggle_cockpit() {
    if (Cockpit_mode == COCKPIT_FULL)
        select_cockpit(Game_window_h > max_window_h ? COCKPIT_FULL_SCREEN : COCKPIT_STATUS_BAR);
    else if ((Cockpit_mode == COCKPIT_STATUS_BAR || Cockpit_mode == COCKPIT_FULL_SCREEN) && !Rear_view)
        select_cockpit(COCKPIT_FULL);
    HUD_clear_messages();
}

void reset_cockpit() {
    force_cockpit_redraw = true;
    forget_drawn_cockpit();
}

void forget_drawn_cockpit() { last_drawn_cockpit.fill(-1); }

// All four bounds are inclusive, and an empty rectangle draws nothing. The tile is anchored at the
// canvas origin, not at the rectangle, so neighbouring strips join without a seam. With a tile 64
// wide, columns 50 to 139 are copied in pieces of 14, 64 and 12.
void copy_background_rect(int left, int top, int right, int bottom) {
    const raster_bitmap& tile = background_bitmap;
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    if (!tile.data)
        return;
    right = std::min(right, canvas.w - 1);
    bottom = std::min(bottom, canvas.h - 1);

    for (int y = std::max(top, 0), h; y <= bottom; y += h) {
        const int tile_y = y % tile.h;
        h = std::min(tile.h - tile_y, bottom + 1 - y);
        for (int x = std::max(left, 0), w; x <= right; x += w) {
            const int tile_x = x % tile.w;
            w = std::min(tile.w - tile_x, right + 1 - x);
            gr_bm_ubitblt(w, h, x, y, tile_x, tile_y, tile, canvas);
        }
    }
}

// Paints a frame round the window without touching its inside. The left and right strips include
// the corners, so the other two need only the window's width. A margin of 0 makes a strip empty.
void fill_background(int x, int y, int w, int h, int dx, int dy) {
    gr_set_current_canvas(&get_current_game_screen());
    copy_background_rect(x - dx, y - dy, x - 1, y + h + dy - 1);
    copy_background_rect(x + w, y - dy, x + w + dx - 1, y + h + dy - 1);
    copy_background_rect(x, y - dy, x + w - 1, y - 1);
    copy_background_rect(x, y + h, x + w - 1, y + h + dy - 1);
}

// The art and the borders are drawn at every call. Only the setup of the gauges depends on force
// or on a mode that is new to this page.
void update_cockpits(bool force) {
    if (VR_render_mode != 0)
        return;
    gr_set_current_canvas(&get_current_game_screen());
    switch (Cockpit_mode) {
    case COCKPIT_FULL:
    case COCKPIT_REAR_VIEW: draw_cockpit_art(0); break;
    // The window above the status bar can be smaller than its area, so the borders are needed here
    // too.
    case COCKPIT_STATUS_BAR: draw_cockpit_art(max_window_h); [[fallthrough]];
    case COCKPIT_FULL_SCREEN: fill_around_game_window(); break;
    }

    int& last_drawn = last_drawn_cockpit[VR_current_page];
    if (force || last_drawn != Cockpit_mode) {
        last_drawn = Cockpit_mode;
        if (has_gauges())
            init_gauges();
    }
}

// The order matters: the 3D view and the HUD are finished in the sub buffer, then copied to the
// screen, and the cockpit goes on top. Gauges and radar come last, or the cockpit art would cover
// them.
void game_do_render_frame() {
    gr_set_current_canvas(&VR_render_sub_buffer[0]);
    render_frame(0);
    game_draw_hud_stuff();

    // The page changes before the cockpit is drawn, because last_drawn_cockpit is looked up by the
    // current page.
    if (VR_use_paging)
        VR_current_page ^= 1;
    const raster_bitmap& window = VR_render_sub_buffer[0].bitmap;
    gr_bm_bitblt(window.w, window.h, window.x, window.y, 0, 0, window, get_current_game_screen().bitmap);

    update_cockpits(false);
    if (has_gauges()) {
        // Lives to the end of this block, so it covers the gauges and not the radar.
        const RecordedGameMode recorded;
        render_gauges();
    }
    if (show_radar && !Endlevel_sequence)
        radar_render_frame();
}

void game_render_frame() {
    set_screen_mode(SCREEN_MODE_GAME);
    play_homing_warning();
    game_do_render_frame();

    // Declared before the fade and alive until the function returns, so it spans the whole fade.
    const TimeStopped stopped;
    gr_palette_fade_in(gr_palette);
}
