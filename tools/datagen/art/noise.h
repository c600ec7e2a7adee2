// Repeatable randomness for pictures and sounds. The fields repeat when x or y grows by 1, so textures tile.
#pragma once

namespace datagen {

// From 0 to just under 1.
double random_at(int x, int y = 0, int seed = 0);

// Smooth noise from 0 to 1 on a lattice of `columns` by `rows`.
double noise(double x, double y, int columns, int rows, int seed);

// Several octaves of it, starting with `cells` across; mostly between 0.25 and 0.75.
double fractal(double x, double y, int cells, int seed, int octaves = 4);

// Where a point lies among scattered stones. Distances are in cells.
struct Cell {
    double to_center, to_edge;
    double tint; // 0..1, the same over the whole stone
};
Cell cell_at(double x, double y, int cells, int seed);

} // namespace datagen
