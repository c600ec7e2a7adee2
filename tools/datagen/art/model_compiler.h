// Turns meshes into polygon models. The game has no depth buffer, so the faces are ordered by a tree of planes.
#pragma once

#include "datagen/art/mesh.h"
#include "datagen/format/game_data.h"

namespace datagen {

// A jointed sub-model. It is drawn over the body whenever the viewer is on its `outward` side of the joint.
struct Limb {
    Mesh mesh; // about its joint
    Vec3 joint, outward;
};

struct Materials {
    // A surface's texture is its place in this list; a surface that is not yet listed is added.
    std::vector<Surface> textured;
    // A glowing surface has a flat colour from the palette instead.
    std::function<int(Color)> palette_index;
};

// Limb n becomes sub-model n + 1. The model's `textures` are left to the caller.
ModelInfo compile_model(const Mesh& body, const std::vector<Limb>& limbs, Materials& materials, size_t max_points);

} // namespace datagen
