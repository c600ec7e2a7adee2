// 8-bit PCX pictures.
#pragma once

#include "graphics2d/bitmap.h"
#include "graphics2d/palette.h"

enum : int {
    PCX_ERROR_NONE,
    PCX_ERROR_OPENING,
    PCX_ERROR_NO_HEADER,
    PCX_ERROR_WRONG_VERSION,
    PCX_ERROR_READING,
    PCX_ERROR_NO_PALETTE,
    PCX_ERROR_WRITING,
};

// A bitmap without pixels is given them, and the caller frees them even after an error. Into any other bitmap the
// picture is decoded in place, clipped. The palette is optional.
int pcx_read_bitmap(const char* filename, raster_bitmap& bitmap, int bitmap_type, Palette* palette);
int pcx_read_fullscr(const char* filename, Palette* palette); // stretched over the current canvas
int pcx_write_bitmap(const char* filename, const raster_bitmap& bitmap, const Palette& palette);
const char* pcx_errormsg(int code);
