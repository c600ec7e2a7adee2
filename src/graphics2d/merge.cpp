/*
 * Copies the base to the destination in reading order, replacing each pixel with the overlay's
 * unless that is transparent. The four entry points differ only in the corner of the overlay where
 * they start and in the index steps for moving right and down.
 */
#include "graphics2d/merge.h"

#include "graphics2d/bitmap.h"

namespace {

constexpr int LAST = TEXTURE_SIZE - 1;

// The overlay's pixel for (x, y) is at corner + x * right + y * down.
void merge(const uint8_t* base, const uint8_t* overlay, uint8_t* dest, int corner, int right, int down) {
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0, at = corner + y * down; x < TEXTURE_SIZE; ++x, at += right, ++base)
            *dest++ = overlay[at] == TRANSPARENCY_COLOR ? *base : overlay[at];
    }
}

} // namespace

void gr_merge_textures(const uint8_t* base, const uint8_t* overlay, uint8_t* dest) {
    merge(base, overlay, dest, 0, 1, TEXTURE_SIZE);
}

// Starts at index 63, the top right corner, and goes down that column as x grows.
void gr_merge_textures_1(const uint8_t* base, const uint8_t* overlay, uint8_t* dest) {
    merge(base, overlay, dest, LAST, TEXTURE_SIZE, -1);
}

void gr_merge_textures_2(const uint8_t* base, const uint8_t* overlay, uint8_t* dest) {
    merge(base, overlay, dest, LAST * TEXTURE_SIZE + LAST, -1, -TEXTURE_SIZE);
}

void gr_merge_textures_3(const uint8_t* base, const uint8_t* overlay, uint8_t* dest) {
    merge(base, overlay, dest, LAST * TEXTURE_SIZE, -TEXTURE_SIZE, 1);
}
