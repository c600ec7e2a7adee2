/*
 * Checks, converts and measures the byte code of polygon models. The walks step from instruction
 * to instruction until pm_end and find sub-lists through sub_list_fields; get_chunks only notes
 * them, while the others enter them. Validation has to come first: it is the one walk that tests
 * bounds, and the rest follow lengths and offsets unchecked. Conversion writes into the code
 * itself and leaves the highest texture number in a global.
 */
#include "graphics3d/model_code.h"

#include "core/bounds.h"
#include "core/error.h"
#include "graphics2d/palette.h"
#include "graphics3d/view.h"

#include <algorithm>
#include <bitset>

int16_t highest_texture_num = -1;

namespace {

// One validator serves one check, since budget_ is spent across all the recursive calls and is
// never refilled.
class ModelValidator {
public:
    ModelValidator(std::span<const uint8_t> code, int texture_count) : code_(code), texture_count_(texture_count) {}

    bool list_is_valid(int64_t at, int nesting, int instances) {
        if (nesting > MAX_NESTING || instances > MAX_SUB_CALLS)
            return false;
        while (--budget_ >= 0 && holds(at, OPCODE_BYTES)) {
            const ModelOp op(&code_[size_t(at)]);
            if (op.opcode() == pm_end)
                return true;
            // The order matters: length() may read the count in bytes 2 and 3, so four bytes must
            // be there first, and the operands are read only once the whole instruction is known
            // to fit. A pm_points with a count of -1 has length 4 - 12 = -8, which holds()
            // refuses, so the walk cannot step backwards.
            if (op.opcode() < pm_end || op.opcode() > pm_glow || !holds(at, SHORTEST_INSTRUCTION) ||
                !holds(at, op.length()) || !operands_are_valid(op))
                return false;
            // Offsets may be negative; holds() in the nested call refuses a start before the code.
            // Only a sub-call takes an instance, so sorting deepens the nesting alone.
            for (const int field : op.sub_list_fields())
                if (!list_is_valid(at + op.sub_list_offset(field), nesting + 1,
                                   instances + (op.opcode() == pm_sub_call)))
                    return false;
            at += op.length();
        }
        return false;
    }

private:
    static constexpr int OPCODE_BYTES = 2, SHORTEST_INSTRUCTION = 4;
    // The object takes an instance too, and so does a sub-model that is drawn on its own.
    static constexpr int MAX_SUB_CALLS = MAX_INSTANCE_DEPTH - 2;
    // A cycle runs into the first limit. The second stops shared sub-lists that double the work at every level.
    static constexpr int MAX_NESTING = 1024, MAX_INSTRUCTIONS = 1 << 17;

    bool holds(int64_t at, int length) const { return at >= 0 && length > 0 && at + length <= int64_t(code_.size()); }

    static bool corners_are_valid(ModelOp op) {
        for (int i = 0; i < op.count(); ++i)
            if (!in_range(op.corner(i), MAX_MODEL_POINTS))
                return false;
        return op.count() >= 0 && op.count() <= MAX_MODEL_CORNERS;
    }

    bool operands_are_valid(ModelOp op) const {
        switch (op.opcode()) {
        case pm_points:
        case pm_points_at:
            // Both are 16-bit values added as int, so the sum cannot overflow. 990 + 10 = 1000
            // passes; a count of 11 from there does not.
            return op.first_point() >= 0 && op.count() >= 0 && op.first_point() + op.count() <= MAX_MODEL_POINTS;
        case pm_flat_poly: return corners_are_valid(op);
        case pm_tex_poly: return corners_are_valid(op) && in_range(op.texture(), texture_count_);
        case pm_rod_bitmap: return in_range(op.index(), texture_count_);
        case pm_sub_call: return in_range(op.index(), MAX_MODEL_ANGLES);
        default: return true; // a glow of any other index than 0 is passed over when drawing
        }
    }

