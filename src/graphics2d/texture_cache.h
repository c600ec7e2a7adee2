// The cache that turns any bitmap into the plain 64 x 64 pixels that the texture mapper and the merges work on.
#pragma once

#include "graphics2d/bitmap.h"

extern int rle_hits, rle_misses;

// A plain 64 x 64 copy (cropped, or padded with the transparent colour). It stays valid for the next 31 misses.
const raster_bitmap& rle_expand_texture(const raster_bitmap& bitmap);

// Entries are found by the address of the bitmap's record: flush whenever a record gets other pixels.
void rle_cache_flush();

// The bitmap itself if it already has the form of a texture, else its cached copy.
inline const raster_bitmap& gr_plain_texture(const raster_bitmap& bitmap) {
    const bool plain = !(bitmap.flags & BMF_RLE) && bitmap.w == TEXTURE_SIZE && bitmap.h == TEXTURE_SIZE &&
                       bitmap.rowsize == TEXTURE_SIZE;
    return plain ? bitmap : rle_expand_texture(bitmap);
}
