/*
 * Builds a cubic grid on top of the corridor's set-up: it replaces the corners, cuts all
 * connections, then renumbers the corners of each cell and joins neighbours at random. One seeded
 * generator is drawn from in a fixed order, so the same arguments give the same mine.
 */
#include "support/lattice.h"

#include "main/world/geometry.h"
#include "support/corridor.h"

#include <random>

void build_lattice(int size, int closed_share, unsigned seed, fix twist) {
    build_corridor(size * size * size);
    std::minstd_rand random(seed);
    // Uniform steps from -twist to +twist; a twist of 0 leaves the corners in place.
    const auto jitter = [&] { return static_cast<fix>(random() % (2 * twist + 1)) - twist; };

    const int row = size + 1;
    Num_vertices = row * row * row;
    Highest_vertex_index = Num_vertices - 1;
    for (int v = 0; v < Num_vertices; ++v) {
        Vertices[v] = at(v % row * 20 - 10, v / row % row * 20 - 10, v / row / row * 20 - 10);
        Vertices[v] += {jitter(), jitter(), jitter()};
    }

    for (int segnum = 0; segnum < Num_segments; ++segnum)
        Segments[segnum].children.fill(SEGMENT_NONE);
    for (int segnum = 0; segnum < Num_segments; ++segnum) {
        const int x = segnum % size, y = segnum / size % size, z = segnum / size / size;
        // Corner offsets around one face; slots 4 to 7 repeat them one layer further in z. With
        // size 2, row is 3, and slot 5 of segment 0 is vertex 9 + 1 = 10.
        const int ring[]{1 + row, 1, 0, row};
        for (int slot = 0; slot < VERTICES_PER_SEGMENT; ++slot)
            Segments[segnum].verts[slot] = static_cast<int16_t>(x + row * (y + row * (z + slot / 4)) + ring[slot % 4]);

        // Looks only towards the higher neighbour, so each inner side is decided once and linked
        // both ways.
        const auto join = [&](int coordinate, int sidenum, int stride) {
            if (coordinate + 1 == size || static_cast<int>(random() % 100) < closed_share)
                return;
            Segments[segnum].children[sidenum] = static_cast<int16_t>(segnum + stride);
            Segments[segnum + stride].children[Side_opposite[sidenum]] = static_cast<int16_t>(segnum);
        };
        join(x, SIDE_RIGHT, 1);
        join(y, SIDE_TOP, size);
        join(z, SIDE_FRONT, size * size);
    }
    validate_segment_all();
}
