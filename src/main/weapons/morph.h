// Materialising robots, whose models grow out of a small box one sub-model after another.
#pragma once

#include "core/vecmat.h"
#include "main/data/polymodel.h"
#include "main/world/object.h"

#include <array>
#include <cstdint>

constexpr int MAX_MORPH_OBJECTS = 5;
constexpr int MAX_MORPH_POINTS = 200;

enum class Growth : uint8_t { not_started, growing, complete };

struct morph_data {
    object* obj; // null in a free slot

    // By the model's point numbers.
    std::array<vms_vector, MAX_MORPH_POINTS> points;
    std::array<vms_vector, MAX_MORPH_POINTS> deltas;
    std::array<fix, MAX_MORPH_POINTS> times; // until the point is in place

    std::array<Growth, MAX_SUBMODELS> submodel_active;
    std::array<int, MAX_SUBMODELS> morphing_points;
    std::array<int, MAX_SUBMODELS> submodel_first_point;
    int active_count;

    // What the robot gets back at the end.
    uint8_t saved_control_type;
    uint8_t saved_movement_type;
    physics_info saved_physics;
    int32_t saved_signature;
};

extern std::array<morph_data, MAX_MORPH_OBJECTS> morph_objects;

void init_morphs();

// With no slot free, or a model too large to morph, the robot simply stays as it is.
void morph_start(object& robot);

void do_morph_frame(object& robot);

// Makes the robot whole at once and frees its slot. Does nothing to an object without a morph record.
void morph_finish(object& robot);

morph_data* find_morph_data(object& robot);
void draw_morph_object(object& robot);
