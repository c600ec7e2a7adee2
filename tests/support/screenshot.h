// Saving what was drawn as a picture that people can look at.
#pragma once

#include "graphics2d/bitmap.h"
#include "graphics2d/palette.h"

#include <string>

// Each pixel becomes a square of `zoom` by `zoom`.
void save_png(const std::string& path, const raster_bitmap& bitmap, const Palette& palette = gr_palette, int zoom = 1);

// Saves the screen as NAME.png, doubled if it is small, in the folder that the environment variable
// KORVANE_SCREENSHOTS names by its full path. Does nothing without that variable, so calls can stay in tests.
void screenshot(const std::string& name, const Palette& palette = gr_palette);
