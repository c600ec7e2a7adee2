/*
 * Small helpers shared by the gauges and the heads-up display: drawing on the current canvas, and
 * the local player's state in the form in which it is shown. Text is measured and printed in the
 * current font, so that has to be chosen first. The blinks are read from bits of GameTime, so
 * everything that uses the same one blinks in step.
 */
#include "main/cockpit/readout.h"

#include "graphics2d/blit.h"
#include "graphics2d/draw.h"
#include "graphics2d/palette.h"
#include "main/cockpit/score.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/text.h"
#include "main/game/cheats.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/render/game_fonts.h"

#include <algorithm>

namespace {

// Half a second in fixed point, so this bit is off for half a second and on for the next. The fast
// one changes every quarter of a second.
constexpr fix SLOW_BLINK_BIT = 0x8000;
constexpr fix FAST_BLINK_BIT = 0x4000;
constexpr fix CLOAK_WARNING_TIME = 3_fx;
constexpr fix INVULNERABILITY_WARNING_TIME = 4_fx;

// Full brightness until the last second, then fading.
Rgb added_score_color() {
    // With a second left the level is 30 and the green 60; with half a second left they are 20 and
    // 40. Above that the green is held at 62.
    const int level = f2i(score_time * 20) + 10;
    return {0, std::min(level * 2, READOUT_GREEN.g), 0};
}

} // namespace

int canvas_width() { return grd_curcanv->bitmap.w; }
int canvas_height() { return grd_curcanv->bitmap.h; }

void use_small_font() { gr_set_curfont(Gamefonts[GFONT_SMALL]); }
int font_height() { return grd_curcanv->font->height; }
int text_width(const char* text) { return gr_get_string_size(text).width; }
void set_text_color(Rgb color) { set_text_color(closest_color(color)); }
void set_text_color(int palette_color) { gr_set_fontcolor(palette_color, TRANSPARENT_BACKGROUND); }

void print_right_aligned(int right, int y, const TextLine& text) {
    gr_string(right - text_width(text.c_str()), y, text.c_str());
}

void paint_rect(const PixelRect& rect, int palette_color) {
    gr_setcolor(palette_color);
    gr_rect(rect.left, rect.top, rect.right, rect.bottom);
}

void darken_rect(const PixelRect& rect, int level) {
    Gr_scanline_darkening_level = level;
    gr_rect(rect.left, rect.top, rect.right, rect.bottom);
    // The level is a global that later drawing would also obey, so it is switched off again at
    // once.
    Gr_scanline_darkening_level = GR_DARKENING_OFF;
}

int faded_by_distance(int color, fix distance, fix range) {
    constexpr int TRUE_COLOR_ROW = 31;
    // Half the range gives row 15 of 31. The distance must not exceed the range, or the row would
    // be negative; the radar drops such objects first.
    return gr_fade_row(f2i((FIX_ONE - fixdiv(distance, range)) * TRUE_COLOR_ROW))[color];
}

void draw_gauge(Pixel at, int gauge) { gr_bitmapm(at.x, at.y, piggy_resident_bitmap(Gauges[gauge])); }

bool slow_blink_on() { return (GameTime & SLOW_BLINK_BIT) != 0; }

bool homing_warning_on() { return local_player().homing_distance >= 0 && (GameTime & FAST_BLINK_BIT) != 0; }

// Tells only how much time is left, not whether the cloak is on, and stays true after the time has
// passed. The same goes for invulnerability below.
bool cloak_running_out() { return local_player().cloak_start + CLOAK_TIME_MAX - GameTime <= CLOAK_WARNING_TIME; }

bool invulnerability_running_out() {
    return local_player().invulnerable_start + INVULNERABLE_TIME_MAX - GameTime <= INVULNERABILITY_WARNING_TIME;
}

bool holds_key(int key) {
    // The key must be 0 to 2, for blue, gold and red, as it is used as an index unchecked.
    constexpr std::array KEY_FLAGS{PLAYER_FLAG_BLUE_KEY, PLAYER_FLAG_GOLD_KEY, PLAYER_FLAG_RED_KEY};
    return local_player().flags & KEY_FLAGS[key];
}

int shown_energy() { return std::max(f2i_rounded(local_player().energy), 0); }
int shown_shields() { return std::max(f2i_rounded(local_player().shields), 0); }

const char* standing_label() { return txt(is_anarchy() ? TXT_KILLS : TXT_SCORE); }
int standing_value() { return is_anarchy() ? local_player().kills : local_player().score; }

void hud_show_score_added(int right, int y) {
    if (is_anarchy() || score_display == 0)
        return;
    // The time runs down only here, so this should be called once a frame: a second call would
    // shorten the display. Clearing score_display ends it.
    score_time -= FrameTime;
    if (score_time <= 0) {
        score_time = 0;
        score_display = 0;
        return;
    }
    set_text_color(added_score_color());
    print_right_aligned(right, y,
                        Cheats_enabled ? format_line("%s", txt(TXT_CHEATER)) : format_line("%5d", score_display));
}
