/*
 * Keeps 32 expanded copies of bitmaps, looked up by the address of the source record. A hit
 * returns the stored copy, while a miss gives up the least recently used entry and draws the
 * source into that entry's own block of pixels. Both stamp the entry from one call counter, and
 * the stamps decide which entry is oldest.
 */
#include "graphics2d/texture_cache.h"

#include "graphics2d/blit.h"

#include <algorithm>
#include <array>
#include <climits>

int rle_hits = 0;
int rle_misses = 0;

namespace {

constexpr int CACHE_ENTRIES = 32;

struct CacheEntry {
    const raster_bitmap* source = nullptr;
    int last_use = 0;
    raster_bitmap expanded;
};

std::array<CacheEntry, CACHE_ENTRIES> rle_cache;
std::array<std::array<uint8_t, TEXTURE_PIXELS>, CACHE_ENTRIES> cache_pixels;
int rle_counter = 0;
int rle_next = 0; // rotates, to spread the choice among entries that are equally old

void rle_expand_texture_sub(const raster_bitmap& source, raster_bitmap& expanded, uint8_t* pixels) {
    gr_init_bitmap(expanded, BM_INDEX8, 0, 0, TEXTURE_SIZE, TEXTURE_SIZE, TEXTURE_SIZE, pixels);
    expanded.flags = source.flags & ~BMF_RLE;
    expanded.avg_color = source.avg_color;
    // Whatever the blit leaves untouched must be transparent, not the remains of the entry's
    // previous picture.
    std::fill_n(pixels, TEXTURE_PIXELS, TRANSPARENCY_COLOR);
    gr_bm_bitblt(TEXTURE_SIZE, TEXTURE_SIZE, 0, 0, 0, 0, source, expanded);
}

} // namespace

void rle_cache_flush() {
    for (CacheEntry& entry : rle_cache) {
        entry.source = nullptr;
        entry.last_use = 0;
    }
}

const raster_bitmap& rle_expand_texture(const raster_bitmap& bitmap) {
    if (rle_counter == INT_MAX) {
        rle_cache_flush();
        rle_counter = 0;
    }
    ++rle_counter;
    // Only a strictly older entry displaces this choice. After a flush all stamps are 0, so a miss
    // with rle_next at 5 takes entry 5, the next one entry 6.
    int oldest = rle_next;
    rle_next = (rle_next + 1) % CACHE_ENTRIES;

    for (CacheEntry& entry : rle_cache) {
        if (entry.source == &bitmap) {
            ++rle_hits;
            entry.last_use = rle_counter;
            return entry.expanded;
        }
    }

    ++rle_misses;
    for (int i = 0; i < CACHE_ENTRIES; ++i)
        if (rle_cache[i].last_use < rle_cache[oldest].last_use)
            oldest = i;
    CacheEntry& entry = rle_cache[oldest];
    rle_expand_texture_sub(bitmap, entry.expanded, cache_pixels[oldest].data());
    entry.source = &bitmap;
    entry.last_use = rle_counter;
    return entry.expanded;
}
