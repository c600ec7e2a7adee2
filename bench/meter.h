// Measures laps of a running game: frames, mostly. Instructions are counted from outside, by callgrind or by the
// emulator's plugin; allocations, memory and a hash of all that was seen and heard are taken here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class Meter {
public:
    // Prints the figures, as lines of "figure NAME VALUE".
    ~Meter();

    // Both belong on the thread that does the work. A first lap that was never started began with the program.
    void start_lap();
    void end_lap();
    int laps() const { return laps_; }

    // Between laps: adds the screen, its palette, the random generator and these samples to the hash.
    void take_in(std::span<const uint8_t> samples);

private:
    void hash(std::span<const std::byte> bytes);

    int laps_ = 0;
    long allocations_ = 0, allocations_before_lap_ = 0;
    size_t peak_memory_ = 0;
    uint32_t hash_ = 2166136261;
};
