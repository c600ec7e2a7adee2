/*
 * Builds and takes apart orientations, and measures and normalises vectors, in fixed point.
 * Products are formed in 64 bits and brought back to a fix afterwards. Matrices come either from
 * angles, through one shared formula, or from direction vectors, where cross products supply the
 * missing rows. The angle extractors undo that same formula, so its signs and theirs must change
 * together.
 */
#include "core/vecmat.h"

#include "core/divider.h"

#include <utility>

namespace {

[[gnu::always_inline]] inline vms_vector scale_by_ratio(const vms_vector& v, fix numerator, fix denominator) {
    const Divider divider(denominator);
    return {divider.divide(quad{v.x} * numerator), divider.divide(quad{v.y} * numerator),
            divider.divide(quad{v.z} * numerator)};
}

// `dest` and `v` may be the same vector: all three quotients are worked out before the assignment.
// For a length of zero `dest` is not written, and the returned zero tells the caller so.
fix divide_by_length(vms_vector& dest, const vms_vector& v, fix length) {
    if (length > 0) {
        const FractionDivider divider(length);
        dest = {divider.divide(v.x), divider.divide(v.y), divider.divide(v.z)};
    }
    return length;
}

// The forward row depends on pitch and heading alone; bank turns the other two rows about it. A
// positive pitch points forward towards negative y.
vms_matrix sincos_2_matrix(SinCos pitch, SinCos bank, SinCos heading) {
    const fix sbsh = fixmul(bank.sin, heading.sin), cbch = fixmul(bank.cos, heading.cos);
    const fix cbsh = fixmul(bank.cos, heading.sin), sbch = fixmul(bank.sin, heading.cos);
    return {{cbch + fixmul(pitch.sin, sbsh), fixmul(bank.sin, pitch.cos), fixmul(pitch.sin, sbch) - cbsh},
            {fixmul(pitch.sin, cbsh) - sbch, fixmul(bank.cos, pitch.cos), sbsh + fixmul(pitch.sin, cbch)},
            {fixmul(heading.sin, pitch.cos), -pitch.sin, fixmul(heading.cos, pitch.cos)}};
}

// These two fail when the second row is parallel to the forward row.
bool complete_from_up(vms_matrix& m) {
    // The given up row need not be perpendicular to forward, so the first product is normalised.
    // The second is taken of two perpendicular unit rows and needs no normalising. Swapping the
    // operands of either would mirror the axes.
    m.right = vm_vec_crossprod(m.up, m.forward);
    if (vm_vec_normalize(m.right) == 0)
        return false;
    m.up = vm_vec_crossprod(m.forward, m.right);
    return true;
}

bool complete_from_right(vms_matrix& m) {
    m.up = vm_vec_crossprod(m.forward, m.right);
    if (vm_vec_normalize(m.up) == 0)
        return false;
    m.right = vm_vec_crossprod(m.up, m.forward);
    return true;
}

void complete_without_bank(vms_matrix& m) {
    // Straight up or down, the horizontal vector used below would be zero, so the x axis serves as
    // right. The sign of up agrees with forward x right: forward (0, -1, 0) gives up (0, 0, 1).
    if (m.forward.x == 0 && m.forward.z == 0) {
        m.right = {FIX_ONE, 0, 0};
        m.up = {0, 0, m.forward.y < 0 ? FIX_ONE : -FIX_ONE};
        return;
    }
    // Without a y component the right row is level, which is what having no bank means here.
    m.right = vm_vec_normalized({m.forward.z, 0, -m.forward.x});
    m.up = vm_vec_crossprod(m.forward, m.right);
}

} // namespace

vms_vector vm_vec_scale2(const vms_vector& v, fix numerator, fix denominator) {
    return denominator ? scale_by_ratio(v, numerator, denominator) : vms_vector{1, 1, 1}; // as fixmuldiv
}

