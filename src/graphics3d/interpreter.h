// Drawing polygon models from their byte code (model_code.h), inside an instance placed at the object.
#pragma once

#include "graphics3d/point.h"

struct raster_bitmap;

// Where the interpreters keep a model's rotated points: MAX_MODEL_POINTS of them. Must precede any drawing.
void g3_set_interp_points(g3_point* points);

// The joint angles and the glow (a single value) are optional. Null code draws nothing.
void g3_draw_polygon_model(const uint8_t* code, const raster_bitmap* const* bitmaps, const vms_angvec* angles,
                           fix light, const fix* glow);

// Draws one sub-model with `positions` in place of its own points. Points beyond their end keep their own.
void g3_draw_morphing_model(const uint8_t* code, const raster_bitmap* const* bitmaps, const vms_angvec* angles,
                            fix light, std::span<const vms_vector> positions);
