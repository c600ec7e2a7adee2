/*
 * Combines a wall texture with its overlay and keeps the results in a small cache.
 * texmerge_get_cached_bitmap turns its arguments into one key and scans the entries for it; on a
 * miss, build overwrites the entry that has gone unused longest. The entries own their bitmaps
 * from texmerge_init to texmerge_close, and a flush forgets what the bitmaps show without freeing
 * them. texmerge_init has to run before the first request.
 */
#include "main/data/texmerge.h"

#include "graphics2d/merge.h"
#include "graphics2d/texture_cache.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/render/render.h"
#include "main/world/segment.h"

#include <algorithm>
#include <cstdlib>
#include <span>

int cache_hits;
int cache_misses;

namespace {

// The two bitmap indices and the orientation in one word, so that the scan makes one comparison an entry.
using MergeKey = uint32_t;
constexpr MergeKey EMPTY = UINT32_MAX;

// The orientation takes bits 0 and 1, the overlay bits 2 to 15 and the base those from 16 up, so
// an overlay index must stay below 16384. Base 5, overlay 3 and orientation 2 give 327680 + 12 + 2
// = 327694. EMPTY would need the highest value in all three parts.
constexpr MergeKey key_of(int base, int overlay, int orientation) { return base << 16 | overlay << 2 | orientation; }

struct CacheEntry {
    MergeKey key = EMPTY;
    int last_used = -1; // FrameCount
    raster_bitmap* bitmap = nullptr;
};

std::array<CacheEntry, MAX_TEXMERGE_ENTRIES> Cache;
int num_cache_entries;

std::span<CacheEntry> entries_in_use() { return std::span(Cache).first(num_cache_entries); }

void merge_textures_new(int orientation, const raster_bitmap& base, const raster_bitmap& overlay, uint8_t* dest) {
    constexpr std::array MERGES{gr_merge_textures, gr_merge_textures_1, gr_merge_textures_2, gr_merge_textures_3};
    const uint8_t* const overlay_pixels = gr_plain_texture(overlay).data;
    MERGES[orientation](gr_plain_texture(base).data, overlay_pixels, dest);
}

// Where the overlay has the super-transparent colour, a hole goes through both textures.
void merge_textures_super_xparent(int orientation, const raster_bitmap& base, const raster_bitmap& overlay,
                                  uint8_t* dest) {
    constexpr int LAST = TEXTURE_SIZE - 1;
    struct Walk {
        int start, column_step, row_step; // through the overlay's pixels
    };
    // The base is read straight through while the overlay is read turned. For orientation 1 the
    // first row starts at pixel 63 and goes on to 127, down the right-hand column, and the second
    // row starts at 62. Orientation 2 runs backwards from the last pixel, and 3 goes up the
    // columns from the bottom left.
    constexpr std::array<Walk, 4> WALKS{{{0, 1, TEXTURE_SIZE},
                                         {LAST, TEXTURE_SIZE, -1},
                                         {TEXTURE_PIXELS - 1, -1, -TEXTURE_SIZE},
                                         {LAST * TEXTURE_SIZE, -TEXTURE_SIZE, 1}}};

    const uint8_t* const above = gr_plain_texture(overlay).data;
    const uint8_t* below = gr_plain_texture(base).data;
    const Walk walk = WALKS[orientation];
    for (int row = 0; row < TEXTURE_SIZE; ++row) {
        for (int column = 0, at = walk.start + row * walk.row_step; column < TEXTURE_SIZE;
             ++column, at += walk.column_step) {
            const uint8_t pixel = above[at], under = *below++;
            *dest++ = pixel == TRANSPARENCY_COLOR         ? under
                      : pixel == SUPER_TRANSPARENCY_COLOR ? TRANSPARENCY_COLOR
                                                          : pixel;
        }
    }
}

void build(raster_bitmap& result, int base_index, int overlay_index, int orientation) {
    piggy_page_flushed = 0;
    const raster_bitmap& overlay = piggy_resident_bitmap(overlay_index);
    const raster_bitmap& base = piggy_resident_bitmap(base_index);
    // Loading the second bitmap may have flushed the first, so both are requested again. The
    // references above are not renewed: the code relies on a bitmap coming back in the same
    // object.
    if (piggy_page_flushed) {
        piggy_page_flushed = 0;
        piggy_resident_bitmap(overlay_index);
        piggy_resident_bitmap(base_index);
    }

    if (overlay.flags & BMF_SUPER_TRANSPARENT) {
        merge_textures_super_xparent(orientation, base, overlay, result.data);
        result.flags = BMF_TRANSPARENT;
        result.avg_color = overlay.avg_color;
    } else {
        merge_textures_new(orientation, base, overlay, result.data);
        // The merged pixels are written out plainly, so the base's run-length flag must not be
        // passed on.
        result.flags = base.flags & ~BMF_RLE;
        result.avg_color = base.avg_color;
    }
}

} // namespace

void texmerge_init(int entries) {
    texmerge_close();
    // At least one entry is needed, or a miss would find nothing to overwrite. The old entries are
    // closed first, while the count still covers them.
    num_cache_entries = std::clamp(entries, 1, MAX_TEXMERGE_ENTRIES);
    for (CacheEntry& entry : entries_in_use())
        entry.bitmap = gr_create_bitmap(TEXTURE_SIZE, TEXTURE_SIZE);
    std::atexit(texmerge_close);
}

void texmerge_flush() {
    // The key and the time return to their defaults. A last_used of -1 makes these entries the
    // first to be taken again.
    for (CacheEntry& entry : entries_in_use())
        entry = {.bitmap = entry.bitmap};
}

void texmerge_close() {
    for (CacheEntry& entry : entries_in_use()) {
        gr_free_bitmap(entry.bitmap);
        entry = {};
    }
    num_cache_entries = 0;
}

raster_bitmap& texmerge_get_cached_bitmap(int base_texture, int overlay_word) {
    const int base = Textures[base_texture];
    const int overlay = Textures[overlay_word & OVERLAY_TEXTURE_MASK];
    const int orientation = (overlay_word & OVERLAY_ROTATION_MASK) >> OVERLAY_ROTATION_SHIFT;
    const MergeKey key = key_of(base, overlay, orientation);

    for (CacheEntry& entry : entries_in_use()) {
        if (entry.key == key) {
            ++cache_hits;
            entry.last_used = FrameCount;
            return *entry.bitmap;
        }
    }

    ++cache_misses;
    // Entries never filled have -1 and go before any used one. Among equals the first in the array
    // is taken.
    CacheEntry& oldest = *std::ranges::min_element(entries_in_use(), {}, &CacheEntry::last_used);
    build(*oldest.bitmap, base, overlay, orientation);
    oldest.key = key;
    oldest.last_used = FrameCount;
    return *oldest.bitmap;
}
