// Polygon models: a record of up to ten jointed sub-models and a block of byte code for the model interpreter.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"
#include "graphics3d/model_code.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int MAX_POLYGON_MODELS = 85;
constexpr int MAX_SUBMODELS = 10;
constexpr int MODEL_NAME_SIZE = 13;
constexpr int POLYMODEL_RECORD_SIZE = 734;
constexpr int NO_MODEL = -1;

struct polymodel {
    std::int32_t submodel_count = 0;
    std::int32_t data_size = 0;
    std::vector<std::uint8_t> data; // the byte code, data_size long
    std::array<std::int32_t, MAX_SUBMODELS> submodel_data_offset{};
    std::array<vms_vector, MAX_SUBMODELS> submodel_offset{}; // origin in the parent's frame
    std::array<vms_vector, MAX_SUBMODELS> submodel_normal{};
    std::array<vms_vector, MAX_SUBMODELS> submodel_point{};
    std::array<fix, MAX_SUBMODELS> submodel_radius{};
    std::array<std::uint8_t, MAX_SUBMODELS> submodel_parent{}; // that of sub-model 0, the root, means nothing
    std::array<vms_vector, MAX_SUBMODELS> submodel_min{};
    std::array<vms_vector, MAX_SUBMODELS> submodel_max{};
    vms_vector min_point{};
    vms_vector max_point{};
    fix radius = 0;
    std::uint8_t texture_count = 0;
    std::uint16_t first_texture_slot = 0; // into ObjBitmapPtrs
    std::uint8_t simpler_model = 0;       // 0 for none, else 1 + the model to draw when far away

    // Not stored: found when the model is accepted (g3_model_reach). The sub-models' are of their own code.
    fix reach = UNKNOWN_REACH;
    std::array<fix, MAX_SUBMODELS> submodel_reach = unknown_reaches();

private:
    static constexpr std::array<fix, MAX_SUBMODELS> unknown_reaches() {
        std::array<fix, MAX_SUBMODELS> reaches;
        reaches.fill(UNKNOWN_REACH);
        return reaches;
    }
};

template <class Stream> void fields(Stream& s, polymodel& m) {
    s(m.submodel_count, m.data_size);
    s.pad(4);
    s(m.submodel_data_offset, m.submodel_offset, m.submodel_normal, m.submodel_point, m.submodel_radius);
    s(m.submodel_parent, m.submodel_min, m.submodel_max, m.min_point, m.max_point, m.radius);
    s(m.texture_count, m.first_texture_slot, m.simpler_model);
}

extern int N_polygon_models;
extern std::array<polymodel, MAX_POLYGON_MODELS> Polygon_models;
extern std::array<std::int32_t, MAX_POLYGON_MODELS> Dying_modelnums; // shown while a robot dies, or NO_MODEL
extern std::array<std::int32_t, MAX_POLYGON_MODELS> Dead_modelnums;  // left once it is destroyed, or NO_MODEL

inline bool is_model_number(int model_num) { return model_num >= 0 && model_num < N_polygon_models; }

// The names of the models that came from model files; those of the archive have none.
using model_name = std::array<char, MODEL_NAME_SIZE>;
extern std::array<model_name, MAX_POLYGON_MODELS> Svo_names;

void init_polygon_models();
void free_model(polymodel& model);
void free_polygon_models();

// Whether the sub-models form a tree and the byte code is safe to draw. Sub-models that the model does not have are
// made children of the root, so that a gun mounted on one has a place. An accepted model knows its reaches.
[[nodiscard]] bool accept_model(polymodel& model);

// Moves every nested list of the code to a multiple of four bytes. Invalid code is fatal.
void align_polygon_model_data(polymodel& model);

// Computes the bounding boxes from the points that open each sub-model's code.
void polyobj_find_min_max(polymodel& model);