vms_matrix vm_matrix_x_matrix(const vms_matrix& a, const vms_matrix& b) {
    // Rotating by the transpose takes each row of `b` out of the frame of `a`; it is transposed
    // once for all three.
    const vms_matrix columns = vm_copy_transpose_matrix(a);
    return {vm_vec_rotate(b.right, columns), vm_vec_rotate(b.up, columns), vm_vec_rotate(b.forward, columns)};
}

fix vm_vec_mag(const vms_vector& v) {
    // The squares have 32 fraction bits and the root halves that to the 16 of a fix, so no shift
    // is needed.
    return static_cast<fix>(quad_sqrt(quad{v.x} * v.x + quad{v.y} * v.y + quad{v.z} * v.z));
}

fix vm_vec_mag_quick(fix x, fix y, fix z) {
    auto largest = static_cast<fix>(fix_magnitude(x));
    auto middle = static_cast<fix>(fix_magnitude(y));
    auto smallest = static_cast<fix>(fix_magnitude(z));
    if (largest < middle)
        std::swap(largest, middle);
    if (middle < smallest)
        std::swap(middle, smallest);
    if (largest < middle)
        std::swap(largest, middle);
    // The estimate is the largest plus 3/8 of the middle and 3/16 of the smallest: (3, 4, 0) gives
    // 4 + 0.75 + 0.375 = 5.125 instead of 5.
    const fix extra = (middle >> 2) + (smallest >> 3);
    return largest + extra + (extra >> 1);
}

fix vm_vec_copy_normalize(vms_vector& dest, const vms_vector& v) { return divide_by_length(dest, v, vm_vec_mag(v)); }

fix vm_vec_copy_normalize_quick(vms_vector& dest, const vms_vector& v) {
    return divide_by_length(dest, v, vm_vec_mag_quick(v));
}

vms_vector vm_vec_normalized(vms_vector v) {
    vm_vec_normalize(v);
    return v;
}

vms_vector vm_vec_normalized_quick(vms_vector v) {
    vm_vec_normalize_quick(v);
    return v;
}

void check_vec(vms_vector& v) {
    constexpr uint32_t TOO_SMALL = 0x8000, TOO_LARGE = 0x40000;
    // The combined bits reach as high as the largest component, so one value steers the shift.
    // 100.0 is shifted down by 6 to 1.5625. Only the direction survives, not the length. Zero is
    // left out, as the loop that scales up would never end.
    uint32_t bits = fix_magnitude(v.x) | fix_magnitude(v.y) | fix_magnitude(v.z);
    int shift = 0;
    if (bits >= TOO_LARGE) {
        for (; bits >= TOO_LARGE; bits >>= 2)
            shift += 2;
        v = {v.x >> shift, v.y >> shift, v.z >> shift};
    } else if (bits != 0) {
        for (; bits < TOO_SMALL; bits <<= 2)
            shift += 2;
        v = {v.x << shift, v.y << shift, v.z << shift};
    }
}

vms_vector vm_vec_perp(const vms_vector& p0, const vms_vector& p1, const vms_vector& p2) {
    // Because both edges are rescaled, the length of the result says nothing about the triangle's
    // area. Points on one line give zero, or nearly so after rounding.
    vms_vector first = p1 - p0, second = p2 - p1;
    check_vec(first);
    check_vec(second);
    return vm_vec_crossprod(first, second);
}

vms_vector vm_vec_normal(const vms_vector& p0, const vms_vector& p1, const vms_vector& p2) {
    return vm_vec_normalized(vm_vec_perp(p0, p1, p2));
}

fixang vm_vec_delta_ang_norm(const vms_vector& unit_a, const vms_vector& unit_b, const vms_vector* reference) {
    const fixang angle = fix_acos(vm_vec_dotprod(unit_a, unit_b));
    // The arc cosine cannot tell which way the turn goes; the cross product, held against
    // `reference`, can.
    const bool backwards = reference && vm_vec_dotprod(vm_vec_crossprod(unit_a, unit_b), *reference) < 0;
    return static_cast<fixang>(backwards ? -angle : angle);
}

