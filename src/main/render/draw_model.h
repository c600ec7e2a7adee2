// Drawing polygon models with their textures paged in, and with less detail from afar.
#pragma once

#include "graphics3d/model_code.h"
#include "graphics3d/point.h"

#include <array>

struct polymodel;
struct raster_bitmap;

constexpr int MAX_MODEL_TEXTURES = 50;

extern int Max_objects_onscreen_detailed; // set with the detail level; it has no effect on the drawing
extern int Simple_model_threshhold_scale; // a simpler model is used from this many radii away
extern std::array<g3_point, MAX_MODEL_POINTS> robot_points; // for g3_set_interp_points

// The joint angles and the glow are optional. With flags, only the sub-models of the set bits are drawn, each around
// its own centre. `alternates` are bitmap numbers that replace the model's first textures.
void draw_polygon_model(const vms_vector& position, const vms_matrix& orientation, const vms_angvec* angles,
                        int model_num, int submodel_flags, fix light, const fix* glow = nullptr,
                        std::span<const uint16_t> alternates = {});

// The bitmap list for the interpreters, valid until the next call; null if the model's textures are out of range.
const raster_bitmap* const* page_in_model_textures(const polymodel& model, std::span<const uint16_t> alternates = {});

// Fills the current canvas with a picture of the model on black. It makes a 3D frame of its own.
void draw_model_picture(int model_num, const vms_angvec& angles);
