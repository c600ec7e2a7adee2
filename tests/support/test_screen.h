// A screen for tests that draw, and ways to look at what they drew.
#pragma once

#include "datagen/art/image.h"
#include "graphics2d/canvas.h"

// Opens the screen on SDL's dummy driver and loads test_palette() with a linear fade table.
void open_test_screen(int width = 320, int height = 240);

// Eight ramps of 32 shades, each from black up; see test_color.
datagen::Palette test_palette();

enum TestHue { HUE_GRAY, HUE_RED, HUE_GREEN, HUE_BLUE, HUE_YELLOW, HUE_CYAN, HUE_MAGENTA, HUE_ORANGE };
// At the default shade, light level n turns the colour into test_color(hue, n). Orange has no shades above 29.
constexpr uint8_t test_color(TestHue hue, int shade = 31) { return uint8_t(hue * 32 + shade); }
constexpr TestHue hue_of(uint8_t color) { return TestHue(color / 32); }
constexpr int shade_of(uint8_t color) { return color % 32; }

uint8_t screen_pixel(int x, int y);
int count_pixels(const raster_bitmap& bitmap, uint8_t color);
datagen::Image image_of(const raster_bitmap& bitmap); // of a plain bitmap
OwnedBitmap bitmap_of(const datagen::Image& image);

// Makes the middle of the screen the current canvas, and tells whether anything was drawn around it.
class GuardedCanvas {
public:
    GuardedCanvas(int width, int height, uint8_t guard_color = 253);

    const raster_bitmap& bitmap() const { return canvas_.bitmap; }
    bool guard_is_intact() const;

private:
    raster_canvas canvas_;
    CanvasScope scope_{&canvas_};
    uint8_t guard_color_;
};
