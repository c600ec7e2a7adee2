// Measuring and drawing text.
#include "graphics2d/font.h"

#include "graphics2d/blit.h"
#include "graphics2d/draw.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr uint8_t UNDERLINE_MARK = '&';
constexpr int UNDERLINE_OFFSET = 2, UNDERLINE_ROWS = 2; // below the baseline

// Codes 1..3 set a colour, given by the byte after them, and 4..6 restore it. Each pair is a level of importance.
constexpr int COLOR_LEVELS = 3;
constexpr int gr_message_color_level = 1; // the highest that is honoured

bool is_set_color_code(uint8_t code) { return code >= 1 && code <= COLOR_LEVELS; }
bool is_restore_color_code(uint8_t code) { return code > COLOR_LEVELS && code <= 2 * COLOR_LEVELS; }

// Reads a text as if a NUL followed it, and never passes a NUL.
class TextCursor {
public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    uint8_t peek() const { return text_.empty() ? 0 : uint8_t(text_.front()); }
    bool at_line_end() const { return peek() == '\0' || peek() == '\n'; }
    std::string_view rest() const { return text_; }

    // At a NUL or the end of the text this returns 0 and stays put, so a text cut off after a
    // colour code simply ends there.
    uint8_t take() {
        const uint8_t code = peek();
        text_.remove_prefix(code != '\0');
        return code;
    }

    char_metrics take_char(const raster_font& font) {
        const uint8_t code = take();
        return get_char_width(font, code, peek());
    }

private:
    std::string_view text_;
};

// Calls draw_line(cursor, x, y) for each line, which is to leave the cursor at the line's end.
template <class DrawLine> void for_each_line(int x, int y, std::string_view text, DrawLine draw_line) {
    // The body runs before the test, so an empty text still counts as one line, and a text that
    // ends in a newline has an empty line after it.
    TextCursor cursor(text);
    do {
        // Each line is centred on its own, because get_centered_x measures only up to the line's
        // end.
        draw_line(cursor, x == TEXT_CENTERED ? get_centered_x(cursor.rest()) : x, y);
        y += grd_curcanv->font->height;
    } while (cursor.take() == '\n');
}

struct Glyph {
    const uint8_t* bits;
    int width;
    bool underlined;
};

// Calls plot(column, row, colour) for the pixels that a one-colour glyph paints.
template <class Plot> void plot_glyph(const raster_canvas& canvas, const Glyph glyph, Plot plot) {
    const raster_font& font = *canvas.font;
    const int foreground = canvas.font_fg, background = canvas.font_bg, row_bytes = font.glyph_row_bytes(glyph.width);
    const uint8_t* bits = glyph.bits;
    for (int row = 0, height = font.height; row < height; ++row, bits += row_bytes) {
        // With a baseline of 6, rows 8 and 9 are ruled. For row 7 the difference is -1, which
        // wraps to a huge unsigned number and fails the test.
        const bool ruled = glyph.underlined && unsigned(row - font.baseline - UNDERLINE_OFFSET) < UNDERLINE_ROWS;
        if (!ruled && row_bytes == 1 && background == TRANSPARENT_BACKGROUND) { // the usual case: visit only the ink
            // The shift puts the glyph's last column in bit 0. A width of 5 turns 10100000 into
            // 10100: the lowest set bit, 2, is column 5 - 1 - 2 = 2, and then bit 4 is column 0.
            // `ink & (ink - 1)` clears the lowest set bit, so the loop runs once for each inked
            // pixel.
            for (unsigned ink = bits[0] >> (8 - glyph.width); ink != 0; ink &= ink - 1)
                plot(glyph.width - 1 - std::countr_zero(ink), row, foreground);
            continue;
        }
        for (int column = 0; column < glyph.width; ++column) {
            // The highest bit is leftmost: column 10 is tested in byte 1 with the mask 0x20. A
            // ruled row is inked across the glyph's full width.
            if (ruled || (bits[column >> 3] & (0x80 >> (column & 7))))
                plot(column, row, foreground);
            else if (background != TRANSPARENT_BACKGROUND)
                plot(column, row, background);
        }
    }
}

void draw_glyph_clipped(int x, int y, const Glyph& glyph) {
    plot_glyph(*grd_curcanv, glyph, [=](int column, int row, int color) {
        gr_setcolor(color);
        gr_pixel(x + column, y + row);
    });
}

// Kerning and colour codes can make a text wider than it measures, so even here a glyph may cross the edge.
void draw_glyph(int x, int y, const Glyph& glyph) {
    const raster_bitmap canvas = grd_curcanv->bitmap;
    // When two opposite corners lie on the canvas, so does every pixel between them, and the glyph
    // is written without a test for each.
    if (canvas.contains(x, y) && canvas.contains(x + glyph.width - 1, y + grd_curcanv->font->height - 1))
        plot_glyph(*grd_curcanv, glyph,
                   [=](int dx, int dy, int color) { canvas.row(y + dy)[x + dx] = uint8_t(color); });
    else
        plot_glyph(*grd_curcanv, glyph,
                   [&](int dx, int dy, int color) { gr_bm_pixel(canvas, x + dx, y + dy, uint8_t(color)); });
}

// Carries out the colour code at the cursor, if there is one.
bool take_color_code(TextCursor& cursor, int16_t first_color) {
    const uint8_t code = cursor.peek();
    if (is_set_color_code(code)) {
        cursor.take();
        // The byte holds the colour plus one, as 0 would end the text: 16 selects colour 15. A
        // newline in this place is taken as the colour byte 10 and does not end the line.
        if (const uint8_t color = cursor.take(); color && code <= gr_message_color_level)
            grd_curcanv->font_fg = int16_t(color - 1);
        return true;
    }
    if (is_restore_color_code(code)) {
        if (cursor.take() - COLOR_LEVELS <= gr_message_color_level)
            grd_curcanv->font_fg = first_color;
        return true;
    }
    return false;
}

