// Run-length bitmaps. A block is its total size (32 bits), the length of each row (a byte each), then the rows. In a
// row a byte below 0xE0 is a pixel, 0xE1..0xFF repeats the next byte 1..31 times, and 0xE0 ends the row.
#pragma once

#include "graphics2d/bitmap.h"

#include <span>

constexpr int RLE_SIZE_BYTES = 4;
constexpr int MAX_RLE_WIDTH = 4095;

// The decoders trust their input, so every block from a file must pass this first. `block` starts at the size field
// and may be longer than the size says.
bool gr_rle_block_is_valid(std::span<const uint8_t> block, int w, int h);

int gr_rle_encode(int count, const uint8_t* pixels, uint8_t* dest); // returns the bytes written
int gr_rle_getsize(int count, const uint8_t* pixels);
// Compresses in place; false, with the bitmap unchanged, when the block would not fit its pixels.
bool gr_bitmap_rle_compress(raster_bitmap& bitmap);

const uint8_t* gr_rle_decode(const uint8_t* row, uint8_t* dest); // returns the row's end code
// Pixels x1..x2 of a row, with pixel x1 at `dest`.
void gr_rle_expand_scanline(uint8_t* dest, const uint8_t* row, int x1, int x2);
void gr_rle_expand_scanline_masked(uint8_t* dest, const uint8_t* row, int x1, int x2);

constexpr uint8_t RLE_RUN_CODE = 0xE0; // plus the run's length
constexpr uint8_t RLE_END_CODE = RLE_RUN_CODE;

// Calls piece(first pixel, number of pixels, colour) for each pixel and run of a row in turn, while it returns true.
// A row may end before the bitmap's width.
template <class Piece> void for_each_rle_piece(const uint8_t* row, Piece piece) {
    for (int x = 0;; ++row) {
        const uint8_t code = *row;
        if (code == RLE_END_CODE)
            return;
        const int length = code < RLE_RUN_CODE ? 1 : code - RLE_RUN_CODE;
        if (!piece(x, length, code < RLE_RUN_CODE ? code : *++row))
            return;
        x += length;
    }
}

// Finds the encoded rows of a bitmap, from the top downwards.
class RleRows {
public:
    explicit RleRows(const raster_bitmap& bitmap) : lengths_(bitmap.data + RLE_SIZE_BYTES), row_(lengths_ + bitmap.h) {}

    // `y` must not be less than in the call before.
    const uint8_t* seek(int y) {
        for (; y_ < y; ++y_)
            row_ += lengths_[y_];
        return row_;
    }

private:
    const uint8_t* lengths_;
    const uint8_t* row_;
    int y_ = 0;
};
