/*
 * Gives the menu screens their common ground: scaling from the layout size to the real screen,
 * drawing into the current canvas, and reading the pointer and joystick once per pass. The size
 * helpers measure grd_curscreen when they are called, so they belong after a change of screen
 * mode. Drawing goes through the font, text colour and canvas that were selected last. ModalInput
 * and Pacer keep state for the length of a screen, the one to restore input settings and the other
 * to time its steps.
 */
#include "main/menus/modal_screen.h"

#include "graphics2d/blit.h"
#include "graphics2d/draw.h"
#include "graphics2d/screen.h"
#include "main/cockpit/exit_sequence.h"
#include "main/game/game_mode.h"
#include "main/render/game_fonts.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/timer.h"

#include <SDL.h>
#include <algorithm>

namespace {

constexpr float SMALL_FONT_LAYOUT_HEIGHT = 5;
constexpr int CHOOSING_BUTTONS = 4;
constexpr Rgb CLOSE_BOX_COLOR{42, 42, 42};

} // namespace

int screen_scale_x() { return grd_curscreen->width / LAYOUT_WIDTH; }
int screen_scale_y() { return grd_curscreen->height / LAYOUT_HEIGHT; }

raster_canvas screen_window(Rect area) {
    const int width = grd_curscreen->width, height = grd_curscreen->height;
    const int left = std::clamp(area.x, 0, width - 1), top = std::clamp(area.y, 0, height - 1);
    // The lower bound of left + 1 keeps the window at least one pixel wide, even for an area
    // wholly off the screen. On a 640 pixel wide screen, x = -10 and w = 50 give left 0 and right
    // 40.
    const int right = std::clamp(area.x + area.w, left + 1, width);
    const int bottom = std::clamp(area.y + area.h, top + 1, height);
    raster_canvas window;
    gr_init_sub_canvas(window, grd_curscreen->canvas, left, top, right - left, bottom - top);
    return window;
}

OwnedBitmap copy_of(const raster_bitmap& bitmap) {
    OwnedBitmap copy(bitmap.w, bitmap.h);
    gr_bm_ubitblt(bitmap.w, bitmap.h, 0, 0, 0, 0, bitmap, copy);
    return copy;
}

void use_font(int slot) { gr_set_curfont(Gamefonts[slot]); }

void use_text_color(Rgb color) { gr_set_fontcolor(closest_color(color), TRANSPARENT_BACKGROUND); }

void fill_rect(Rect area, Rgb color) {
    if (area.w < 1 || area.h < 1)
        return;
    gr_setcolor(closest_color(color));
    // gr_rect takes the last column and row as part of the rectangle, hence the - 1; an empty area
    // has to be turned away before this.
    gr_rect(area.x, area.y, area.x + area.w - 1, area.y + area.h - 1);
}

void draw_close_box(int x, int y) {
    fill_rect({x, y, CLOSE_BOX_SIZE, CLOSE_BOX_SIZE}, BLACK);
    fill_rect({x + 1, y + 1, CLOSE_BOX_SIZE - 2, CLOSE_BOX_SIZE - 2}, CLOSE_BOX_COLOR);
}

void fade_in_if_dark() {
    if (gr_palette_faded_out)
        gr_palette_fade_in(gr_palette);
}

ScaledPage::ScaledPage() {
    const int width = grd_curscreen->width, height = grd_curscreen->height;
    // The tightest of the three limits wins. A small font 10 pixels high on a 640x480 screen gives
    // min(2, 2, 2.4) = 2, so the area is 640x400 at (0, 40).
    scale = std::min({Gamefonts[GFONT_SMALL]->height / SMALL_FONT_LAYOUT_HEIGHT, float(width) / LAYOUT_WIDTH,
                      float(height) / LAYOUT_HEIGHT});
    const int w = at(LAYOUT_WIDTH), h = at(LAYOUT_HEIGHT);
    area = {(width - w) / 2, (height - h) / 2, w, h};
}

void Pointer::read() {
    // The state of the previous read must be saved before it is overwritten, since pressed and
    // released are the change between two reads and hold for one pass only.
    const bool was_held = held;
    held = mouse_button_state(0);
    pressed = held && !was_held;
    released = was_held && !held;
    mouse_get_pos(x, y);
}

bool joystick_button_chose() {
    int presses = 0;
    for (int button = 0; button < CHOOSING_BUTTONS; ++button)
        presses += joy_get_button_down_cnt(button);
    return presses > 0;
}

// SDL_ShowCursor returns the state from before the call, so one call both shows the cursor and
// remembers what to restore.
ModalInput::ModalInput() : keys_repeated_(keyd_repeat), cursor_was_shown_(SDL_ShowCursor(SDL_ENABLE)) {
    keyd_repeat = true;
}

ModalInput::~ModalInput() {
    SDL_ShowCursor(cursor_was_shown_);
    keyd_repeat = keys_repeated_;
}

bool game_runs_behind_menus() {
    return is_multiplayer() && Function_mode == FUNCTION_MODE_GAME && Endlevel_sequence == 0;
}

Pacer::Pacer() : due_(timer_get_fixed_seconds()) {}

void Pacer::wait(fix interval) {
    // Counting from the last due time, not from now, keeps small delays from adding up over many
    // steps.
    due_ += interval;
    if (const fix now = timer_get_fixed_seconds(); now - due_ > 0)
        due_ = now; // lost time is not made up for
    while (timer_get_fixed_seconds() - due_ < 0)
        kv_delay(1);
}
