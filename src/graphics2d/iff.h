// IFF pictures, with bit planes (ILBM) or with a byte for each pixel (PBM).
#pragma once

#include "graphics2d/bitmap.h"
#include "graphics2d/palette.h"

enum : int {
    IFF_NO_ERROR,
    IFF_NO_MEM,
    IFF_UNKNOWN_FORM,
    IFF_NOT_IFF,
    IFF_NO_FILE,
    IFF_BAD_BM_TYPE,
    IFF_CORRUPT,
    IFF_FORM_ANIM,
    IFF_FORM_BITMAP,
    IFF_TOO_MANY_BMS,
    IFF_UNKNOWN_MASK,
    IFF_READ_ERROR,
    IFF_BM_MISMATCH,
};

// From the header read last.
extern uint8_t iff_transparent_color;
extern bool iff_has_transparency;

// Gives the bitmap new BM_INDEX8 pixels, which the caller frees; after an error it has none. Pixels that it had
// before are not freed. The palette is optional.
int iff_read_bitmap(const char* filename, raster_bitmap& bitmap, Palette* palette);
const char* iff_errormsg(int code);
