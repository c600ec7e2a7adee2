// Texts drawn in a colour of the starter data's choosing must stand out from what is behind them: a contrast ratio of
// 4.5 to 1 at least, from the relative luminance of the palette's colours.
#include "graphics2d/canvas.h"
#include "graphics2d/font.h"
#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/data/text.h"
#include "main/data/text_ids.h"
#include "main/multi/version_exchange.h"
#include "main/render/game_fonts.h"
#include "support/game_driver.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr double LEAST_CONTRAST = 4.5;

double relative_luminance(uint8_t index) {
    const auto linear = [](int six_bits) {
        const double c = six_bits / 63.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const uint8_t* rgb = &gr_current_pal[index * 3];
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

double contrast(uint8_t a, uint8_t b) {
    const double first = relative_luminance(a), second = relative_luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The least contrast between the screen's text, written in one colour of the small font at (x, y), and any other pixel
// of the box that holds its letters, with a pixel's margin.
double least_contrast_of(std::string_view text, int x, int y) {
    const int width = grd_curscreen->width, height = grd_curscreen->height;
    raster_canvas* letters = gr_create_canvas(width, height);
    {
        const CanvasScope scope(letters);
        gr_clear_canvas(0);
        gr_set_curfont(Gamefonts[GFONT_SMALL]);
        gr_set_fontcolor(1, TRANSPARENT_BACKGROUND);
        gr_string(x, y, text);
    }
    const auto is_letter = [&](int px, int py) { return letters->bitmap.row(py)[px] == 1; };
    int left = width, right = -1, top = height, bottom = -1;
    std::set<uint8_t> ink;
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            if (is_letter(px, py)) {
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
                ink.insert(grd_curscreen->canvas.bitmap.row(py)[px]);
            }
        }
    }
    EXPECT_EQ(ink.size(), 1u) << "the text is on the screen, in one colour";
    double least = 21;
    for (int py = std::max(top - 1, 0); py <= std::min(bottom + 1, height - 1); ++py) {
        for (int px = std::max(left - 1, 0); px <= std::min(right + 1, width - 1); ++px) {
            if (!is_letter(px, py) && !ink.empty())
                least = std::min(least, contrast(*ink.begin(), grd_curscreen->canvas.bitmap.row(py)[px]));
        }
    }
    gr_free_canvas(letters);
    return least;
}

class ReadableAt : public testing::TestWithParam<const char*> {};

TEST_P(ReadableAt, TheLoadingTextStandsOutFromTheTitle) {
    GameDriver game({"-norun", GetParam()}); // it ends with the text on the screen
    ASSERT_EQ(game.exit_status(), 0);
    const std::string text = txt(TXT_LOADING_DATA) + std::string("...");
    EXPECT_GE(least_contrast_of(text, TEXT_CENTERED, grd_curscreen->height - 22), LEAST_CONTRAST);
}

TEST_P(ReadableAt, TheMainMenusTaglineStandsOutFromTheBackground) {
    GameDriver game({GetParam()});
    game.reach_main_menu();
    const int line_height = Gamefonts[GFONT_SMALL]->height;
    EXPECT_GE(least_contrast_of(txt(TXT_MENU_NOTICE), TEXT_CENTERED, grd_curscreen->height - line_height - 2),
              LEAST_CONTRAST);
}

TEST_P(ReadableAt, TheMainMenusVersionStandsOutFromTheBackground) {
    GameDriver game({GetParam()});
    game.reach_main_menu();
    const int line_height = Gamefonts[GFONT_SMALL]->height;
    EXPECT_GE(least_contrast_of(OWN_VERSION_TEXT, TEXT_CENTERED, grd_curscreen->height - 3 * line_height),
              LEAST_CONTRAST);
}

INSTANTIATE_TEST_SUITE_P(Readability, ReadableAt, testing::Values("-320x200", "-640x480"));

} // namespace
