/*
 * Holds the table of polygon models and prepares their byte code for drawing. accept_model checks
 * a model first and then works out its reaches, since that means walking the code.
 * align_polygon_model_data lays the code out anew: it finds the nested lists, assigns their
 * padding, copies them while correcting the offsets between them, moves the sub-models' offsets
 * along and has the result accepted again.
 */
#include "main/data/polymodel.h"

#include "core/error.h"
#include "graphics3d/model_code.h"

#include <algorithm>
#include <cstdlib>
#include <map>

int N_polygon_models;
std::array<polymodel, MAX_POLYGON_MODELS> Polygon_models;
std::array<int32_t, MAX_POLYGON_MODELS> Dying_modelnums;
std::array<int32_t, MAX_POLYGON_MODELS> Dead_modelnums;
std::array<model_name, MAX_POLYGON_MODELS> Svo_names;

namespace {

constexpr int LIST_ALIGNMENT = 4;

[[noreturn]] void invalid_model() { Error("invalid polygon model\n"); }

bool descends_from_root(const polymodel& model, int submodel) {
    // The parent bytes come from the model and may form a loop or name a sub-model past the last,
    // so the walk ends at a bad number or after ten steps. Ten suffice for the longest chain, from
    // 9 by way of 8 down to 0.
    for (int steps = 0; submodel < MAX_SUBMODELS && steps < MAX_SUBMODELS; ++steps) {
        if (submodel == 0)
            return true;
        submodel = model.submodel_parent[submodel];
    }
    return false;
}

struct CodeList {
    int length = 0;
    int shift = 0; // the padding put in before it
};
using CodeLists = std::map<int, CodeList>; // by their starts in the old code

int target_of(const model_chunk& chunk, const uint8_t* code) {
    return static_cast<int>(ModelOp(chunk.old_base).sub_list(chunk.offset) - code);
}

// Every list that the top one leads to, each once however many references it has.
CodeLists find_lists(uint8_t* code) {
    CodeLists lists;
    std::vector<model_chunk> pending;
    lists[0].length = get_chunks(code, code, pending);
    while (!pending.empty()) {
        // get_chunks adds the references of each new list to pending. Skipping a start that is
        // already in the map also ends the search when lists refer to one another in a circle.
        const int start = target_of(pending.back(), code);
        pending.pop_back();
        if (!lists.contains(start))
            lists[start].length = get_chunks(code + start, code + start, pending);
    }
    return lists;
}

// Returns the padding of all lists together.
int assign_padding(CodeLists& lists) {
    int padding = 0;
    for (auto& [start, list] : lists) {
        // The map runs in order of start, so a shift includes the padding of all lists before it.
        // With starts 0, 10 and 25, the second list gets 2 bytes and moves to 12; the third gets 1
        // more, 3 in all, and moves to 28.
        padding += -(start + padding) & (LIST_ALIGNMENT - 1);
        list.shift = padding;
    }
    return padding;
}

void move_list(const CodeLists& lists, int start, const uint8_t* old_code, uint8_t* new_code) {
    const CodeList& list = lists.at(start);
    uint8_t* const new_list = new_code + start + list.shift;
    std::copy_n(old_code + start, list.length, new_list);

    std::vector<model_chunk> chunks;
    get_chunks(old_code + start, new_list, chunks);
    for (model_chunk& chunk : chunks) {
        // Both the reference and its target move, so the offset changes by the difference of their
        // shifts: a list shifted by 2 that leads to one shifted by 3 adds 1. The sum must still
        // fit the signed 16 bits it is stored in, low byte first.
        const int correction = lists.at(target_of(chunk, old_code)).shift - list.shift;
        const int offset = ModelOp(chunk.old_base).sub_list_offset(chunk.offset) + correction;
        if (offset < INT16_MIN || offset > INT16_MAX)
            invalid_model();
        chunk.new_base[chunk.offset] = static_cast<uint8_t>(offset);
        chunk.new_base[chunk.offset + 1] = static_cast<uint8_t>(offset >> 8);
    }
}

int moved_position(const CodeLists& lists, int position) {
    // Goes from the last list back, so where lists overlap, the one that starts latest decides. A
    // position outside them all stays as it is.
    for (auto it = lists.rbegin(); it != lists.rend(); ++it)
        if (position >= it->first && position < it->first + it->second.length)
            return position + it->second.shift;
    return position;
}

void widen(vms_vector& min, vms_vector& max, const vms_vector& point) {
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
}

} // namespace

