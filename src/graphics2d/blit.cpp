#include "graphics2d/blit.h"

#include "graphics2d/draw.h"
#include "graphics2d/rle.h"

#include <algorithm>
#include <cstring>

const uint8_t* gr_bitblt_fade_table = nullptr;

namespace {

// A copy along one axis: its length, and where it starts in the destination and in the source.
struct Extent {
    int length, dest, source;
};

void copy_row_masked(uint8_t* dest, const uint8_t* source, int count) {
    for (int x = 0; x < count; ++x)
        if (source[x] != TRANSPARENCY_COLOR)
            dest[x] = source[x];
}

void copy_row_faded(uint8_t* dest, const uint8_t* source, int count, int level) {
    const uint8_t* shade = gr_fade_row(level);
    for (int x = 0; x < count; ++x)
        if (source[x] != TRANSPARENCY_COLOR)
            dest[x] = shade[source[x]];
}

// Calls copy(destination pixels, source row number) for each row.
template <class CopyRow> void for_each_row(Extent across, Extent down, const raster_bitmap& dest, CopyRow copy) {
    if (across.length <= 0 || dest.type != BM_INDEX8)
        return;
    for (int i = 0; i < down.length; ++i)
        copy(dest.row(down.dest + i) + across.dest, down.source + i);
}

void blit_rle(Extent across, Extent down, const raster_bitmap& source, const raster_bitmap& dest, bool masked) {
    const auto expand = masked ? gr_rle_expand_scanline_masked : gr_rle_expand_scanline;
    RleRows rows(source);
    for_each_row(across, down, dest, [&](uint8_t* pixels, int y) {
        expand(pixels, rows.seek(y), across.source, across.source + across.length - 1);
    });
}

void blit_opaque(Extent across, Extent down, const raster_bitmap& source, const raster_bitmap& dest) {
    if (source.flags & BMF_RLE)
        return blit_rle(across, down, source, dest, false);
    for_each_row(across, down, dest, [&](uint8_t* pixels, int y) {
        std::memmove(pixels, source.row(y) + across.source, size_t(across.length));
    });
}

void blit_masked(Extent across, Extent down, const raster_bitmap& source, const raster_bitmap& dest,
                 const uint8_t* fade_levels) {
    if (source.flags & BMF_RLE)
        return blit_rle(across, down, source, dest, true);
    for_each_row(across, down, dest, [&](uint8_t* pixels, int y) {
        if (fade_levels)
            copy_row_faded(pixels, source.row(y) + across.source, across.length,
                           fade_levels[y - down.source + down.dest]);
        else
            copy_row_masked(pixels, source.row(y) + across.source, across.length);
    });
}

// The part of a copy that lies inside both bitmaps.
Extent clip(Extent wanted, int source_size, int dest_size) {
    const int cut = std::max({0, -wanted.dest, -wanted.source});
    const int dest = wanted.dest + cut, source = wanted.source + cut;
    return {std::min({wanted.length - cut, dest_size - dest, source_size - source}), dest, source};
}

// The same, but what is cut off at the start is made up for at the end, as far as the bitmaps' sizes allow.
Extent clip_and_shift(Extent wanted, int source_size, int dest_size) {
    const int reach = std::min(source_size, dest_size);
    Extent clipped = clip({reach, wanted.dest, wanted.source}, source_size, dest_size);
    clipped.length = std::min(clipped.length, wanted.length);
    return clipped;
}

} // namespace

void gr_bitmap(int x, int y, const raster_bitmap& bitmap) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    blit_opaque(clip({bitmap.w, x, 0}, bitmap.w, canvas.w), clip({bitmap.h, y, 0}, bitmap.h, canvas.h), bitmap, canvas);
}

void gr_bitmapm(int x, int y, const raster_bitmap& bitmap) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    blit_masked(clip({bitmap.w, x, 0}, bitmap.w, canvas.w), clip({bitmap.h, y, 0}, bitmap.h, canvas.h), bitmap, canvas,
                gr_bitblt_fade_table);
}

void gr_bm_bitblt(int w, int h, int dx, int dy, int sx, int sy, const raster_bitmap& src, const raster_bitmap& dest) {
    blit_opaque(clip_and_shift({w, dx, sx}, src.w, dest.w), clip_and_shift({h, dy, sy}, src.h, dest.h), src, dest);
}

// The sizes of bitmaps come from the data files, and clipping a blit costs next to nothing, so the forms that need
// not clip do so all the same.

void gr_ubitmap(int x, int y, const raster_bitmap& bitmap) { gr_bitmap(x, y, bitmap); }

void gr_ubitmapm(int x, int y, const raster_bitmap& bitmap) { gr_bitmapm(x, y, bitmap); }

void gr_bm_ubitblt(int w, int h, int dx, int dy, int sx, int sy, const raster_bitmap& src, const raster_bitmap& dest) {
    blit_opaque(clip({w, dx, sx}, src.w, dest.w), clip({h, dy, sy}, src.h, dest.h), src, dest);
}

void gr_bm_ubitbltm(int w, int h, int dx, int dy, int sx, int sy, const raster_bitmap& src, const raster_bitmap& dest) {
    blit_masked(clip({w, dx, sx}, src.w, dest.w), clip({h, dy, sy}, src.h, dest.h), src, dest, nullptr);
}