    std::span<const uint8_t> code_;
    int texture_count_;
    int budget_ = MAX_INSTRUCTIONS;
};

void prepare_list(uint8_t* list) {
    for (ModelOp op(list); op.opcode() != pm_end; op = op.next()) {
        uint8_t* const bytes = list + (op.address() - list);
        if (op.opcode() == pm_flat_poly) {
            // The index replaces the colour in place, low byte first as ModelOp reads it, and the
            // high byte is cleared so that color() then gives 0 to 255.
            bytes[ModelOp::COLOR_FIELD] = uint8_t(gr_find_closest_color_15bpp(op.color()));
            bytes[ModelOp::COLOR_FIELD + 1] = 0;
        } else if (op.opcode() == pm_tex_poly) {
            highest_texture_num = std::max(highest_texture_num, int16_t(op.texture()));
        }
        for (const int field : op.sub_list_fields())
            prepare_list(bytes + op.sub_list_offset(field));
    }
}

// Bounds the lengths of a list's points and of what it calls. Lengths are rounded up, and sums are kept in 64 bits.
class ReachFinder {
public:
    // The result is in the list's own frame, while placed_ and used_ gather over the whole
    // recursion.
    int64_t list_reach(const uint8_t* list) {
        int64_t reach = 0;
        uint64_t farthest_square = 0; // of the points, which take a single root
        for (ModelOp op(list); op.opcode() != pm_end; op = op.next()) {
            switch (op.opcode()) {
            case pm_points:
            case pm_points_at:
                op.for_each_point(0, [&](int i, const vms_vector& p) {
                    placed_.set(size_t(op.first_point() + i));
                    farthest_square = std::max(farthest_square, square(p));
                });
                break;
            case pm_flat_poly:
            case pm_tex_poly:
                for (int i = 0; i < op.count(); ++i)
                    used_.set(size_t(op.corner(i)));
                break;
            case pm_rod_bitmap:
                reach = std::max({reach, length(op.rod_top()) + fix_magnitude(op.rod_top_width()),
                                  length(op.rod_bottom()) + fix_magnitude(op.rod_bottom_width())});
                break;
            case pm_sub_call:
                // Turning a sub-model about its origin keeps its lengths, so the sum holds for
                // every joint angle: an origin 3 away and a sub-list reaching 2 give about 5.
                reach = std::max(reach, length(op.origin()) + list_reach(op.sub_list(ModelOp::SUB_CALL_FIELD)));
                break;
            case pm_sort_normal:
                for (const int field : op.sub_list_fields())
                    reach = std::max(reach, list_reach(op.sub_list(field)));
                break;
            }
        }
        return std::max(reach, root(farthest_square) + 1);
    }

    bool uses_only_placed_points() const { return (used_ & ~placed_).none(); }

private:
    // Unsigned, as three squares can pass the largest quad.
    static uint64_t square(const vms_vector& v) {
        // A magnitude is at most 2^31, so three squares come to at most 3 * 2^62, which fits below
        // 2^64.
        const auto part = [](fix c) { return uint64_t{fix_magnitude(c)} * fix_magnitude(c); };
        return part(v.x) + part(v.y) + part(v.z);
    }
    static int64_t root(uint64_t square) {
        constexpr uint64_t LARGEST_SQUARE = uint64_t{FIX_MAX} * FIX_MAX;
        return square >= LARGEST_SQUARE ? FIX_MAX : quad_sqrt(quad(square));
    }
    static int64_t length(const vms_vector& v) { return root(square(v)) + 1; }

    std::bitset<MAX_MODEL_POINTS> placed_, used_;
};

} // namespace

fix g3_model_reach(std::span<const uint8_t> code, int start) {
    ReachFinder finder;
    const int64_t reach = finder.list_reach(code.data() + start);
    // The walk above fills the sets that this looks at, so it has to come second.
    if (!finder.uses_only_placed_points())
        return UNKNOWN_REACH;
    return fix(std::min<int64_t>(reach, FIX_MAX));
}

void ModelOp::invalid_opcode() { Error("invalid polygon model\n"); }

std::span<const int> ModelOp::sub_list_fields() const {
    // Static, because the returned span only points at them.
    static constexpr int SORT_FIELDS[] = {SORT_FRONT_FIELD, SORT_BACK_FIELD}, CALL_FIELDS[] = {SUB_CALL_FIELD};
    switch (opcode()) {
    case pm_sort_normal: return SORT_FIELDS;
    case pm_sub_call: return CALL_FIELDS;
    default: return {};
    }
}

bool g3_validate_polygon_model(std::span<const uint8_t> code, int texture_count, int start) {
    return ModelValidator(code, texture_count).list_is_valid(start, 0, 0);
}

// To be run once on a model's code: a second run would take the palette indices for 15-bit
// colours.
void g3_init_polygon_model(uint8_t* code) {
    // prepare_list only ever raises the number, so the last model's must be cleared first.
    highest_texture_num = -1;
    prepare_list(code);
}

int get_chunks(const uint8_t* list, uint8_t* new_list, std::vector<model_chunk>& chunks) {
    ModelOp op(list);
    for (; op.opcode() != pm_end; op = op.next())
        for (const int field : op.sub_list_fields())
            chunks.push_back({op.address(), new_list + (op.address() - list), int16_t(field), 0});
    // Counts pm_end too: one sub-call and the end make 20 + 2 = 22 bytes.
    return int(op.next().address() - list);
}
