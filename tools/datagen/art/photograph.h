// Renders a mesh into a picture, lit from the upper left.
#pragma once

#include "datagen/art/mesh.h"
#include "datagen/art/painting.h"

namespace datagen {

// Looks along +z without perspective, with the origin in the middle. `half_width` units reach the picture's side.
Painting photograph(const Mesh& mesh, int width, int height, double half_width);

} // namespace datagen
