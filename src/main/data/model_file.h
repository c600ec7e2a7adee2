// Single model files ("SVPO"), from which the models of the archive are made. The game itself loads none.
#pragma once

#include "core/vecmat.h"

#include <span>

struct polymodel;
struct robot_info;

// Appends the model to Polygon_models and returns its number. A robot type, if given, gets its guns and poses.
int load_polygon_model(const char* file_name, int texture_count, int first_texture_slot, robot_info* robot);

void read_model_file(polymodel& model, const char* file_name, robot_info* robot);

// Returns the number of guns. Without `submodels` every gun must sit on the root.
int read_model_guns(const char* file_name, std::span<vms_vector> points, std::span<vms_vector> directions,
                    std::span<int> submodels = {});
