/*
 * Gives drawing tests a screen whose colours can be worked out by hand, and reads pixels back from
 * it. A palette index is its hue times 32 plus its shade, and both the palette and the fade table
 * are computed from that. A screen must be open before a GuardedCanvas is made or a screen pixel
 * is read.
 */
#include "support/test_screen.h"

#include "graphics2d/palette.h"
#include "graphics2d/screen.h"

#include <SDL.h>
#include <algorithm>

datagen::Palette test_palette() {
    constexpr int HUES[8][3] = {{2, 2, 2}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 2, 0}, {0, 2, 2}, {2, 0, 2}, {2, 1, 0}};
    datagen::Palette palette;
    for (int i = 0; i < PALETTE_COLORS; ++i) {
        const auto& [r, g, b] = HUES[hue_of(i)];
        palette[i] = {uint8_t(r * shade_of(i)), uint8_t(g * shade_of(i)), uint8_t(b * shade_of(i))};
    }
    return palette;
}

void open_test_screen(int width, int height) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    gr_init(0);
    gr_set_mode(make_screen_mode(width, height));

    auto level = gr_palette.begin();
    for (const auto& [r, g, b] : test_palette())
        level = std::ranges::copy(std::array{r, g, b}, level).out;
    // Shades fade in proportion: at light 16, shade 10 becomes 160 / 31 = 5. Light above 31 acts
    // as 31, and the transparent index maps to itself at every level.
    for (int light = 0; light < GR_FADE_LEVELS; ++light)
        for (int i = 0; i < PALETTE_COLORS; ++i)
            gr_fade_table[light * PALETTE_COLORS + i] =
                i == TRANSPARENCY_COLOR ? i : test_color(hue_of(i), shade_of(i) * std::min(light, 31) / 31);
    gr_palette_load(gr_palette);
}

uint8_t screen_pixel(int x, int y) { return grd_curscreen->canvas.bitmap.row(y)[x]; }

int count_pixels(const raster_bitmap& bitmap, uint8_t color) {
    int count = 0;
    for (int y = 0; y < bitmap.h; ++y)
        for (const uint8_t *pixel = bitmap.row(y), *end = pixel + bitmap.w; pixel != end; ++pixel)
            count += *pixel == color;
    return count;
}

datagen::Image image_of(const raster_bitmap& bitmap) {
    datagen::Image image(bitmap.w, bitmap.h);
    // Row by row, since the rows of a bitmap may lie further apart than its width.
    for (int y = 0; y < bitmap.h; ++y)
        std::copy_n(bitmap.row(y), bitmap.w, &image.at(0, y));
    return image;
}

OwnedBitmap bitmap_of(const datagen::Image& image) {
    OwnedBitmap bitmap(image.width, image.height);
    std::ranges::copy(image.pixels, bitmap.data);
    return bitmap;
}

GuardedCanvas::GuardedCanvas(int width, int height, uint8_t guard_color) : guard_color_(guard_color) {
    const raster_canvas& screen = grd_curscreen->canvas;
    std::fill_n(screen.bitmap.data, screen.bitmap.h * screen.bitmap.rowsize, guard_color);
    // scope_ already holds the address of canvas_, so the clear below acts on the middle alone and
    // leaves the guard colour around it.
    gr_init_sub_canvas(canvas_, screen, (screen.bitmap.w - width) / 2, (screen.bitmap.h - height) / 2, width, height);
    gr_clear_canvas(0);
}

bool GuardedCanvas::guard_is_intact() const {
    const raster_bitmap& screen = grd_curscreen->canvas.bitmap;
    // Guard-coloured pixels inside the canvas are subtracted, so drawing that colour there does no
    // harm. With 100 by 50 on a 320 by 240 screen, 76800 - 5000 = 71800 must remain outside.
    const int outside = count_pixels(screen, guard_color_) - count_pixels(bitmap(), guard_color_);
    return outside == screen.w * screen.h - bitmap().w * bitmap().h;
}
