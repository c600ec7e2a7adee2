/*
 * Encodes rows of pixels into runs, compresses whole bitmaps in place, checks encoded blocks, and
 * decodes rows in full or in part. encode_row decides where runs end and hands each byte to its
 * caller, so gr_rle_getsize counts exactly the bytes that gr_rle_encode writes.
 * gr_bitmap_rle_compress depends on this, as it measures each row before writing it. The decoders
 * follow the codes without knowing a row's length, while row_is_valid walks the same codes within
 * a given one.
 */
#include "graphics2d/rle.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t RUN_CODE = RLE_RUN_CODE;
constexpr uint8_t END_CODE = RLE_END_CODE;
constexpr int MAX_RUN = 31;
constexpr int MAX_ROW_BYTES = 255;

template <class Emit> void encode_row(int count, const uint8_t* pixels, Emit emit) {
    for (int x = 0; x < count;) {
        const uint8_t color = pixels[x];
        int run = 1;
        while (run < MAX_RUN && x + run < count && pixels[x + run] == color)
            ++run;
        // A lone pixel of 0xE0 or above would read as a code, so it becomes a run of one: 0xE5 is
        // stored as 0xE1 0xE5.
        if (run > 1 || color >= RUN_CODE)
            emit(uint8_t(RUN_CODE | run));
        emit(color);
        x += run;
    }
    emit(END_CODE);
}

template <bool Masked> void expand_row(uint8_t* dest, const uint8_t* row, int x1, int x2) {
    for (int x = 0; x <= x2;) {
        const uint8_t code = *row++;
        if (code < RUN_CODE) {
            if (x >= x1)
                dest[x - x1] = code;
            ++x;
        } else if (code == END_CODE) {
            return;
        } else {
            const uint8_t color = *row++;
            // With x at 2, x1 at 5, x2 at 20 and a run of 6, `from` is 5 and x moves on to 8, so 3
            // pixels are filled from `dest`. A run wholly left of x1 gives a length of zero or
            // less.
            const int from = std::max(x, x1);
            x += code - RUN_CODE;
            const int length = std::min(x, x2 + 1) - from;
            if (length > 0 && !(Masked && color == TRANSPARENCY_COLOR))
                std::memset(dest + (from - x1), color, size_t(length));
        }
    }
}

bool row_is_valid(std::span<const uint8_t> row, int width) {
    int pixels = 0;
    for (size_t at = 0; at < row.size(); ++at) {
        if (row[at] == END_CODE)
            return pixels <= width;
        // A run also steps over its colour byte. If that byte is missing, `at` passes the row's
        // end and the result is false.
        pixels += row[at] < RUN_CODE ? 1 : row[at++] - RUN_CODE;
    }
    return false;
}

} // namespace

bool gr_rle_block_is_valid(std::span<const uint8_t> block, int w, int h) {
    if (w < 0 || h < 0 || w > MAX_RLE_WIDTH || block.size() < RLE_SIZE_BYTES)
        return false;
    const size_t size = block[0] | block[1] << 8 | block[2] << 16 | uint32_t(block[3]) << 24;
    size_t at = RLE_SIZE_BYTES + size_t(h);
    if (size < at || size > block.size())
        return false;
    for (const uint8_t length : block.subspan(RLE_SIZE_BYTES, size_t(h))) {
        // `at` never exceeds `size` here, so the subtraction cannot wrap.
        if (length > size - at || !row_is_valid(block.subspan(at, length), w))
            return false;
        at += length;
    }
    return true;
}

int gr_rle_encode(int count, const uint8_t* pixels, uint8_t* dest) {
    int size = 0;
    encode_row(count, pixels, [&](uint8_t byte) { dest[size++] = byte; });
    return size;
}

int gr_rle_getsize(int count, const uint8_t* pixels) {
    int size = 0;
    encode_row(count, pixels, [&](uint8_t) { ++size; });
    return size;
}

bool gr_bitmap_rle_compress(raster_bitmap& bitmap) {
    if (bitmap.h < 1 || bitmap.w < 1 || bitmap.w > MAX_RLE_WIDTH)
        return false;
    const int capacity = bitmap.w * bitmap.h;
    std::vector<uint8_t> block(capacity);
    int total = RLE_SIZE_BYTES + bitmap.h;
    for (int y = 0; y < bitmap.h; ++y) {
        const int size = gr_rle_getsize(bitmap.w, bitmap.row(y));
        // A row's length must fit its one-byte entry, and the total is tested before the row is
        // written to the block.
        if (size > MAX_ROW_BYTES || total + size > capacity)
            return false;
        block[RLE_SIZE_BYTES + y] = uint8_t(size);
        total += gr_rle_encode(bitmap.w, bitmap.row(y), &block[total]);
    }
    for (int i = 0; i < RLE_SIZE_BYTES; ++i)
        block[i] = uint8_t(total >> 8 * i);
    // The rows are read from these same pixels until the last is encoded, hence the separate
    // block.
    std::copy_n(block.begin(), total, bitmap.data);
    bitmap.flags |= BMF_RLE;
    return true;
}

const uint8_t* gr_rle_decode(const uint8_t* row, uint8_t* dest) {
    for (uint8_t code; (code = *row) != END_CODE; ++row) {
        if (code < RUN_CODE)
            *dest++ = code;
        else
            dest = std::fill_n(dest, code - RUN_CODE, *++row);
    }
    return row;
}

void gr_rle_expand_scanline(uint8_t* dest, const uint8_t* row, int x1, int x2) { expand_row<false>(dest, row, x1, x2); }

void gr_rle_expand_scanline_masked(uint8_t* dest, const uint8_t* row, int x1, int x2) {
    expand_row<true>(dest, row, x1, x2);
}
