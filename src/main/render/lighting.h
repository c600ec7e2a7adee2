// Light that moves: from objects and muzzle flashes onto the mine's vertices, from the viewer's headlight, and onto
// objects.
#pragma once

#include "main/world/segment.h"

#include <array>

struct object;

extern std::array<fix, MAX_VERTICES> Dynamic_light; // for each vertex
extern bool Do_dynamic_light;
extern fix Beam_brightness; // of the headlight

void set_dynamic_light(); // for the segments of the render list

// `facing` is 0 for a surface seen edge-on, and at most 1.0.
fix compute_headlight_light(const vms_vector& view_position, fix facing);
fix compute_seg_dynamic_light(int segnum);
// Pass the object's position in view space if it is at hand.
fix compute_object_light(const object& obj, const vms_vector* view_position = nullptr);
