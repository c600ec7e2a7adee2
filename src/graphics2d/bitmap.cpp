/*
 * Makes, frees and flags records of 8-bit pixels. Pixel memory comes from gr_alloc_pixels and goes
 * back through gr_free_bitmap_data, while records made with new need a matching delete. A
 * sub-bitmap points into its parent's pixels, so gr_free_sub_bitmap drops the record alone, and
 * the parent's memory must outlive its views.
 */
#include "graphics2d/bitmap.h"

#include "core/error.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

void set_flag(raster_bitmap& bitmap, uint8_t flag, bool on) {
    bitmap.flags = on ? bitmap.flags | flag : bitmap.flags & ~flag;
}

} // namespace

uint8_t* gr_alloc_pixels(size_t bytes) {
    // calloc may return null for zero bytes, which would look like running out of memory, so at
    // least one byte is requested.
    auto* pixels = static_cast<uint8_t*>(std::calloc(std::max<size_t>(bytes, 1), 1));
    if (!pixels)
        Error("Not enough memory for a bitmap of %zu bytes", bytes);
    return pixels;
}

void gr_init_bitmap(raster_bitmap& bitmap, int type, int x, int y, int w, int h, int rowsize, uint8_t* data) {
    bitmap.x = int16_t(x);
    bitmap.y = int16_t(y);
    bitmap.w = int16_t(w);
    bitmap.h = int16_t(h);
    bitmap.type = uint8_t(type);
    bitmap.flags = 0;
    bitmap.rowsize = int16_t(rowsize);
    bitmap.data = data;
}

void gr_init_bitmap_alloc(raster_bitmap& bitmap, int type, int x, int y, int w, int h, int rowsize) {
    // The wider of w and rowsize sets the size: w 60, rowsize 64 and h 10 give 10 * 66 + 4 = 664
    // bytes.
    gr_init_bitmap(bitmap, type, x, y, w, h, rowsize, gr_alloc_pixels(gr_pixel_memory_size(std::max(w, rowsize), h)));
}

void gr_free_bitmap_data(raster_bitmap& bitmap) { std::free(std::exchange(bitmap.data, nullptr)); }

raster_bitmap* gr_create_bitmap(int w, int h) {
    return gr_create_bitmap_raw(w, h, gr_alloc_pixels(gr_pixel_memory_size(w, h)));
}

raster_bitmap* gr_create_bitmap_raw(int w, int h, uint8_t* pixels) {
    auto* bitmap = new raster_bitmap;
    gr_init_bitmap(*bitmap, BM_INDEX8, 0, 0, w, h, w, pixels);
    return bitmap;
}

void gr_free_bitmap(raster_bitmap* bitmap) {
    if (bitmap)
        gr_free_bitmap_data(*bitmap);
    delete bitmap;
}

void gr_init_sub_bitmap(raster_bitmap& sub, const raster_bitmap& parent, int x, int y, int w, int h) {
    const uint8_t flags = parent.flags; // the two may be one record
    // The view keeps the parent's rowsize, since stepping down a row must cross the parent's full
    // width. Positions add up through nested views.
    gr_init_bitmap(sub, parent.type, parent.x + x, parent.y + y, w, h, parent.rowsize, parent.row(y) + x);
    sub.flags = flags;
}

raster_bitmap* gr_create_sub_bitmap(const raster_bitmap& parent, int x, int y, int w, int h) {
    auto* sub = new raster_bitmap;
    gr_init_sub_bitmap(*sub, parent, x, y, w, h);
    return sub;
}

void gr_free_sub_bitmap(raster_bitmap* sub) { delete sub; }

void gr_set_transparent(raster_bitmap& bitmap, bool on) { set_flag(bitmap, BMF_TRANSPARENT, on); }

void gr_set_super_transparent(raster_bitmap& bitmap, bool on) { set_flag(bitmap, BMF_SUPER_TRANSPARENT, on); }

void gr_bitmap_check_transparency(raster_bitmap& bitmap) {
    for (int y = 0; y < bitmap.h; ++y) {
        if (std::count(bitmap.row(y), bitmap.row(y) + bitmap.w, TRANSPARENCY_COLOR) > 0) {
            gr_set_transparent(bitmap, true);
            return;
        }
    }
    bitmap.flags = 0;
}

OwnedBitmap& OwnedBitmap::operator=(OwnedBitmap&& other) noexcept {
    // Swapping just the base part avoids calling this operator again. The old pixels pass to
    // other, whose destructor frees them.
    std::swap<raster_bitmap>(*this, other);
    return *this;
}
