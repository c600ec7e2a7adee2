/*
 * Provides the storage for the mine's shared tables, counts and generation number.
 */
#include "main/world/segment.h"

std::array<vms_vector, MAX_VERTICES> Vertices;
int Num_vertices;
int Highest_vertex_index;

std::array<segment, MAX_SEGMENTS> Segments;
int Num_segments;
int Highest_segment_index;

int Mine_generation = 1;
