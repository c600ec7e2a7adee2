// Assembles the byte code of polygon models. There is no depth buffer: within a list, later polygons cover earlier
// ones, so a list on its own suits a convex shape, and sort() puts shapes in order.
#pragma once

#include "datagen/format/bytes.h"
#include "datagen/format/vec3.h"

#include <array>

namespace datagen {

struct ModelFace {
    std::vector<int> corners; // numbers of points, clockwise as seen from the front
    Vec3 point, normal;
};

// Works out the plane. `points[0]` is point number `first`.
ModelFace face_of(const std::vector<Vec3>& points, std::vector<int> corners, int first = 0);

struct TexturePoint {
    double u, v; // 1.0 is the whole texture
};

struct ModelCode {
    Bytes bytes;
    std::array<int, 10> submodel_offsets{}; // where the list of each sub-model that is called begins
};

class ModelList {
public:
    // Sets the points from number `first` on. A sub-model's list must begin with this.
    ModelList& points(const std::vector<Vec3>& points, int first = 0);
    ModelList& flat_polygon(const ModelFace& face, int color);
    ModelList& textured_polygon(const ModelFace& face, int texture, const std::vector<TexturePoint>& coordinates);
    ModelList& glow(); // the next textured polygon that is seen shines with the engines
    // The half-widths must be below 0.5.
    ModelList& rod(int texture, Vec3 top, double top_width, Vec3 bottom, double bottom_width);
    // Draws both lists, the one on the viewer's side of the plane last. The normal points to `front`.
    ModelList& sort(Vec3 point, Vec3 normal, ModelList front, ModelList back);
    // Draws a sub-model, moved to `origin` and turned by its joint.
    ModelList& call(int submodel, Vec3 origin, ModelList list);
    // Continues with all that another list holds.
    ModelList& append(const ModelList& list);

    ModelCode assemble() const;

private:
    struct Link {
        size_t instruction, field;
        int submodel; // -1 for a side of a sort
    };

    Bytes& begin_polygon(int opcode, const ModelFace& face, int look);
    void link(size_t instruction, ModelList list, int submodel);
    void append_to(ModelCode& out) const;

    Bytes code_;
    std::vector<Link> links_;
    std::vector<ModelList> sub_lists_; // one for each link
};

} // namespace datagen
