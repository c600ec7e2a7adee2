// Ordering a segment's neighbours, so that one that can cover another is listed first and drawn last.
#pragma once

#include <span>

struct segment;

// Sorts sides that all have a neighbour from near to far, as seen from Viewer_eye.
void sort_seg_children(const segment& seg, std::span<int> sides);
