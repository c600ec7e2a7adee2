// The byte code of polygon models: its layout, its validation, and the walks that loaders need.
//
// A model is a list of instructions ended by pm_end, each starting with a 16-bit opcode. Some lead to sub-lists,
// by an offset from their own first byte. Code may lie at any address.
#pragma once

#include "core/vecmat.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

enum model_opcode : int16_t {
    pm_end,
    pm_points,
    pm_flat_poly,
    pm_tex_poly,
    pm_sort_normal,
    pm_rod_bitmap,
    pm_sub_call,
    pm_points_at,
    pm_glow,
};

constexpr int MAX_MODEL_POINTS = 1000;
constexpr int MAX_MODEL_CORNERS = 25;
constexpr int MAX_MODEL_ANGLES = 10;

// One instruction, read in place. Each accessor is for the opcodes named beside it.
class ModelOp {
public:
    static constexpr int SORT_FRONT_FIELD = 28, SORT_BACK_FIELD = 30, SUB_CALL_FIELD = 16, COLOR_FIELD = 28;

    explicit ModelOp(const uint8_t* bytes) : bytes_(bytes) {}

    const uint8_t* address() const { return bytes_; }
    int opcode() const { return word(0); }
    // An unknown opcode is fatal.
    int length() const { return length_of(opcode()); }
    ModelOp next() const { return ModelOp(bytes_ + length()); }
    // The same for this instruction's opcode, as read already: a loop that reads it once is quicker.
    int length_of(int opcode) const {
        switch (opcode) {
        case pm_end: return 2;
        case pm_points: return 4 + VECTOR_BYTES * count();
        case pm_flat_poly: return corners_end();
        case pm_tex_poly: return corners_end() + VECTOR_BYTES * count();
        case pm_sort_normal: return 32;
        case pm_rod_bitmap: return 36;
        case pm_sub_call: return 20;
        case pm_points_at: return 8 + VECTOR_BYTES * count();
        case pm_glow: return 4;
        default: invalid_opcode();
        }
    }
    ModelOp next_of(int opcode) const { return ModelOp(bytes_ + length_of(opcode)); }

    int count() const { return word(2); } // of points, or of a polygon's corners
    int index() const { return word(2); } // of a rod's bitmap, a sub-call's angles, a glow value

    // pm_points, pm_points_at
    int first_point() const { return opcode() == pm_points_at ? word(4) : 0; }
    vms_vector point(int i) const { return vector(points_start() + VECTOR_BYTES * i); }
    const uint8_t* points() const { return bytes_ + points_start(); } // x, y and z of each, packed, in any alignment
    // Calls f(i, point(i)) for each point from `first` on.
    template <class F> void for_each_point(int first, F f) const { for_each_vector(points_start(), first, count(), f); }

    // pm_flat_poly, pm_tex_poly
    vms_vector face_point() const { return vector(4); }
    vms_vector face_normal() const { return vector(16); }
    // Returns f(face_point(), face_normal()).
    template <class F> [[gnu::always_inline]] auto with_face(F f) const {
        if (reinterpret_cast<uintptr_t>(bytes_) % alignof(fix) != 0) [[unlikely]]
            return f(numbers_at(bytes_ + 4), numbers_at(bytes_ + 16));
        const uint8_t* const aligned = std::assume_aligned<alignof(fix)>(bytes_);
        return f(numbers_at(aligned + 4), numbers_at(aligned + 16));
    }
    int color() const { return word(COLOR_FIELD); }
    int texture() const { return word(COLOR_FIELD); }
    int corner(int i) const { return word(CORNERS_FIELD + 2 * i); }
    vms_vector corner_uv(int i) const { return vector(corners_end() + VECTOR_BYTES * i); } // u in x, v in y
    // Calls f(i, corner(i), corner_uv(i)) for each corner.
    template <class F> [[gnu::always_inline]] void for_each_corner_with_uv(F f) const {
        const int uvs = corners_end();
        if (reinterpret_cast<uintptr_t>(bytes_) % alignof(fix) != 0) [[unlikely]] {
            for (int i = 0, n = count(); i < n; ++i)
                f(i, corner(i), vector(uvs + VECTOR_BYTES * i));
            return;
        }
        // The corners' numbers are aligned as halfwords, and the uvs as words.
        const uint8_t* const aligned = std::assume_aligned<alignof(fix)>(bytes_);
        for (int i = 0, n = count(); i < n; ++i) {
            int16_t corner;
            std::memcpy(&corner, aligned + CORNERS_FIELD + 2 * i, sizeof corner);
            f(i, int(corner), numbers_at(aligned + uvs + VECTOR_BYTES * i));
        }
    }

