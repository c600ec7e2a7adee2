// Fixed-point vectors, orientation matrices and angle triples.
#pragma once

#include "core/fix.h"

struct vms_vector {
    fix x, y, z;
    friend constexpr bool operator==(const vms_vector&, const vms_vector&) = default;
};

// An object's axes in world coordinates. Rotating by it takes a world vector into the object's frame.
struct vms_matrix {
    vms_vector right, up, forward;
    friend constexpr bool operator==(const vms_matrix&, const vms_matrix&) = default;
};

struct vms_angvec {
    fixang pitch, bank, heading;
    friend constexpr bool operator==(const vms_angvec&, const vms_angvec&) = default;
};

template <class Stream> void fields(Stream& s, vms_vector& v) { s(v.x, v.y, v.z); }
template <class Stream> void fields(Stream& s, vms_matrix& m) { s(m.right, m.up, m.forward); }
template <class Stream> void fields(Stream& s, vms_angvec& a) { s(a.pitch, a.bank, a.heading); }

inline constexpr vms_vector vmd_zero_vector{0, 0, 0};
inline constexpr vms_matrix vmd_identity_matrix{{FIX_ONE, 0, 0}, {0, FIX_ONE, 0}, {0, 0, FIX_ONE}};

// Component-wise arithmetic. Scaling is fixmul on each component.

