// Copying plain or run-length bitmaps. The forms ending in "m" skip the transparent colour whatever the bitmap's
// flags say; the forms with a "u" are for copies known to fit.
#pragma once

#include "graphics2d/bitmap.h"

// Null, or a fade level for each row of the destination: masked copies of plain bitmaps are then drawn faded.
extern const uint8_t* gr_bitblt_fade_table;

// Onto the current canvas.
void gr_bitmap(int x, int y, const raster_bitmap& bitmap);
void gr_bitmapm(int x, int y, const raster_bitmap& bitmap);
void gr_ubitmap(int x, int y, const raster_bitmap& bitmap);
void gr_ubitmapm(int x, int y, const raster_bitmap& bitmap);

// From (sx, sy) of one bitmap to (dx, dy) of another.
void gr_bm_bitblt(int w, int h, int dx, int dy, int sx, int sy, const raster_bitmap& src, const raster_bitmap& dest);
void gr_bm_ubitblt(int w, int h, int dx, int dy, int sx, int sy, const raster_bitmap& src, const raster_bitmap& dest);
// Never faded.
void gr_bm_ubitbltm(int w, int h, int dx, int dy, int sx, int sy, const raster_bitmap& src, const raster_bitmap& dest);
