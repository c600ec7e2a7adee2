// Solids made of flat faces, from which the models are compiled and many pictures are rendered.
#pragma once

#include "datagen/art/color.h"
#include "datagen/format/vec3.h"

#include <functional>
#include <vector>

namespace datagen {

enum class Finish {
    plated,
    ribbed,
    striped,
    glowing, // ignores the light
    engine   // glows with the thrust
};

struct Surface {
    uint32_t color; // as for rgb()
    Finish finish = Finish::plated;

    friend constexpr bool operator==(const Surface&, const Surface&) = default;
};

struct Face {
    std::vector<Vec3> corners; // convex, and clockwise seen from outside
    Surface surface;

    Vec3 normal() const;
    Vec3 center() const;
};

struct Mesh {
    std::vector<Face> faces;

    Mesh moved(Vec3 by) const;
    Mesh scaled(double by) const;
    // In turns. Pitching tips +z toward -y, yawing swings it toward +x, and rolling lifts +x toward +y.
    Mesh pitched(double turns) const;
    Mesh yawed(double turns) const;
    Mesh rolled(double turns) const;
    Mesh mirrored() const;         // left for right
    Mesh paired() const;           // with its mirror image
    Mesh around(int copies) const; // evenly about the z axis

    Mesh mapped(const std::function<Vec3(Vec3)>& move) const;
    double radius() const; // about the origin
};

Mesh operator+(Mesh a, const Mesh& b);

// A cross-section at some z: its half width and half height, and where its middle lies. Zero size makes a point.
struct Section {
    double z, width, height = width;
    double x = 0, y = 0;
};

// A closed solid through sections in rising z. With four sides they are rectangles.
Mesh loft(int sides, const std::vector<Section>& sections, Surface surface);
Mesh box(Vec3 half_size, Surface surface);
Mesh ball(double radius, Surface surface, int sides = 6);

// A single face that looks along +z, for eyes, muzzles and exhausts.
Mesh plate(int sides, Section section, Surface surface);

} // namespace datagen