constexpr vms_vector vm_vec_add(const vms_vector& a, const vms_vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr vms_vector vm_vec_sub(const vms_vector& a, const vms_vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr vms_vector vm_vec_copy_scale(const vms_vector& v, fix k) {
    return {fixmul(v.x, k), fixmul(v.y, k), fixmul(v.z, k)};
}

constexpr vms_vector operator+(const vms_vector& a, const vms_vector& b) { return vm_vec_add(a, b); }
constexpr vms_vector operator-(const vms_vector& a, const vms_vector& b) { return vm_vec_sub(a, b); }
constexpr vms_vector operator-(const vms_vector& v) { return {-v.x, -v.y, -v.z}; }
constexpr vms_vector operator*(const vms_vector& v, fix k) { return vm_vec_copy_scale(v, k); }
constexpr vms_vector& operator+=(vms_vector& v, const vms_vector& other) { return v = v + other; }
constexpr vms_vector& operator-=(vms_vector& v, const vms_vector& other) { return v = v - other; }
constexpr vms_vector& operator*=(vms_vector& v, fix k) { return v = v * k; }

// Divides by a plain integer (not a fix), rounding toward zero.
constexpr vms_vector vm_vec_divide(const vms_vector& v, int n) { return {v.x / n, v.y / n, v.z / n}; }
constexpr vms_vector vm_vec_avg(const vms_vector& a, const vms_vector& b) { return vm_vec_divide(a + b, 2); }
constexpr vms_vector vm_vec_avg4(const vms_vector& a, const vms_vector& b, const vms_vector& c, const vms_vector& d) {
    return vm_vec_divide(a + b + c + d, 4);
}

// v * numerator / denominator, with an exact intermediate product.
[[nodiscard]] vms_vector vm_vec_scale2(const vms_vector& v, fix numerator, fix denominator);

// Products are summed exactly and rounded once, toward minus infinity.

constexpr fix vm_vec_dot3(fix x, fix y, fix z, const vms_vector& v) {
    return fixquadadjust(quad{x} * v.x + quad{y} * v.y + quad{z} * v.z);
}
constexpr fix vm_vec_dotprod(const vms_vector& a, const vms_vector& b) { return vm_vec_dot3(a.x, a.y, a.z, b); }
constexpr vms_vector vm_vec_crossprod(const vms_vector& a, const vms_vector& b) {
    return {fixquadadjust(quad{a.y} * b.z - quad{a.z} * b.y), fixquadadjust(quad{a.z} * b.x - quad{a.x} * b.z),
            fixquadadjust(quad{a.x} * b.y - quad{a.y} * b.x)};
}
constexpr fix vm_dist_to_plane(const vms_vector& point, const vms_vector& normal, const vms_vector& plane_point) {
    return vm_vec_dotprod(point - plane_point, normal);
}
constexpr vms_vector vm_vec_rotate(const vms_vector& v, const vms_matrix& m) {
    return {vm_vec_dotprod(v, m.right), vm_vec_dotprod(v, m.up), vm_vec_dotprod(v, m.forward)};
}
constexpr vms_matrix vm_copy_transpose_matrix(const vms_matrix& m) {
    return {{m.right.x, m.up.x, m.forward.x}, {m.right.y, m.up.y, m.forward.y}, {m.right.z, m.up.z, m.forward.z}};
}
constexpr void vm_transpose_matrix(vms_matrix& m) { m = vm_copy_transpose_matrix(m); }

// Rotation by the transpose: from an object's frame back into the world.
constexpr vms_vector vm_vec_unrotate(const vms_vector& v, const vms_matrix& m) {
    return vm_vec_rotate(v, vm_copy_transpose_matrix(m));
}

// The orientation `b`, given in the frame of `a`, in the frame that `a` is given in.
vms_matrix vm_matrix_x_matrix(const vms_matrix& a, const vms_matrix& b);

// Lengths. The quick forms avoid the square root and are off by up to a tenth.

fix vm_vec_mag(const vms_vector& v);
fix vm_vec_mag_quick(fix x, fix y, fix z); // in registers, where a vector would have to be stored
inline fix vm_vec_mag_quick(const vms_vector& v) { return vm_vec_mag_quick(v.x, v.y, v.z); }
inline fix vm_vec_dist(const vms_vector& a, const vms_vector& b) { return vm_vec_mag(a - b); }
inline fix vm_vec_dist_quick(const vms_vector& a, const vms_vector& b) {
    return vm_vec_mag_quick(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Each returns the length. Normalising a zero vector leaves `dest` unwritten.
fix vm_vec_copy_normalize(vms_vector& dest, const vms_vector& v);
fix vm_vec_copy_normalize_quick(vms_vector& dest, const vms_vector& v);
inline fix vm_vec_normalize(vms_vector& v) { return vm_vec_copy_normalize(v, v); }
inline fix vm_vec_normalize_quick(vms_vector& v) { return vm_vec_copy_normalize_quick(v, v); }

// Each returns the distance from `start` to `end`.
inline fix vm_vec_normalized_dir(vms_vector& dest, const vms_vector& end, const vms_vector& start) {
    return vm_vec_normalize(dest = end - start);
}
inline fix vm_vec_normalized_dir_quick(vms_vector& dest, const vms_vector& end, const vms_vector& start) {
    return vm_vec_normalize_quick(dest = end - start);
}

// For callers that do not need the length. A zero vector stays zero.
[[nodiscard]] vms_vector vm_vec_normalized(vms_vector v);
[[nodiscard]] vms_vector vm_vec_normalized_quick(vms_vector v);

// Scales by a power of two into the range in which a cross product is precise and cannot overflow.
void check_vec(vms_vector& v);
vms_vector vm_vec_perp(const vms_vector& p0, const vms_vector& p1, const vms_vector& p2); // of any length
vms_vector vm_vec_normal(const vms_vector& p0, const vms_vector& p1, const vms_vector& p2);

// The angle between two directions; negative when it turns the other way about `reference`.
fixang vm_vec_delta_ang_norm(const vms_vector& unit_a, const vms_vector& unit_b, const vms_vector* reference = nullptr);
fixang vm_vec_delta_ang(const vms_vector& a, const vms_vector& b, const vms_vector* reference = nullptr);

vms_matrix vm_angles_2_matrix(const vms_angvec& angles);
vms_matrix vm_vec_ang_2_matrix(const vms_vector& unit_forward, fixang bank);

// Turns `m` to look along `forward`, banked by `up` or else by `right`. A zero `forward` leaves `m` as it is.
void vm_vector_2_matrix(vms_matrix& m, vms_vector forward, const vms_vector* up = nullptr,
                        const vms_vector* right = nullptr);
// The same from unit rows that `m` holds already.
void vm_vector_2_matrix_norm(vms_matrix& m, bool has_up, bool has_right);

vms_angvec vm_extract_angles_matrix(const vms_matrix& m);
vms_angvec vm_extract_angles_vector_normalized(const vms_vector& unit);
void vm_extract_angles_vector(vms_angvec& angles, const vms_vector& v); // a zero vector leaves them as they are