fixang vm_vec_delta_ang(const vms_vector& a, const vms_vector& b, const vms_vector* reference) {
    return vm_vec_delta_ang_norm(vm_vec_normalized(a), vm_vec_normalized(b), reference);
}

vms_matrix vm_angles_2_matrix(const vms_angvec& angles) {
    const auto sincos = [](fixang angle) { return angle == 0 ? SinCos{0, FIX_ONE} : fix_sincos(angle); };
    const SinCos pitch = sincos(angles.pitch), heading = sincos(angles.heading);
    if (angles.bank != 0)
        return sincos_2_matrix(pitch, fix_sincos(angles.bank), heading);
    // What the products come to without a bank, whose sine is zero and cosine one. Most turns have none.
    return {{heading.cos, 0, -heading.sin},
            {fixmul(pitch.sin, heading.sin), pitch.cos, fixmul(pitch.sin, heading.cos)},
            {fixmul(heading.sin, pitch.cos), -pitch.sin, fixmul(heading.cos, pitch.cos)}};
}

vms_matrix vm_vec_ang_2_matrix(const vms_vector& unit_forward, fixang bank) {
    // Undoes the forward row of sincos_2_matrix: y is minus the sine of the pitch, while x and z
    // are the heading's sine and cosine times the cosine of the pitch, which is divided out again.
    const fix sin_pitch = -unit_forward.y, cos_pitch = fix_sqrt(FIX_ONE - fixmul(sin_pitch, sin_pitch));
    return sincos_2_matrix({sin_pitch, cos_pitch}, fix_sincos(bank),
                           {fixdiv(unit_forward.x, cos_pitch), fixdiv(unit_forward.z, cos_pitch)});
}

void vm_vector_2_matrix(vms_matrix& m, vms_vector forward, const vms_vector* up, const vms_vector* right) {
    if (vm_vec_copy_normalize(m.forward, forward) == 0)
        return;
    const bool has_up = up && vm_vec_copy_normalize(m.up, *up) != 0;
    // `right` counts only when no `up` is passed. An `up` of zero length leads to no bank, even
    // with a `right` beside it.
    const bool has_right = !up && right && vm_vec_copy_normalize(m.right, *right) != 0;
    vm_vector_2_matrix_norm(m, has_up, has_right);
}

void vm_vector_2_matrix_norm(vms_matrix& m, bool has_up, bool has_right) {
    const bool complete = has_up ? complete_from_up(m) : has_right && complete_from_right(m);
    if (!complete)
        complete_without_bank(m);
}

vms_angvec vm_extract_angles_matrix(const vms_matrix& m) {
    const fixang heading = fix_atan2(m.forward.z, m.forward.x);
    const auto [sin, cos] = fix_sincos(heading);
    // Either quotient gives the cosine of the pitch; dividing by the larger one avoids a divisor
    // near zero. At a heading of a quarter turn the cosine is 0, so x is used.
    const fix cos_pitch = fix_magnitude(sin) > fix_magnitude(cos) ? fixdiv(m.forward.x, sin) : fixdiv(m.forward.z, cos);
    // Straight up or down, bank and heading turn about the same axis, so the bank is set to zero.
    const fixang bank = cos_pitch ? fix_atan2(fixdiv(m.up.y, cos_pitch), fixdiv(m.right.y, cos_pitch)) : fixang{0};
    return {fix_atan2(cos_pitch, -m.forward.y), bank, heading};
}

vms_angvec vm_extract_angles_vector_normalized(const vms_vector& unit) {
    return {fix_asin(-unit.y), 0, fix_atan2(unit.z, unit.x)};
}

void vm_extract_angles_vector(vms_angvec& angles, const vms_vector& v) {
    vms_vector unit = v;
    if (vm_vec_normalize(unit) != 0)
        angles = vm_extract_angles_vector_normalized(unit);
}