void draw_one_color_text(int x, int y, std::string_view text, bool clipped) {
    const raster_font& font = *grd_curcanv->font;
    // When codes are not honoured, their bytes go through take_char like other characters and move
    // the text along by their spacing.
    const bool honors_codes = !clipped && grd_curcanv->font_bg == TRANSPARENT_BACKGROUND;
    // Read once, before the first line, so a colour set in one line lasts into the next, and a
    // restore code returns to the colour the canvas had at the start.
    const int16_t first_color = grd_curcanv->font_fg;
    const auto draw = clipped ? draw_glyph_clipped : draw_glyph;

    for_each_line(x, y, text, [&](TextCursor& cursor, int left, int top) {
        for (bool underlined = false; !cursor.at_line_end();) {
            const uint8_t code = cursor.peek();
            // The mark itself takes no space, and the next character clears the flag. Of two marks
            // in a row, the second is drawn as an underlined '&'.
            if (code == UNDERLINE_MARK && !underlined) {
                cursor.take();
                underlined = true;
            } else if (!honors_codes || !take_color_code(cursor, first_color)) {
                const char_metrics metrics = cursor.take_char(font);
                if (font.has_char(code))
                    draw(left, top, {font.glyph_table[code - font.first_char], metrics.width, underlined});
                left += metrics.spacing;
                underlined = false;
            }
        }
    });
}

void draw_color_text(int x, int y, std::string_view text) {
    const raster_font& font = *grd_curcanv->font;
    for_each_line(x, y, text, [&](TextCursor& cursor, int left, int top) {
        while (!cursor.at_line_end()) {
            const uint8_t code = cursor.peek();
            const char_metrics metrics = cursor.take_char(font);
            if (font.has_char(code)) {
                raster_bitmap char_bm;
                // A colour font's glyph holds one byte for each pixel without padding, so its row
                // size is its width. Colour codes and underline marks have no special meaning in
                // this function.
                gr_init_bitmap(char_bm, BM_INDEX8, 0, 0, metrics.width, font.height, metrics.width,
                               font.glyph_table[code - font.first_char]);
                gr_bitmapm(left, top, char_bm);
            }
            left += metrics.spacing;
        }
    });
}

void draw_text(int x, int y, std::string_view text, bool clipped) {
    if (!grd_curcanv->font || grd_curcanv->bitmap.type != BM_INDEX8)
        return;
    if (grd_curcanv->font->flags & FONT_COLOR)
        draw_color_text(x, y, text);
    else
        draw_one_color_text(x, y, text, clipped);
}

[[gnu::format(printf, 4, 0)]] void draw_formatted(decltype(gr_string) draw, int x, int y, const char* format,
                                                  va_list arguments) {
    char text[1000];
    // Longer text is cut to 999 characters and a NUL. A negative result means that formatting
    // failed, and nothing is drawn.
    if (std::vsnprintf(text, sizeof text, format, arguments) >= 0)
        draw(x, y, text);
}

} // namespace

string_size gr_get_string_size(std::string_view text) {
    if (!grd_curcanv->font)
        return {};
    const raster_font& font = *grd_curcanv->font;
    string_size size{0, 0, font.width};
    // `right` starts at 0 and so ends as the line's width. In a font of height 8, three lines
    // start at 0, 8 and 16, which makes the height 24. Colour codes are counted as characters
    // here, while get_centered_x passes over them.
    for_each_line(0, 0, text, [&](TextCursor& cursor, int right, int top) {
        while (!cursor.at_line_end())
            right += cursor.take_char(font).spacing;
        size.width = std::max(size.width, right);
        size.height = top + font.height;
    });
    return size;
}

int get_centered_x(std::string_view text) {
    int width = 0;
    for (TextCursor cursor(text); grd_curcanv->font && !cursor.at_line_end();) {
        if (is_set_color_code(cursor.peek())) {
            cursor.take();
            cursor.take();
        } else if (is_restore_color_code(cursor.peek())) {
            cursor.take();
        } else {
            width += cursor.take_char(*grd_curcanv->font).spacing;
        }
    }
    // Negative for a line wider than the canvas: 340 on 320 gives -10.
    return (grd_curcanv->bitmap.w - width) / 2;
}

void gr_string(int x, int y, std::string_view text) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    const string_size size = gr_get_string_size(text);
    // A centred text is tested as if it began at 0, so across the canvas only its width decides.
    // draw_text still receives TEXT_CENTERED and places each line itself.
    const int left = x == TEXT_CENTERED ? 0 : x, right = left + size.width, bottom = y + size.height;
    if (right < 0 || bottom < 0 || left > canvas.w || y > canvas.h)
        return;
    draw_text(x, y, text, left < 0 || y < 0 || right > canvas.w || bottom > canvas.h);
}

// Without the measuring that gr_string does, crossing an edge does not turn colour codes off;
// draw_glyph tests the pixels of a glyph that leaves the canvas.
void gr_ustring(int x, int y, std::string_view text) { draw_text(x, y, text, false); }

void gr_printf(int x, int y, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    draw_formatted(gr_string, x, y, format, arguments);
    va_end(arguments);
}

void gr_uprintf(int x, int y, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    draw_formatted(gr_ustring, x, y, format, arguments);
    va_end(arguments);
}
