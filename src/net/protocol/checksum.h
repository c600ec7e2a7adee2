// The 16-bit checksum that guards serial frames and tells whether two machines have loaded the same mine.
#pragma once

#include <cstdint>
#include <span>

extern uint16_t my_segments_checksum; // of the level as it was loaded

uint16_t netmisc_calc_checksum(std::span<const uint8_t> data);

// The checksum of the stored images of all segments. Take it once the level's objects are linked.
uint16_t netmisc_calc_segments_checksum();
