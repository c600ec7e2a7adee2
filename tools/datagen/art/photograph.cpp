/*
 * Draws with a depth buffer at twice the requested size, then shrinks the picture to smooth its
 * edges. A face that looks toward the camera gets its light from the mesh's normal and its outline
 * from the projected copy at the same index. The projection scales z like x and y, so a face's
 * plane still gives its depth at a pixel.
 */
#include "datagen/art/photograph.h"

namespace datagen {

namespace {

constexpr int OVERSAMPLING = 2;

Color lit(const Face& face) {
    const Color color = rgb(face.surface.color);
    if (face.surface.finish == Finish::glowing || face.surface.finish == Finish::engine)
        return color;
    const double diffuse = saturate(dot(face.normal(), normalized({-0.45, 0.6, -0.66})));
    return color * (0.35 + 0.8 * diffuse) + WHITE * (0.25 * std::pow(diffuse, 12));
}

// In picture coordinates, where y runs down and a face toward the camera keeps its clockwise order.
bool covers(const Face& face, double x, double y) {
    Vec3 a = face.corners.back();
    for (const Vec3& b : face.corners) {
        // The sign of the cross product tells on which side of the edge the point lies. This works
        // for convex faces only.
        if ((b.x - a.x) * (y - a.y) < (b.y - a.y) * (x - a.x))
            return false;
        a = b;
    }
    return true;
}

void draw(Painting& picture, std::vector<double>& depths, const Face& face, Color color) {
    const auto [left, right] = std::ranges::minmax(face.corners, {}, &Vec3::x);
    const auto [top, bottom] = std::ranges::minmax(face.corners, {}, &Vec3::y);
    const Vec3 normal = face.normal(), origin = face.corners.front();
    for (int y = std::max(0, static_cast<int>(top.y)); y < bottom.y && y < picture.height(); ++y)
        for (int x = std::max(0, static_cast<int>(left.x)); x < right.x && x < picture.width(); ++x) {
            // Solves the face's plane for z at the pixel's centre. photograph() skips faces seen
            // edge-on, so normal.z is not 0 here.
            const double depth =
                origin.z - (normal.x * (x + 0.5 - origin.x) + normal.y * (y + 0.5 - origin.y)) / normal.z;
            double& nearest = depths[y * picture.width() + x];
            // The tolerance lets a later face win over an earlier one in the same plane, so the
            // order of the mesh's faces matters.
            if (depth < nearest + 1e-3 && covers(face, x + 0.5, y + 0.5)) {
                nearest = depth;
                picture.at(x, y) = color;
            }
        }
}

} // namespace

Painting photograph(const Mesh& mesh, int width, int height, double half_width) {
    Painting picture(width * OVERSAMPLING, height * OVERSAMPLING);
    std::vector<double> depths(static_cast<size_t>(picture.width()) * picture.height(), HUGE_VAL);
    // With a width of 64 and a half_width of 2 the scale is 32, and x = 2 lands on 128, the right
    // side.
    const double scale = picture.width() / (2 * half_width);
    const Mesh projected = mesh.mapped([&](Vec3 p) {
        return Vec3{picture.width() / 2.0 + p.x * scale, picture.height() / 2.0 - p.y * scale, p.z * scale};
    });
    for (size_t i = 0; i < mesh.faces.size(); ++i)
        if (mesh.faces[i].normal().z < -1e-4)
            draw(picture, depths, projected.faces[i], lit(mesh.faces[i]));
    return picture.shrunk(OVERSAMPLING);
}

} // namespace datagen
