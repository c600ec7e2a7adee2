/*
 * Finds text on the screen by drawing it and looking for the same shape. Each line is drawn in the
 * game's fonts on a scratch canvas, split into inked dots and gaps, and tried at one position
 * after another until it fits. Every line must be found, but each is sought by itself, so their
 * order, distance and fonts do not matter.
 */
#include "support/screen_text.h"

#include "graphics2d/screen.h"
#include "main/render/game_fonts.h"

#include <algorithm>
#include <vector>

namespace {

struct Dot {
    int x, y;
    uint8_t color;
};

struct Lettering {
    int width, height;
    bool has_own_colors;
    std::vector<Dot> ink, gaps;
};

Lettering letter(std::string_view line, const raster_font& font) {
    raster_canvas canvas{.bitmap = {}, .font = &font, .font_bg = TRANSPARENT_BACKGROUND};
    const CanvasScope scope(&canvas);
    const string_size size = gr_get_string_size(line);
    const OwnedBitmap paper(size.width, size.height);
    canvas.bitmap = paper;
    // Whatever still has this colour after drawing counts as a gap.
    gr_clear_canvas(TRANSPARENCY_COLOR);
    gr_string(0, 0, line);

    Lettering lettering{size.width, size.height, (font.flags & FONT_COLOR) != 0, {}, {}};
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            (paper.row(y)[x] == TRANSPARENCY_COLOR ? lettering.gaps : lettering.ink).push_back({x, y, paper.row(y)[x]});
    return lettering;
}

// In one colour, the gaps between the strokes must be of others, or any flat area would do.
bool stands_at(const Lettering& lettering, const raster_bitmap& screen, int left, int top) {
    const auto under = [&](const Dot& dot) { return screen.row(top + dot.y)[left + dot.x]; };
    const uint8_t first = under(lettering.ink.front());
    for (const Dot& dot : lettering.ink)
        if (under(dot) != (lettering.has_own_colors ? dot.color : first))
            return false;
    return lettering.has_own_colors ||
           std::ranges::none_of(lettering.gaps, [&](const Dot& dot) { return under(dot) == first; });
}

bool stands_anywhere(const Lettering& lettering) {
    const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
    // A lettering without ink is never found, since stands_at reads the first ink dot. On a screen
    // 320 wide, a text 40 wide is tried from left 0 to 280, so no dot falls outside.
    for (int top = 0; !lettering.ink.empty() && top + lettering.height <= screen.h; ++top)
        for (int left = 0; left + lettering.width <= screen.w; ++left)
            if (stands_at(lettering, screen, left, top))
                return true;
    return false;
}

} // namespace

bool screen_shows(std::string_view text) {
    if (const size_t line_end = text.find('\n'); line_end != text.npos)
        return screen_shows(text.substr(0, line_end)) && screen_shows(text.substr(line_end + 1));
    // An empty line counts as shown, so a trailing newline changes nothing.
    return text.empty() || std::ranges::any_of(Gamefonts, [&](const raster_font* font) {
               return stands_anywhere(letter(text, *font));
           });
}
