// Laying one texture over another, turned by 0 to 3 quarters. The base shows where the overlay is transparent.
// All three arguments are plain 64 x 64 pixels: pass gr_plain_texture(bitmap).data.
#pragma once

#include <cstdint>

void gr_merge_textures(const uint8_t* base, const uint8_t* overlay, uint8_t* dest);
void gr_merge_textures_1(const uint8_t* base, const uint8_t* overlay, uint8_t* dest);
void gr_merge_textures_2(const uint8_t* base, const uint8_t* overlay, uint8_t* dest);
void gr_merge_textures_3(const uint8_t* base, const uint8_t* overlay, uint8_t* dest);
