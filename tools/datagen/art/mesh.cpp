/*
 * Builds solids as lists of flat faces and transforms them. The shape functions place rings of
 * corners at given heights and join them through add_face(), which keeps degenerate or warped
 * faces out of the mesh. Every transform goes through mapped(), which copies the mesh and moves
 * corners one by one, so the source stays unchanged. Corner order decides which way a face looks,
 * so any step that flips space must also flip that order.
 */
#include "datagen/art/mesh.h"

#include "datagen/art/painting.h"

namespace datagen {

namespace {

constexpr double TINY = 1e-6;

// Flat at the bottom, so that four sides give an upright rectangle.
std::vector<Vec3> ring(int sides, const Section& section) {
    // Four corners sit on the diagonals, where cosine and sine are 0.707; the factor brings them
    // out to exactly the half width and half height. With other counts the corners lie on the
    // ellipse itself.
    const double reach = sides == 4 ? std::numbers::sqrt2 : 1;
    std::vector<Vec3> corners;
    for (int i = 0; i < sides; ++i) {
        // The half step centres an edge on the downward direction. Four sides give -45, 45, 135
        // and 225 degrees, an order whose normal points along +z.
        const double angle = ((i + 0.5) / sides - 0.25) * TURN;
        corners.push_back({section.x + reach * section.width * std::cos(angle),
                           section.y + reach * section.height * std::sin(angle), section.z});
    }
    return corners;
}

// Drops corners that coincide, and folds a warped quadrilateral into two triangles.
void add_face(Mesh& mesh, const std::vector<Vec3>& corners, Surface surface) {
    Face face{{}, surface};
    // A corner is dropped when it equals the next one, so a side that ends in a point becomes a
    // triangle, and the cap of a zero-size section loses all its corners and is not added.
    for (size_t i = 0; i < corners.size(); ++i)
        if (distance(corners[i], corners[(i + 1) % corners.size()]) > TINY)
            face.corners.push_back(corners[i]);
    const auto& c = face.corners;
    // Measures how far the second and fourth corners lie off the plane through the first. Faces
    // with more than four corners are not tested, so they have to be flat already.
    if (c.size() == 4 && std::abs(dot(face.normal(), c[3] - c[0])) + std::abs(dot(face.normal(), c[1] - c[0])) > 0.02) {
        mesh.faces.push_back({{c[0], c[1], c[2]}, surface});
        mesh.faces.push_back({{c[0], c[2], c[3]}, surface});
    } else if (c.size() >= 3) {
        mesh.faces.push_back(face);
    }
}

// Rotates in the plane of two axes, carrying +from toward +toward. Pitching passes y and z, so a
// quarter turn takes (0, 0, 1) to (0, -1, 0).
Mesh turned(const Mesh& mesh, double Vec3::*from, double Vec3::*toward, double turns) {
    const double sin = std::sin(turns * TURN), cos = std::cos(turns * TURN);
    return mesh.mapped([&](Vec3 p) {
        Vec3 result = p;
        result.*from = p.*from * cos - p.*toward * sin;
        result.*toward = p.*from * sin + p.*toward * cos;
        return result;
    });
}

} // namespace

Vec3 Face::normal() const {
    Vec3 sum;
    // Sums the cross products of a fan of triangles, so a few corners in a straight line or a
    // slight warp do not spoil the direction.
    for (size_t i = 2; i < corners.size(); ++i)
        sum += cross(corners[i - 1] - corners[0], corners[i] - corners[0]);
    return normalized(sum);
}

Vec3 Face::center() const {
    Vec3 sum;
    for (const Vec3& corner : corners)
        sum += corner;
    // This is the mean of the corners, not of the area, and it needs at least one corner.
    return sum / static_cast<double>(corners.size());
}

Mesh Mesh::mapped(const std::function<Vec3(Vec3)>& move) const {
    Mesh result = *this;
    for (Face& face : result.faces)
        for (Vec3& corner : face.corners)
            corner = move(corner);
    return result;
}

Mesh Mesh::moved(Vec3 by) const {
    return mapped([&](Vec3 p) { return p + by; });
}

Mesh Mesh::scaled(double by) const {
    return mapped([&](Vec3 p) { return p * by; });
}

Mesh Mesh::pitched(double turns) const { return turned(*this, &Vec3::y, &Vec3::z, turns); }
Mesh Mesh::yawed(double turns) const { return turned(*this, &Vec3::z, &Vec3::x, turns); }
Mesh Mesh::rolled(double turns) const { return turned(*this, &Vec3::x, &Vec3::y, turns); }

Mesh Mesh::mirrored() const {
    Mesh result = mapped([](Vec3 p) { return Vec3{-p.x, p.y, p.z}; });
    // Negating x alone would leave the faces looking inward; reversing the corners turns them out
    // again.
    for (Face& face : result.faces)
        std::reverse(face.corners.begin(), face.corners.end());
    return result;
}

Mesh Mesh::paired() const { return *this + mirrored(); }

Mesh Mesh::around(int copies) const {
    Mesh result;
    // Copy 0 is not turned, and three copies stand at 0, 1/3 and 2/3 of a turn. The factor 1.0
    // prevents an integer division, which would give 0 for each copy.
    for (int i = 0; i < copies; ++i)
        result = result + rolled(1.0 * i / copies);
    return result;
}

double Mesh::radius() const {
    double farthest = 0;
    for (const Face& face : faces)
        for (const Vec3& corner : face.corners)
            farthest = std::max(farthest, length(corner));
    return farthest;
}

Mesh operator+(Mesh a, const Mesh& b) {
    a.faces.insert(a.faces.end(), b.faces.begin(), b.faces.end());
    return a;
}

Mesh loft(int sides, const std::vector<Section>& sections, Surface surface) {
    Mesh mesh;
    std::vector<Vec3> behind = ring(sides, sections.front());
    // The first cap is reversed so that it looks along -z, while the last one keeps the ring's own
    // order and looks along +z. The sides face outward only if z rises from section to section. At
    // least one section is required.
    add_face(mesh, {behind.rbegin(), behind.rend()}, surface);
    for (size_t s = 1; s < sections.size(); ++s) {
        const std::vector<Vec3> ahead = ring(sides, sections[s]);
        for (int i = 0; i < sides; ++i)
            add_face(mesh, {behind[i], behind[(i + 1) % sides], ahead[(i + 1) % sides], ahead[i]}, surface);
        behind = ahead;
    }
    add_face(mesh, behind, surface);
    return mesh;
}

Mesh box(Vec3 half_size, Surface surface) {
    return loft(4, {{-half_size.z, half_size.x, half_size.y}, {half_size.z, half_size.x, half_size.y}}, surface);
}

Mesh ball(double radius, Surface surface, int sides) {
    const int rings = sides / 2 + 1;
    std::vector<Section> sections;
    for (int i = 0; i < rings; ++i) {
        // The half step keeps the rings off the poles, so both ends are small flat caps. Six sides
        // give four rings, at 22.5, 67.5, 112.5 and 157.5 degrees.
        const double angle = (i + 0.5) / rings * TURN / 2;
        sections.push_back({-radius * std::cos(angle), radius * std::sin(angle)});
    }
    return loft(sides, sections, surface);
}

Mesh plate(int sides, Section section, Surface surface) { return {{{ring(sides, section), surface}}}; }

} // namespace datagen
