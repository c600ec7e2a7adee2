/*
 * Builds model byte code as a tree of lists and flattens it at the end. The drawing methods append
 * instructions to a list's own code; sort() and call() also take over other lists and leave a
 * 16-bit gap for the distance to them. assemble() then lays out the parent's code, followed by its
 * sub-lists, and fills the gaps. Sizes and padding matter, because the distances are counted in
 * bytes.
 */
#include "datagen/format/model_code.h"

namespace datagen {
namespace {

enum Opcode { END, POINTS, FLAT_POLYGON, TEXTURED_POLYGON, SORT, ROD, CALL, POINTS_AT, GLOW };

constexpr size_t MAX_CORNERS = 25;
// The largest value of a signed 16-bit number.
constexpr size_t MAX_OFFSET = 32767;

Bytes& put(Bytes& out, Vec3 v) { return out.fixed(v.x).fixed(v.y).fixed(v.z); }

} // namespace

// The point is the average of the corners, and the normal comes from adding up the triangles that
// fan out from corner 0. The sum still gives a direction when the first three corners lie on one
// line, where a single cross product would be zero. Corner numbers count from `first`: with
// `first` 4, corner 6 is points[2].
ModelFace face_of(const std::vector<Vec3>& points, std::vector<int> corners, int first) {
    const auto corner = [&](size_t i) { return points.at(corners.at(i) - first); };
    Vec3 center = corner(0) + corner(1), area;
    for (size_t i = 2; i < corners.size(); ++i) {
        center += corner(i);
        area += cross(corner(i - 1) - corner(0), corner(i) - corner(0));
    }
    center = center / double(corners.size());
    return {std::move(corners), center, normalized(area)};
}

ModelList& ModelList::points(const std::vector<Vec3>& points, int first) {
    if (first == 0)
        code_.u16(POINTS).u16(points.size());
    else
        code_.u16(POINTS_AT).u16(points.size()).u16(first).zeros(2);
    for (const Vec3& point : points)
        put(code_, point);
    return *this;
}

Bytes& ModelList::begin_polygon(int opcode, const ModelFace& face, int look) {
    if (face.corners.size() < 3 || face.corners.size() > MAX_CORNERS)
        fail("a model's polygon must have 3 to 25 corners");
    code_.u16(opcode).u16(face.corners.size());
    put(code_, face.point);
    put(code_, face.normal).u16(look);
    for (const int corner : face.corners)
        code_.u16(corner);
    // The fixed part takes 30 bytes and each corner 2, so an even number of corners needs 2 more
    // to end on a multiple of four: 3 corners give 36 bytes, 4 give 38 and 2 of padding. Texture
    // coordinates come after this padding.
    return code_.zeros(face.corners.size() % 2 ? 0 : 2);
}

ModelList& ModelList::flat_polygon(const ModelFace& face, int color) {
    begin_polygon(FLAT_POLYGON, face, color);
    return *this;
}

ModelList& ModelList::textured_polygon(const ModelFace& face, int texture,
                                       const std::vector<TexturePoint>& coordinates) {
    if (coordinates.size() != face.corners.size())
        fail("a textured polygon needs coordinates for each corner");
    Bytes& out = begin_polygon(TEXTURED_POLYGON, face, texture);
    for (const auto& [u, v] : coordinates)
        out.fixed(u).fixed(v).fixed(1);
    return *this;
}

ModelList& ModelList::glow() {
    code_.u16(GLOW).u16(0);
    return *this;
}

ModelList& ModelList::rod(int texture, Vec3 top, double top_width, Vec3 bottom, double bottom_width) {
    // Widths are stored as the low 16 bits of a fixed-point number. 0.5 would be 32768, one more
    // than a signed 16-bit field can hold.
    code_.u16(ROD).u16(texture);
    put(code_, top).u16(to_fix(bottom_width)).zeros(2);
    put(code_, bottom).u16(to_fix(top_width)).zeros(2);
    return *this;
}

ModelList& ModelList::sort(Vec3 point, Vec3 normal, ModelList front, ModelList back) {
    const size_t start = code_.size();
    code_.u16(SORT).zeros(2);
    put(code_, normal);
    put(code_, point);
    // The front list's gap must come before the back list's, as nothing else in the code tells the
    // two apart.
    link(start, std::move(front), -1);
    link(start, std::move(back), -1);
    return *this;
}

ModelList& ModelList::call(int submodel, Vec3 origin, ModelList list) {
    const size_t start = code_.size();
    put(code_.u16(CALL).u16(submodel), origin);
    link(start, std::move(list), submodel);
    code_.zeros(2);
    return *this;
}

ModelList& ModelList::append(const ModelList& list) {
    // The other list's links are relative to its own code, so they move by the size of the code
    // already here. This has to happen before that code is appended. No END is in the way, since
    // append_to() adds it later.
    for (const Link& link : list.links_)
        links_.push_back({code_.size() + link.instruction, code_.size() + link.field, link.submodel});
    sub_lists_.insert(sub_lists_.end(), list.sub_lists_.begin(), list.sub_lists_.end());
    code_.append(list.code_);
    return *this;
}

// Leaves room for the list's offset, which is known only when all is laid out.
void ModelList::link(size_t instruction, ModelList list, int submodel) {
    links_.push_back({instruction, code_.size(), submodel});
    sub_lists_.push_back(std::move(list));
    code_.u16(0);
}

// Writes this list, its END and then its sub-lists, depth first. Distances count from the start of
// the instruction, not from the gap: a list with one call has 20 bytes of code and 2 of END, so
// its sub-list begins at 22 and 22 goes into the gap.
void ModelList::append_to(ModelCode& out) const {
    const size_t start = out.bytes.size();
    out.bytes.append(code_).u16(END);
    for (size_t i = 0; i < links_.size(); ++i) {
        const auto& [instruction, field, submodel] = links_[i];
        const size_t offset = out.bytes.size() - (start + instruction);
        if (offset > MAX_OFFSET)
            fail("a model's code is too long");
        out.bytes.patch_u16(start + field, offset);
        // Unlike the distance, this counts from the start of the whole code. If a sub-model is
        // called more than once, the last list written is the one recorded, and a number above 9
        // makes at() throw.
        if (submodel >= 0)
            out.submodel_offsets.at(submodel) = int(out.bytes.size());
        sub_lists_[i].append_to(out);
    }
}

ModelCode ModelList::assemble() const {
    ModelCode out;
    append_to(out);
    return out;
}

} // namespace datagen
