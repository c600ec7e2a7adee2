// Sorting objects in among the segments of the render list, and keeping note of who was seen.
#pragma once

#include <array>
#include <cstdint>

constexpr int MAX_RENDERED_OBJECTS = 50;

// The robots and players drawn in the last frame, in drawing order.
extern std::array<int16_t, MAX_RENDERED_OBJECTS> Ordered_rendered_object_list;
extern int Num_rendered_objects;

void build_object_lists(int entry_count);
void render_object_row(int entry); // draws, far to near, the objects that follow this entry of the render list
