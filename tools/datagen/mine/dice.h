// Seeded random choices that come out the same with every compiler and library.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

namespace datagen {

class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}

    double real(double low, double high) { return low + (high - low) * (engine_() / 4294967296.0); }
    double spread(double reach) { return real(-reach, reach); }
    int between(int low, int high) { return low + static_cast<int>(engine_() % (high - low + 1)); } // both included
    bool chance(double probability) { return real(0, 1) < probability; }

    template <class Range> auto pick(const Range& range) {
        return range[between(0, static_cast<int>(std::size(range)) - 1)];
    }

    template <class Range> void shuffle(Range& range) {
        for (int i = static_cast<int>(std::size(range)) - 1; i > 0; --i)
            std::swap(range[i], range[between(0, i)]);
    }

private:
    std::mt19937 engine_;
};

} // namespace datagen
