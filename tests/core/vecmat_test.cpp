/*
 * Pins vector and matrix results on the three axes, where the right answer is exact and can be
 * worked out by hand. The rest covers rounding, input without a direction, and angles that go
 * through a matrix and back.
 */
#include "core/vecmat.h"

#include <gtest/gtest.h>

namespace {

constexpr vms_vector X{FIX_ONE, 0, 0}, Y{0, FIX_ONE, 0}, Z{0, 0, FIX_ONE};

TEST(Vectors, LengthsAndRounding) {
    EXPECT_EQ(vm_vec_mag({3.0_fx, -4.0_fx, 0}), 5.0_fx);
    // The largest part, 3/8 of the middle one and 3/16 of the smallest: 4 + 1.125 here, and 8 +
    // 0.75 + 0.1875 below.
    EXPECT_EQ(vm_vec_mag_quick({3.0_fx, -4.0_fx, 0}), 5.125_fx);
    EXPECT_EQ(vm_vec_mag_quick({-1.0_fx, 2.0_fx, 8.0_fx}), 8.9375_fx);
    // Rounded down, so a tiny negative product is not lost; the average below rounds toward zero.
    EXPECT_EQ(vm_vec_dotprod({-1, 0, 0}, {1, 0, 0}), -1);
    EXPECT_EQ(vm_vec_avg({-3, 3, 0}, {}), (vms_vector{-1, 1, 0}));
    EXPECT_EQ(vm_vec_scale2(X, 5, 0), (vms_vector{1, 1, 1}));

    vms_vector unit = Y;
    EXPECT_EQ(vm_vec_copy_normalize(unit, vmd_zero_vector), 0);
    // Without a length there is no direction, and the target keeps what it held.
    EXPECT_EQ(unit, Y);
    EXPECT_EQ(vm_vec_normalized_dir(unit, {4.0_fx, 1.0_fx, 4.0_fx}, {1.0_fx, 1.0_fx, 0}), 5.0_fx);
    EXPECT_EQ(unit, (vms_vector{0.6_fx, 0, 0.8_fx}));
}

TEST(Vectors, NormalsSurviveTinyAndHugeTriangles) {
    // The vector is shifted until its largest part lies from 0x10000 up to 0x20000: 0x4000 goes up
    // by two bits, 0x200000 down by four.
    const std::pair<vms_vector, vms_vector> cases[] = {{{0x4000, 0, 0}, {0x10000, 0, 0}},
                                                       {{0x200000, 0x10, 0}, {0x20000, 1, 0}},
                                                       {X, X},
                                                       {{INT32_MIN, 0, 0}, {-0x20000, 0, 0}}};
    for (auto [vector, expected] : cases) {
        check_vec(vector);
        EXPECT_EQ(vector, expected);
    }
    // Multiplied as they are, sides of 3 units would vanish and sides of 9000.0 would overflow.
    for (const fix size : {3, FIX_ONE, 9000.0_fx})
        EXPECT_EQ(vm_vec_normal({}, {size, 0, 0}, {size, size, 0}), Z);
}

TEST(Vectors, AnglesTakeTheirSignFromTheReference) {
    const vms_vector below = -Z;
    // This call accepts any length, hence the 7; the _norm one takes unit vectors.
    EXPECT_EQ(vm_vec_delta_ang(X * 7.0_fx, Y, &Z), QUARTER_TURN);
    EXPECT_EQ(vm_vec_delta_ang(X, Y, &below), -QUARTER_TURN);
    EXPECT_EQ(vm_vec_delta_ang_norm(X, -X), HALF_TURN);
    EXPECT_EQ(vm_vec_delta_ang(vmd_zero_vector, X), QUARTER_TURN);
}

TEST(Matrices, AreBuiltFromWhicheverVectorsAreUsable) {
    const vms_vector zero{};
    // The rows are right, up and forward. An up vector goes before a right one. If it is zero or
    // parallel to forward, forward alone decides, even with a right vector at hand.
    const struct {
        vms_vector forward;
        const vms_vector *up, *right;
        vms_matrix expected;
    } cases[] = {{Z, nullptr, nullptr, vmd_identity_matrix},
                 {Y, nullptr, nullptr, {X, -Z, Y}},
                 {-Y, nullptr, nullptr, {X, Z, -Y}},
                 {Z, &X, &Y, {-Y, X, Z}},
                 {Z, nullptr, &Y, {Y, -X, Z}},
                 {X, &X, nullptr, {-Z, Y, X}},
                 {Z, &zero, &Y, vmd_identity_matrix},
                 {zero, &Y, nullptr, {Z, Z, Z}}};
    for (const auto& [forward, up, right, expected] : cases) {
        // The filling shows in the last case, where a zero forward leaves the matrix as it was.
        vms_matrix m{Z, Z, Z};
        vm_vector_2_matrix(m, forward * 3.0_fx, up, right);
        EXPECT_EQ(m, expected);
    }
}

TEST(Matrices, ComposeAndGiveTheirAnglesBack) {
    const vms_matrix turned = vm_angles_2_matrix({0, 0, QUARTER_TURN}),
                     dived = vm_angles_2_matrix({QUARTER_TURN, 0, 0});
    EXPECT_EQ(turned, (vms_matrix{-Z, Y, X}));
    EXPECT_EQ(vm_matrix_x_matrix(turned, dived), (vms_matrix{-Z, X, -Y}));
    EXPECT_EQ(vm_vec_rotate(X, turned), Z);
    EXPECT_EQ(vm_vec_unrotate(Z, turned), X);
    EXPECT_EQ(vm_vec_ang_2_matrix(X, 0), turned);

    // Pitches stay within a quarter turn, beyond which other angles describe the same matrix.
    for (const vms_angvec angles : {vms_angvec{0x1234, -0x5000, 0x7000}, vms_angvec{-0x3000, 0x0800, -0x4100}}) {
        const vms_angvec found = vm_extract_angles_matrix(vm_angles_2_matrix(angles));
        EXPECT_NEAR(found.pitch, angles.pitch, 4);
        EXPECT_NEAR(found.bank, angles.bank, 4);
        EXPECT_NEAR(found.heading, angles.heading, 4);
    }
    vms_angvec angles{};
    vm_extract_angles_vector(angles, Y * 2.0_fx);
    // A zero vector changes nothing, so the angles of the call before must still be there.
    vm_extract_angles_vector(angles, vmd_zero_vector);
    EXPECT_EQ(angles, (vms_angvec{-QUARTER_TURN, 0, 0}));
}

} // namespace
