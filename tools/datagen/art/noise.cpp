/*
 * Derives repeatable random fields from a hash of integer coordinates, with no stored state, so
 * equal arguments give equal results in any order of calls. The smooth and the cellular fields
 * both look up lattice values by wrapped indices, which makes them tile.
 */
#include "datagen/art/noise.h"

#include "datagen/art/color.h"

#include <cmath>

namespace datagen {

namespace {

// The remainder of a negative number is negative in C++, hence the second step: wrap(-1, 4) gives
// 3.
int wrap(int value, int period) { return (value % period + period) % period; }
int whole(double value) { return static_cast<int>(std::floor(value)); }

} // namespace

double random_at(int x, int y, int seed) {
    // Unsigned arithmetic lets the products overflow harmlessly, and negative coordinates convert
    // to well-defined values.
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u + static_cast<uint32_t>(y) * 0x85EBCA77u +
                 static_cast<uint32_t>(seed) * 0xC2B2AE3Du + 0x27D4EB2Fu;
    h = (h ^ h >> 15) * 0x2C1B3C6Du;
    h = (h ^ h >> 12) * 0x297A2D39u;
    return (h ^ h >> 15) / 4294967296.0;
}

double noise(double x, double y, int columns, int rows, int seed) {
    const int column = whole(x * columns), row = whole(y * rows);
    // Easing flattens the slope at lattice lines, which hides the grid. With 4 columns, x = 0.9
    // lies 0.6 into column 3, which blends toward column 0 with weight 0.648.
    const double across = smoothstep(0, 1, x * columns - column), down = smoothstep(0, 1, y * rows - row);
    const int left = wrap(column, columns), right = wrap(column + 1, columns);
    const auto along = [&](int r) {
        const double start = random_at(left, r, seed);
        return start + (random_at(right, r, seed) - start) * across;
    };
    const double top = along(wrap(row, rows));
    return top + (along(wrap(row + 1, rows)) - top) * down;
}

double fractal(double x, double y, int cells, int seed, int octaves) {
    double sum = 0, total = 0, weight = 1;
    for (int octave = 0; octave < octaves; ++octave, cells *= 2, weight *= 0.55) {
        // Each octave has its own seed; up to 16 of them stay clear of those of the next seed.
        sum += weight * noise(x, y, cells, cells, seed * 16 + octave);
        total += weight;
    }
    return sum / total;
}

Cell cell_at(double x, double y, int cells, int seed) {
    x *= cells;
    y *= cells;
    double nearest = 9, second = 9, tint = 0;
    for (int row = whole(y) - 1; row <= whole(y) + 1; ++row)
        for (int column = whole(x) - 1; column <= whole(x) + 1; ++column) {
            // The wrapped indices choose the random values, while the unwrapped ones give the
            // position, so distances stay right across the seam.
            const int c = wrap(column, cells), r = wrap(row, cells);
            const double dx = column + random_at(c, r, seed) - x, dy = row + random_at(c, r, seed + 1) - y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            // Must run before nearest changes, since a new nearest centre pushes the old one into
            // second place. With 0.5 and 0.8 held, a distance of 0.3 leaves 0.3 and 0.5, so
            // to_edge is 0.2.
            second = std::min(second, std::max(nearest, distance));
            if (distance < nearest) {
                nearest = distance;
                tint = random_at(c, r, seed + 2);
            }
        }
    return {nearest, second - nearest, tint};
}

} // namespace datagen
