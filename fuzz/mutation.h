// How one input is made from another.
#pragma once

#include <cstdint>
#include <span>

// Changes the first `size` bytes of the buffer and returns their new number. Most of the formats are records at fixed
// places, which an insertion only ruins, so more often than not this overwrites a few numbers with awkward ones.
size_t mutate(std::span<uint8_t> buffer, size_t size, unsigned seed);
