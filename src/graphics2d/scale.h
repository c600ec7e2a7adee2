// Stretching whole pictures, and drawing sprites at any size.
#pragma once

#include "core/fix.h"
#include "graphics2d/bitmap.h"

struct screen_point {
    fix x, y;
};

// Stretches or shrinks one row by repeating or dropping pixels.
void scale_line(const uint8_t* source, uint8_t* dest, int source_length, int dest_length);
void gr_bitmap_scale_to(const raster_bitmap& source, const raster_bitmap& dest); // the source must be plain
void show_fullscr(const raster_bitmap& bitmap);                                  // over the whole current canvas

// Draws a plain or run-length bitmap into a rectangle of the current canvas, clipped. The transparent colour is
// skipped, except when a plain bitmap is reduced.
void scale_bitmap(const raster_bitmap& bitmap, screen_point top_left, screen_point bottom_right);
