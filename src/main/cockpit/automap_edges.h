// The lines of the automap: every edge of the known part of the mine, once, with the faces that meet at it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

enum EdgeFlag : uint8_t {
    EDGE_USED = 0x01,     // the slot holds an edge
    EDGE_DEFINING = 0x02, // a corner, not a seam in a flat wall: drawn even when it is not on the outline
    EDGE_FRONTIER = 0x04, // borders on unexplored space
    EDGE_HIDDEN = 0x08,   // of a secret door or a closed wall, which must look like rock
    EDGE_GRATE = 0x10,    // a diagonal across a see-through wall
    EDGE_NO_FADE = 0x20,  // of a door that needs a key
    EDGE_TOO_DEEP = 0x40, // beyond the depth limit
};

constexpr int MAX_EDGES = 6000;
constexpr int MAX_EDGE_FACES = 4;

struct automap_edge {
    std::array<int16_t, 2> verts; // the smaller first
    std::array<uint8_t, MAX_EDGE_FACES> sides;
    std::array<int16_t, MAX_EDGE_FACES> segments;
    uint8_t flags;
    uint8_t color;
    uint8_t num_faces; // 0 in a free slot
};

// Takes the visited segments; or all of them, for the cheat or a player who has the full map.
void automap_build_edge_list(bool cheat);

// The hash table, free slots included.
std::span<const automap_edge> automap_edges();

// A plain wall that only ends where the explored part does: left out, so that the passage looks open.
bool is_open_end(const automap_edge& edge);

// Hides the edges of segments deeper than this, by the depths in Automap_visited.
void adjust_segment_limit(int limit);
