/*
 * Compiles a body and its limbs into one model's code, with bounds for the whole and for each
 * sub-model. compile_model() measures the meshes, then has a Compiler split each mesh recursively
 * by the planes of its own faces, cutting those that cross, so that a drawing order can be chosen
 * from the viewer's side of each plane. Points are collected in one list for the whole model, and
 * surfaces in the caller's Materials, which keeps growing from model to model. Each mesh must have
 * at least one face.
 */
#include "datagen/art/model_compiler.h"

#include "datagen/format/model_code.h"

#include <climits>

namespace datagen {

namespace {

// Corners this close to a plane count as lying in it, which avoids sliver cuts. It also covers the
// warp that add_face() tolerates: an unfolded quadrilateral strays at most 0.005 from the plane
// through its own centre.
constexpr double ON_PLANE = 0.015;

using Faces = std::vector<Face>;

struct Plane {
    explicit Plane(const Face& face) : point(face.center()), normal(face.normal()) {}
    double height_of(Vec3 p) const { return dot(p - point, normal); }
    Vec3 point, normal;
};

// The values are bits, so the places of single corners can be combined with OR: 1 | 2 gives 3,
// ACROSS, and a corner in the plane changes nothing.
enum Placement { COPLANAR = 0, IN_FRONT = 1, BEHIND = 2, ACROSS = IN_FRONT | BEHIND };

Placement place(Vec3 point, const Plane& plane) {
    const double height = plane.height_of(point);
    return height > ON_PLANE ? IN_FRONT : height < -ON_PLANE ? BEHIND : COPLANAR;
}

Placement place(const Face& face, const Plane& plane) {
    int sides = COPLANAR;
    for (const Vec3& corner : face.corners)
        sides |= place(corner, plane);
    return static_cast<Placement>(sides);
}

// Walks the edges, starting with the one from the last corner to the first, and keeps the corners
// on the wanted side. Corners in the plane go to both parts. A face that lies wholly on that side
// comes back with all its corners.
Face part_of(const Face& face, const Plane& plane, Placement side) {
    Face part{{}, face.surface};
    Vec3 a = face.corners.back();
    for (const Vec3& b : face.corners) {
        // True only when the ends lie on opposite sides beyond the tolerance, so the divisor
        // cannot be zero. Heights of 3 and -1 put the cut 3/4 of the way from a to b.
        if ((place(a, plane) | place(b, plane)) == ACROSS)
            part.corners.push_back(lerp(a, b, plane.height_of(a) / (plane.height_of(a) - plane.height_of(b))));
        if ((place(b, plane) | side) == side)
            part.corners.push_back(b);
        a = b;
    }
    return part;
}

// The face whose plane divides the others with the fewest cuts. Null when none has anything in front of it: such
// faces cannot hide one another.
const Face* best_divider(const Faces& faces) {
    const Face* best = nullptr;
    int best_cost = INT_MAX;
    for (const Face& candidate : faces) {
        const Plane plane(candidate);
        int count[4] = {};
        for (const Face& face : faces)
            ++count[place(face, plane)];
        // A cut weighs as much as an imbalance of 24 faces: two cuts with 5 in front and 3 behind
        // cost 50, and lose to no cuts with an imbalance of 20.
        const int cost = 24 * count[ACROSS] + std::abs(count[IN_FRONT] - count[BEHIND]);
        // The coplanar count includes the candidate itself. Requiring it ensures that sorted()
        // takes at least one face out of the set, so that its recursion ends.
        if (count[IN_FRONT] + count[ACROSS] > 0 && count[COPLANAR] > 0 && cost < best_cost) {
            best = &candidate;
            best_cost = cost;
        }
    }
    return best;
}

void bound(const Mesh& mesh, Vec3& low, Vec3& high) {
    // Starts from a real corner rather than from zero, so the box need not contain the origin.
    low = high = mesh.faces.front().corners.front();
    for (const Face& face : mesh.faces)
        for (const Vec3& p : face.corners) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
}

// Holds the state shared by all sub-models of one model. points_ only grows, and first_point_
// marks where the current sub-model's points begin.
class Compiler {
public:
    Compiler(Materials& materials, double texture_span) : materials_(materials), texture_span_(texture_span) {}

    // The list of one sub-model: its points, then its faces sorted against its limbs.
    ModelList submodel(const Mesh& mesh, const std::vector<Limb>& limbs = {}) {
        // Point numbers run on through the model: if the body takes 0 to 39, the first limb starts
        // at 40.
        first_point_ = points_.size();
        ModelList list = sorted(mesh.faces);
        const int first = static_cast<int>(first_point_);
        // Copied before the limbs are compiled, because each nested call appends to points_ and
        // moves first_point_.
        const std::vector<Vec3> own_points(points_.begin() + first, points_.end());
        for (size_t i = 0; i < limbs.size(); ++i) {
            const ModelList limb = ModelList().call(static_cast<int>(i) + 1, limbs[i].joint, submodel(limbs[i].mesh));
            // Wraps the list built so far, with the limb on the front side of a plane through its
            // joint. Later limbs therefore enclose earlier ones.
            list = ModelList().sort(limbs[i].joint, limbs[i].outward, limb, list);
        }
        return ModelList().points(own_points, first).append(list);
    }

