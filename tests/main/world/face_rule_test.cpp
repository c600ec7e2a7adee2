// A sphere against a face, against a plain reading of the rule: inside every edge, or within reach of the nearest part
// of the first edge it lies outside of, but not of a corner. Spheres are placed all round the edges of the bent faces
// of a twisted mine, at distances on both sides of their radius.
#include "support/corridor.h"
#include "support/lattice.h"

#include "main/world/face_tests.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace {

using axis = fix vms_vector::*;

// Products as fixmul rounds them, kept in 64 bits, as a long side needs.
int64_t product(fix a, fix b) { return int64_t{a} * b / FIX_ONE; }

int first_edge_outside(const vms_vector& point, const side_face& face) {
    const vms_vector& n = face.normal;
    const fix x = std::abs(n.x), y = std::abs(n.y), z = std::abs(n.z);
    const int largest = z >= std::max(x, y) ? 2 : y >= x ? 1 : 0;
    constexpr axis AXES[] = {&vms_vector::x, &vms_vector::y, &vms_vector::z};
    constexpr int IJ_TABLE[3][2] = {{2, 1}, {0, 2}, {1, 0}};
    axis i = AXES[IJ_TABLE[largest][0]], j = AXES[IJ_TABLE[largest][1]];
    if (n.*AXES[largest] <= 0)
        std::swap(i, j);
    for (int k = 0; k < face.corner_count; ++k) {
        const vms_vector edge = face.next_corner(k) - face.corner(k), check = point - face.corner(k);
        if (product(check.*i, edge.*j) - product(check.*j, edge.*i) < 0)
            return k;
    }
    return -1;
}

bool sphere_touches_face(const vms_vector& point, const side_face& face, fix radius) {
    const int k = first_edge_outside(point, face);
    if (k < 0)
        return true;
    const vms_vector &e0 = face.corner(k), &e1 = face.next_corner(k);
    vms_vector unit = e1 - e0;
    const fix length = vm_vec_normalize(unit);
    const fix along = vm_vec_dotprod(unit, point - e0);
    if (along + radius < 0 || along - radius > length || along < 0 || along > length)
        return false; // a corner is no contact
    return vm_vec_dist(point, e0 + unit * along) <= radius;
}

// Calls test(face, where) for every face of a twisted mine, until an assertion fails.
template <class Test> void for_each_bent_face(Test test) {
    build_corridor();
    build_lattice(3, 0, 7, 6_fx);
    for (int segnum = 0; segnum <= Highest_segment_index; ++segnum) {
        for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum) {
            const int faces = Segments[segnum].sides[sidenum].type == SIDE_QUAD ? 1 : 2;
            for (int facenum = 0; facenum < faces; ++facenum) {
                test(side_face(segnum, sidenum, facenum), "segment " + std::to_string(segnum) + " side " +
                                                              std::to_string(sidenum) + " face " +
                                                              std::to_string(facenum));
                if (testing::Test::HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(FaceRule, SpheresTouchBentFacesAsThePlainRuleSays) {
    std::mt19937 random(71);
    const auto between = [&](fix low, fix high) { return low + fix(random() % uint32_t(high - low + 1)); };
    int touching = 0, missing = 0;
    for_each_bent_face([&](const side_face& face, const std::string& where) {
        for (int i = 0; i < 400; ++i) {
            // Near an edge, a little beyond its ends, out of the face's plane by up to a few units.
            const int k = int(random() % unsigned(face.corner_count));
            const vms_vector &e0 = face.corner(k), &e1 = face.next_corner(k);
            const fix t = between(-FIX_ONE / 5, FIX_ONE + FIX_ONE / 5);
            const vms_vector on_edge = e0 + (e1 - e0) * t;
            const vms_vector offset{between(-4_fx, 4_fx), between(-4_fx, 4_fx), between(-4_fx, 4_fx)};
            // A quarter of them within a few raw units of a corner, where rounding decides the side.
            const vms_vector point =
                i % 4 ? on_edge + offset : e0 + vms_vector{between(-3, 3), between(-3, 3), between(-3, 3)};
            const fix radius = i % 8 ? between(0, 5_fx) : vm_vec_mag(offset) + between(-2, 2);
            const bool expected = sphere_touches_face(point, face, radius);
            ASSERT_EQ(check_sphere_to_face(point, face, radius), expected)
                << where << " point (" << point.x << ", " << point.y << ", " << point.z << ") radius " << radius;
            ++(expected ? touching : missing);
        }
    });
    EXPECT_GT(touching, 1000);
    EXPECT_GT(missing, 1000);
}

// Where a moving sphere first comes within its radius of the face's plane, if it does so before the end of the move,
// and whether the sphere there touches the face, as check_sphere_to_face says for its point nearest the plane.
std::optional<vms_vector> plain_line_to_face(const vms_vector& p0, const vms_vector& p1, const side_face& face,
                                             fix radius) {
    const vms_vector step = p1 - p0;
    const fix height = vm_dist_to_plane(p0, face.normal, *face.plane_point) - radius;
    const fix approach = -vm_vec_dotprod(face.normal, step);
    if (approach > 0 ? height > approach : height < approach)
        return std::nullopt; // stops short of the plane
    if (std::abs(int64_t{height}) >> 15 >= std::abs(int64_t{approach}))
        return std::nullopt; // parallel, or so nearly that the quotient would not fit
    const vms_vector center = p0 + vm_vec_scale2(step, height, approach);
    if (!check_sphere_to_face(center - face.normal * radius, face, radius))
        return std::nullopt;
    return center;
}

TEST(FaceRule, MovesMeetBentFacesWhereTheirSpheresFirstReachThePlane) {
    std::mt19937 random(72);
    const auto between = [&](fix low, fix high) { return low + fix(random() % uint32_t(high - low + 1)); };
    int meeting = 0, missing = 0;
    for_each_bent_face([&](const side_face& face, const std::string& where) {
        for (int i = 0; i < 200; ++i) {
            // Aimed at a point near an edge, from in front of the face or a little behind it, and ending short of the
            // plane, on it, or beyond.
            const int k = int(random() % unsigned(face.corner_count));
            const vms_vector &e0 = face.corner(k), &e1 = face.next_corner(k);
            const vms_vector target = e0 + (e1 - e0) * between(-FIX_ONE / 5, FIX_ONE + FIX_ONE / 5) +
                                      vms_vector{between(-2_fx, 2_fx), between(-2_fx, 2_fx), between(-2_fx, 2_fx)};
            const vms_vector across{between(-8_fx, 8_fx), between(-8_fx, 8_fx), between(-8_fx, 8_fx)};
            const vms_vector p0 = target + face.normal * between(-2_fx, 12_fx) + across;
            const vms_vector p1 = p0 + (target - p0) * between(FIX_ONE / 2, 3 * FIX_ONE);
            const fix radius = i % 4 ? between(0, 3_fx) : 0;
            const auto expected = plain_line_to_face(p0, p1, face, radius);
            const auto met = check_line_to_face(line_move(p0, p1), face, radius);
            ASSERT_EQ(met.has_value(), expected.has_value()) << where << " radius " << radius;
            if (expected) {
                ASSERT_EQ(*met, *expected);
            }
            ++(expected ? meeting : missing);
        }
    });
    EXPECT_GT(meeting, 1000);
    EXPECT_GT(missing, 1000);
}

} // namespace
