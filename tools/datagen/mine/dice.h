// Seeded random choices that come out the same with every compiler and library, provided that no expression throws
// twice: compilers differ in the order in which they evaluate operands and arguments.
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

    // How many of these chances come off.
    int hits(std::initializer_list<double> probabilities) {
        int count = 0;
        for (double probability : probabilities)
            count += chance(probability);
        return count;
    }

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
