// Bitmap fonts, and measuring and drawing text with the current canvas's font and text colours.
//
// In a one-colour font '&' underlines the next character. On a transparent background the bytes 1, c switch to
// colour c - 1, and the byte 4 switches back. A text ends at its first NUL.
#pragma once

#include "graphics2d/canvas.h"

#include <array>
#include <string_view>
#include <vector>

constexpr int TEXT_CENTERED = 0x8000; // as x: centres each line on the canvas

enum : uint16_t { FONT_COLOR = 1, FONT_PROPORTIONAL = 2, FONT_KERNED = 4 };

struct raster_font {
    int16_t width = 0;  // nominal
    int16_t height = 0; // also the line height
    float avg_width = 0;
    uint16_t flags = 0;
    int16_t baseline = 0;
    uint8_t first_char = 0, last_char = 0;
    int16_t bytes_per_row = 0;
    // By letter, which is the character's code less first_char.
    std::array<uint8_t*, 256> glyph_table{};
    std::array<int16_t, 256> widths{};
    const uint8_t* kerning = nullptr; // {first letter, second letter, spacing}..., ended by 255
    std::vector<uint8_t> block;       // the file's data, which the pointers lead into

    bool has_char(uint8_t code) const { return code >= first_char && code <= last_char; }
    int glyph_row_bytes(int glyph_width) const { return flags & FONT_COLOR ? glyph_width : (glyph_width + 7) / 8; }
};

// Also selects the font on the current canvas, and sets both text colours to 0. A missing or damaged file is fatal.
raster_font* gr_init_font(const char* filename);
void gr_close_font(raster_font* font); // null is allowed

inline void gr_set_curfont(const raster_font* font) { grd_curcanv->font = font; }
inline void gr_set_fontcolor(int foreground, int background) {
    grd_curcanv->font_fg = int16_t(foreground);
    grd_curcanv->font_bg = int16_t(background);
}

struct char_metrics {
    int width;   // of the glyph
    int spacing; // from its left edge to that of the next
};
char_metrics get_char_width(const raster_font& font, uint8_t code, uint8_t next);

struct string_size {
    int width, height;
    int nominal_width; // of a character of the font
};
string_size gr_get_string_size(std::string_view text);
inline string_size gr_get_string_size(const char* text) {
    return gr_get_string_size(std::string_view(text ? text : ""));
}
int get_centered_x(std::string_view text); // where the first line starts when centred

void gr_string(int x, int y, std::string_view text);
void gr_ustring(int x, int y, std::string_view text); // for text known to lie on the canvas
[[gnu::format(printf, 3, 4)]] void gr_printf(int x, int y, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void gr_uprintf(int x, int y, const char* format, ...);