    size_t point_count() const { return points_.size(); }

private:
    // Faces in the dividing plane go to neither half, and any other face goes to each half at most
    // once, so both halves are smaller than the input. An uncut face passes through part_of()
    // unchanged.
    ModelList sorted(const Faces& faces) {
        const Face* divider = best_divider(faces);
        if (!divider)
            return with_faces({}, faces);
        const Plane plane(*divider);
        Faces front, back, facing_front, facing_back;
        for (const Face& face : faces) {
            const Placement placement = place(face, plane);
            if (placement == COPLANAR)
                (dot(face.normal(), plane.normal) > 0 ? facing_front : facing_back).push_back(face);
            if (placement & IN_FRONT)
                front.push_back(part_of(face, plane, IN_FRONT));
            if (placement & BEHIND)
                back.push_back(part_of(face, plane, BEHIND));
        }
        // A face in the plane is seen from one side only, and is then drawn after all that lies on the other.
        const ModelList front_list = with_faces(sorted(front), facing_back);
        return ModelList().sort(plane.point, plane.normal, front_list, with_faces(sorted(back), facing_front));
    }

    ModelList with_faces(ModelList list, const Faces& faces) {
        for (const Face& face : faces) {
            ModelFace polygon{{}, face.center(), face.normal()};
            for (const Vec3& corner : face.corners)
                polygon.corners.push_back(number_of(corner));
            // An engine face is still textured; the glow is an extra entry just before its
            // polygon. A glowing face gets a palette colour and takes no place in the texture
            // list.
            if (face.surface.finish == Finish::engine)
                list.glow();
            if (face.surface.finish == Finish::glowing)
                list.flat_polygon(polygon, materials_.palette_index(rgb(face.surface.color)));
            else
                list.textured_polygon(polygon, texture_of(face.surface), texture_points(face));
        }
        return list;
    }

    // Merges points closer than 0.001, so neighbouring faces share corners. The search begins at
    // first_point_, so a sub-model never refers to another one's points, yet the number returned
    // counts from the start of the model.
    int number_of(Vec3 point) {
        for (size_t i = first_point_; i < points_.size(); ++i)
            if (distance(points_[i], point) < 1e-3)
                return static_cast<int>(i);
        points_.push_back(point);
        return static_cast<int>(points_.size()) - 1;
    }

    int texture_of(Surface surface) {
        auto& list = materials_.textured;
        if (std::ranges::find(list, surface) == list.end())
            list.push_back(surface);
        return static_cast<int>(std::ranges::find(list, surface) - list.begin());
    }

    // Projected along the nearest axis, so that the parts of a cut face still fit together.
    std::vector<TexturePoint> texture_points(const Face& face) const {
        const Vec3 n = face.normal();
        const double x = std::abs(n.x), y = std::abs(n.y), z = std::abs(n.z);
        std::vector<TexturePoint> coordinates;
        for (const Vec3& corner : face.corners) {
            // The span is the model's radius, so body corners fall between -1 and 1 and are
            // shifted to between 1.5 and 3.5.
            const Vec3 p = corner / texture_span_ + Vec3{2.5, 2.5, 2.5};
            // The axis with the largest normal component is dropped. The margin makes near ties
            // between x and y fall to x, so rounding does not project two parts of a 45-degree
            // face differently.
            coordinates.push_back(z > x && z > y ? TexturePoint{p.x, p.y}
                                                 : TexturePoint{y > x + 1e-3 ? p.x : p.y, p.z});
        }
        return coordinates;
    }

    Materials& materials_;
    double texture_span_;
    std::vector<Vec3> points_;
    size_t first_point_ = 0;
};

SubmodelInfo describe(const Mesh& mesh) {
    SubmodelInfo info;
    bound(mesh, info.min, info.max);
    // Half the diagonal of the box, unlike the whole model's radius, which is measured from the
    // origin.
    info.radius = distance(info.min, info.max) / 2;
    return info;
}

} // namespace

ModelInfo compile_model(const Mesh& body, const std::vector<Limb>& limbs, Materials& materials, size_t max_points) {
    ModelInfo model{.submodels = {describe(body)}};
    Mesh whole = body;
    for (const Limb& limb : limbs) {
        SubmodelInfo& info = model.submodels.emplace_back(describe(limb.mesh));
        info.parent = 0;
        info.offset = info.point = limb.joint;
        info.normal = limb.outward;
        // Limb meshes are built about their joints, so they are moved into place for the overall
        // bounds, while describe() measures them unmoved.
        whole = whole + limb.mesh.moved(limb.joint);
    }
    bound(whole, model.min, model.max);
    model.radius = whole.radius();

    Compiler compiler(materials, model.radius);
    const ModelCode code = compiler.submodel(body, limbs).assemble();
    // Tested after compiling because cuts add points. The count covers the body and all limbs
    // together.
    if (compiler.point_count() > max_points)
        fail("a model has " + std::to_string(compiler.point_count()) + " points, which is too many");
    model.code = code.bytes;
    for (size_t i = 0; i < model.submodels.size(); ++i)
        model.submodels[i].code_offset = code.submodel_offsets[i];
    return model;
}

} // namespace datagen