    // pm_sort_normal
    vms_vector plane_normal() const { return vector(4); }
    vms_vector plane_point() const { return vector(16); }

    // pm_rod_bitmap
    vms_vector rod_top() const { return vector(4); }
    fix rod_bottom_width() const { return word(16); }
    vms_vector rod_bottom() const { return vector(20); }
    fix rod_top_width() const { return word(32); }

    // pm_sub_call
    vms_vector origin() const { return vector(4); }

    // Where this instruction keeps its offsets to sub-lists: two for pm_sort_normal, one for pm_sub_call.
    std::span<const int> sub_list_fields() const;
    int sub_list_offset(int field) const { return word(field); }
    const uint8_t* sub_list(int field) const { return bytes_ + word(field); }

private:
    static constexpr int VECTOR_BYTES = 12, CORNERS_FIELD = 30;

    [[noreturn]] static void invalid_opcode();

    int corners_end() const { return 32 + 2 * (count() & ~1); }
    int points_start() const { return opcode() == pm_points_at ? 8 : 4; }
    int16_t word(int at) const { return int16_t(bytes_[at] | bytes_[at + 1] << 8); }

    // The console reads a word that is not aligned by bytes, at seven times the cost; but most code is aligned.
    [[gnu::always_inline]] vms_vector vector(int at) const {
        static_assert(std::endian::native == std::endian::little);
        if (reinterpret_cast<uintptr_t>(bytes_ + at) % alignof(fix) != 0) [[unlikely]]
            return numbers_at(bytes_ + at);
        return numbers_at(std::assume_aligned<alignof(fix)>(bytes_ + at));
    }

    // Calls f(i, vector) for the vectors numbered from `first` to before `end` in a list at `at`. A list is aligned
    // or not as a whole, so that is decided once.
    template <class F> [[gnu::always_inline]] void for_each_vector(int at, int first, int end, F f) const {
        const uint8_t* const list = bytes_ + at;
        if (reinterpret_cast<uintptr_t>(list) % alignof(fix) != 0) [[unlikely]] {
            for (int i = first; i < end; ++i)
                f(i, numbers_at(list + VECTOR_BYTES * i));
            return;
        }
        const uint8_t* const aligned = std::assume_aligned<alignof(fix)>(list);
        for (int i = first; i < end; ++i)
            f(i, numbers_at(aligned + VECTOR_BYTES * i));
    }

    [[gnu::always_inline]] static vms_vector numbers_at(const uint8_t* bytes) {
        vms_vector v;
        std::memcpy(&v.x, bytes, sizeof(fix));
        std::memcpy(&v.y, bytes + sizeof(fix), sizeof(fix));
        std::memcpy(&v.z, bytes + 2 * sizeof(fix), sizeof(fix));
        return v;
    }

    const uint8_t* bytes_;
};

// Whether the list at `start` and all that it leads to is safe to walk and to draw. Everything else here and the
// interpreters trust their input, so code from a file must pass this first, for every offset that it is drawn from.
bool g3_validate_polygon_model(std::span<const uint8_t> code, int texture_count, int start = 0);

// How far from its origin anything that the list at `start` draws can reach, however its sub-models are turned:
// the longest point, sub-model origin and rod taken together. None if a polygon uses a point that the code never
// places, as it would then be drawn where the last model left that point. The code must be valid.
constexpr fix UNKNOWN_REACH = -1;
fix g3_model_reach(std::span<const uint8_t> code, int start = 0);

// Turns the 15-bit colours of code from a model file into palette indices, and sets highest_texture_num.
void g3_init_polygon_model(uint8_t* code);
extern int16_t highest_texture_num; // -1 for a model without textures

// An offset to a sub-list, which must be corrected when code is moved.
struct model_chunk {
    const uint8_t* old_base; // the instruction in the old code
    uint8_t* new_base;       // the same instruction in the new code
    int16_t offset;          // of the field within the instruction
    int16_t correction;
};

// Appends the sub-list offsets of one list, without entering them, and returns the list's length in bytes.
int get_chunks(const uint8_t* list, uint8_t* new_list, std::vector<model_chunk>& chunks);
