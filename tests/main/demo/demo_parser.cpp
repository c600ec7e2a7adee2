/*
 * Steps through a demo's header, its events and its end record, keeping the few values that the
 * tests compare. A Cursor holds the position, and parse_demo() and skip_object() move it forward
 * field by field. Sizes depend on values read earlier, so one wrong size puts all later reads out
 * of step. Robots and models need Robot_info and Polygon_models to be loaded first.
 */
#include "demo_parser.h"

#include "main/ai/robot_info.h"
#include "main/data/polymodel.h"

#include <algorithm>
#include <map>

namespace {

// The events whose payload has a fixed size.
const std::map<int, int> PAYLOAD_SIZES{{5, 4},  {7, 12}, {8, 16}, {9, 12}, {10, 4}, {11, 12}, {13, 8},
                                       {15, 4}, {16, 6}, {17, 2}, {18, 2}, {19, 4}, {20, 3},  {21, 15},
                                       {22, 2}, {23, 0}, {24, 0}, {25, 0}, {26, 8}, {27, 8},  {31, 0},
                                       {38, 4}, {39, 4}, {40, 4}, {41, 3}, {42, 2}, {43, 24}, {44, 4}};

struct Cursor {
    const std::vector<uint8_t>& file;
    size_t at = 0;

    // Little-endian: the bytes 4, 1 give 0x104. Narrow values are not sign-extended, so a byte of
    // 255 stays 255 and callers that expect negatives cast it. Reading past the end throws from
    // at().
    int number(int width) {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value |= uint32_t{file.at(at++)} << 8 * i;
        return static_cast<int>(value);
    }
    void skip(int count) { at += count; }
    void skip_text() { skip(number(1)); }
};

bool one_of(int value, std::initializer_list<int> values) { return std::ranges::count(values, value) > 0; }

void skip_object(Cursor& in) {
    const int render = in.number(1);
    const int type = in.number(1);
    // Such an object consists of these two bytes alone.
    if (render == 0 && type != 6)
        return;
    const int id = in.number(1);
    // With render 1 this is 3 + 9 + 14 = 26 bytes.
    in.skip(3 + (one_of(render, {1, 4, 6}) || type == 6 ? 9 : 0) + 14);

    int control = 0, movement = one_of(type, {2, 4}) ? 1 : 0;
    if (type == 7) {
        movement = in.number(1);
    } else if (!one_of(type, {2, 3, 4, 11})) {
        control = in.number(1);
        movement = in.number(1);
        in.skip(4);
    }
    in.skip(12 + (type == 5 && render == 7 ? 4 : 1) + (type == 2 && Robot_info.at(id).boss_kind ? 1 : 0));
    in.skip(movement == 1 ? 24 : movement == 3 ? 12 : 0);
    in.skip(control == 2 ? 10 : control == 14 ? 4 : 0);
    in.skip(one_of(render, {2, 4, 5, 7}) ? 9 : 0);
    if (!one_of(render, {1, 6}))
        return;

    // A robot's record holds no model number, so its count of submodels comes from the tables.
    int model = type == 2 ? Robot_info.at(id).model_num : id;
    if (!one_of(type, {2, 4, 11})) {
        model = in.number(4);
        in.skip(4);
    }
    in.skip((one_of(type, {4, 8}) ? 0 : 6 * Polygon_models.at(model).submodel_count) + 4);
}

} // namespace

ParsedDemo parse_demo(const std::vector<uint8_t>& file) {
    ParsedDemo demo;
    Cursor in{file};
    in.skip(11);
    demo.header_score = in.number(4);
    in.skip(21);
    in.skip_text();
    in.skip(8);

    int level = 0;
    for (int code; (code = in.number(1)) != 0;) {
        demo.event_codes.insert(code);
        if (code == 2) {
            // Braces evaluate from left to right, so the two numbers are read in file order. The
            // code byte is already consumed, hence the - 1.
            demo.frames.push_back({in.at - 1, in.number(2), in.number(4), level});
            in.skip(4);
        } else if (code == 28) {
            level = static_cast<int8_t>(in.number(1));
            in.skip(1);
            // A change of level belongs to the frame it follows; one before the first frame sets
            // just the running level.
            if (!demo.frames.empty())
                demo.frames.back().level = level;
        } else if (one_of(code, {3, 4, 12})) {
            skip_object(in);
        } else if (code == 14) {
            in.skip_text();
        } else {
            // A code without a known size throws here instead of being guessed over.
            in.skip(PAYLOAD_SIZES.at(code));
        }
    }

    demo.end_offset = in.at - 1;
    demo.last_frame_length = in.number(2);
    in.skip(37);
    demo.final_score = in.number(4);
    demo.block_length = in.number(2);
    demo.final_level = static_cast<int8_t>(in.number(1));
    in.skip(1);
    demo.bytes_left = file.size() - in.at;
    return demo;
}
