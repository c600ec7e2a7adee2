// Bitmaps: 8-bit palettised pictures, views into them, and the memory behind them.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t TRANSPARENCY_COLOR = 255;
constexpr uint8_t SUPER_TRANSPARENCY_COLOR = 254; // in an overlay: cuts a hole through the base texture too

// Everything that the texture mapper draws is a square of this size.
constexpr int TEXTURE_SIZE = 64;
constexpr int TEXTURE_PIXELS = TEXTURE_SIZE * TEXTURE_SIZE;

constexpr int MAX_BITMAP_SIZE = INT16_MAX;

enum : uint8_t { BM_INDEX8 = 0, BM_RGB15 = 3 };

enum : uint8_t {
    BMF_TRANSPARENT = 1,
    BMF_SUPER_TRANSPARENT = 2,
    BMF_NO_LIGHTING = 4,
    BMF_RLE = 8,          // `data` is a run-length block, see rle.h
    BMF_PAGED_OUT = 0x10, // the pixels are still in the bitmap archive
};

struct raster_bitmap {
    int16_t x = 0, y = 0; // position within the bitmap it was cut from
    int16_t w = 0, h = 0;
    uint8_t type = BM_INDEX8;
    uint8_t flags = 0;
    int16_t rowsize = 0;
    uint8_t* data = nullptr;
    uint8_t avg_color = 0;

    uint8_t* row(int index) const { return data + index * rowsize; }
    bool contains(int column, int line) const { return column >= 0 && line >= 0 && column < w && line < h; }
};

// Zeroed memory that gr_free_bitmap_data can release. Running out of memory is fatal.
uint8_t* gr_alloc_pixels(size_t bytes);
// What a bitmap of this size is given: its pixels and a little slack.
constexpr size_t gr_pixel_memory_size(int w, int h) { return size_t(h) * (w + 2) + 4; }

// Sets every field but avg_color; the flags become 0.
void gr_init_bitmap(raster_bitmap& bitmap, int type, int x, int y, int w, int h, int rowsize, uint8_t* data);
void gr_init_bitmap_alloc(raster_bitmap& bitmap, int type, int x, int y, int w, int h, int rowsize);
inline void gr_init_bitmap_data(raster_bitmap& bitmap) { bitmap.data = nullptr; }
inline void gr_set_bitmap_data(raster_bitmap& bitmap, uint8_t* data) { bitmap.data = data; }
void gr_free_bitmap_data(raster_bitmap& bitmap);

raster_bitmap* gr_create_bitmap(int w, int h);
raster_bitmap* gr_create_bitmap_raw(int w, int h, uint8_t* pixels);
void gr_free_bitmap(raster_bitmap* bitmap); // record and pixels; null is allowed

// A view of a rectangle of the parent's pixels. Nothing is clipped: the rectangle must lie inside the parent.
void gr_init_sub_bitmap(raster_bitmap& sub, const raster_bitmap& parent, int x, int y, int w, int h);
raster_bitmap* gr_create_sub_bitmap(const raster_bitmap& parent, int x, int y, int w, int h);
void gr_free_sub_bitmap(raster_bitmap* sub);

inline void gr_set_bitmap_flags(raster_bitmap& bitmap, uint8_t flags) { bitmap.flags = flags; }
void gr_set_transparent(raster_bitmap& bitmap, bool on);
void gr_set_super_transparent(raster_bitmap& bitmap, bool on);
// Sets BMF_TRANSPARENT if a pixel is transparent, and clears all the flags if none is.
void gr_bitmap_check_transparency(raster_bitmap& bitmap);

// A bitmap that frees its pixels when it goes. Made without a size, it is ready for a picture reader to fill.
struct OwnedBitmap : raster_bitmap {
    OwnedBitmap() = default;
    OwnedBitmap(int width, int height) { gr_init_bitmap_alloc(*this, BM_INDEX8, 0, 0, width, height, width); }
    OwnedBitmap(OwnedBitmap&& other) noexcept : raster_bitmap(other) { other.data = nullptr; }
    OwnedBitmap& operator=(OwnedBitmap&& other) noexcept;
    ~OwnedBitmap() { gr_free_bitmap_data(*this); }
};
