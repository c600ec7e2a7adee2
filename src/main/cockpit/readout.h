// What the gauges and the heads-up display draw with: their colours, aligned text and the gauge pictures. Everything
// goes to the current canvas, clipped.
#pragma once

#include "core/fix.h"
#include "core/format.h"
#include "graphics2d/rgb.h"

constexpr Rgb READOUT_BLACK{0, 0, 0};
constexpr Rgb READOUT_GREEN{0, 62, 0};
constexpr Rgb READOUT_DIM_GREEN{0, 40, 0};
constexpr Rgb READOUT_RED{40, 0, 0};
constexpr Rgb READOUT_ENERGY{50, 36, 12};
constexpr Rgb READOUT_SHIELDS{28, 28, 46};

struct Pixel {
    int x, y;
};

// Inclusive.
struct PixelRect {
    int left, top, right, bottom;
};

int canvas_width();
int canvas_height();

void use_small_font();
int font_height();
int text_width(const char* text);
void set_text_color(Rgb color);
void set_text_color(int palette_color);
void print_right_aligned(int right, int y, const TextLine& text);

void paint_rect(const PixelRect& rect, int palette_color);
inline void paint_black(const PixelRect& rect) { paint_rect(rect, closest_color(READOUT_BLACK)); }

// Maps the pixels through a row of the fade table.
void darken_rect(const PixelRect& rect, int level);

// A palette colour at full brightness from no distance, and black at `range`.
int faded_by_distance(int color, fix distance, fix range);

// `gauge` is a GaugeId, or an entry of the run that one starts.
void draw_gauge(Pixel at, int gauge);

// The slow blink of something that is about to run out, and the fast one of the homing warning.
bool slow_blink_on();
bool homing_warning_on();

// Whether the local player's cloak or invulnerability is in the last seconds, during which it blinks.
bool cloak_running_out();
bool invulnerability_running_out();

// Whether the local player has that key, counted in the order of the key gauges.
bool holds_key(int key);

// The local player's, in whole units and never negative.
int shown_energy();
int shown_shields();

// "Score" and the score, or in an anarchy game "Kills" and the kills.
const char* standing_label();
int standing_value();

// Runs down the time for which the points just won are shown, and prints them while it lasts.
void hud_show_score_added(int right, int y);