void init_polygon_models() {
    N_polygon_models = 0;
    // The tables may name any model up to the capacity. One that is never loaded draws nothing.
    for (polymodel& model : Polygon_models)
        model = {.submodel_count = 1, .data_size = 2, .data = {pm_end, 0}};
    std::atexit(free_polygon_models);
}

void free_model(polymodel& model) { model.data = std::vector<uint8_t>(); }

void free_polygon_models() { std::ranges::for_each(Polygon_models, free_model); }

namespace {

// accept_model, but for finding how far the model reaches.
bool is_safe_to_draw(polymodel& model) {
    // The count is tested first because it bounds the fill and the loop below. simpler_model may
    // equal MAX_POLYGON_MODELS, as it is one more than the model's number.
    if (model.submodel_count < 1 || model.submodel_count > MAX_SUBMODELS || model.simpler_model > MAX_POLYGON_MODELS ||
        !g3_validate_polygon_model(model.data, model.texture_count))
        return false;
    std::fill(model.submodel_parent.begin() + model.submodel_count, model.submodel_parent.end(), 0);
    for (int i = 0; i < model.submodel_count; ++i)
        if (!descends_from_root(model, i) ||
            !g3_validate_polygon_model(model.data, model.texture_count, model.submodel_data_offset[i]))
            return false;
    return true;
}

} // namespace

bool accept_model(polymodel& model) {
    if (!is_safe_to_draw(model))
        return false;
    // Sub-models beyond the count get UNKNOWN_REACH, so no reach is left from an earlier use of
    // the record.
    model.reach = g3_model_reach(model.data);
    for (int i = 0; i < MAX_SUBMODELS; ++i)
        model.submodel_reach[i] =
            i < model.submodel_count ? g3_model_reach(model.data, model.submodel_data_offset[i]) : UNKNOWN_REACH;
    return true;
}

void align_polygon_model_data(polymodel& model) {
    if (!is_safe_to_draw(model))
        invalid_model();

    CodeLists lists = find_lists(model.data.data());
    std::vector<uint8_t> aligned(model.data.size() + assign_padding(lists));
    for (const auto& entry : lists)
        move_list(lists, entry.first, model.data.data(), aligned.data());
    for (int32_t& offset : model.submodel_data_offset)
        offset = moved_position(lists, offset);
    model.data = std::move(aligned);
    model.data_size = static_cast<int32_t>(model.data.size());

    // Lists that overlapped may have been written over each other.
    if (!accept_model(model))
        invalid_model();
}

void polyobj_find_min_max(polymodel& model) {
    for (int i = 0; i < model.submodel_count; ++i) {
        const ModelOp points(model.data.data() + model.submodel_data_offset[i]);
        if ((points.opcode() != pm_points && points.opcode() != pm_points_at) || points.count() == 0)
            continue;
        // The sub-model's box starts at a real point; starting from zero would always take in the
        // origin.
        model.submodel_min[i] = model.submodel_max[i] = points.point(0);
        if (i == 0)
            model.min_point = model.max_point = points.point(0);
        for (int p = 1; p < points.count(); ++p) {
            widen(model.submodel_min[i], model.submodel_max[i], points.point(p));
            widen(model.min_point, model.max_point, points.point(p) + model.submodel_offset[i]);
        }
    }
}
