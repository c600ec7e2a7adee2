/*
 * Squeezes an object's orientation, position and velocity into small integers by dropping low
 * bits, and shifts them back up on unpacking. A position is kept as an offset from the first
 * vertex of the object's segment, so both ends need the same mine. The extract functions check the
 * segment number and relink the object, while unpack_shortpos only writes the values.
 */
#include "main/world/shortpos.h"

#include "main/world/object.h"
#include "main/world/segment.h"

namespace {

// The low bits that each kind of value loses. What does not fit into its field wraps.
constexpr int ORIENTATION_SHIFT = 9;
constexpr int POSITION_SHIFT = 10;
constexpr int VELOCITY_SHIFT = 12;

int8_t convert_to_byte(fix element) {
    // One would become 65536 >> 9 = 128, more than an int8_t holds. It is cut to 127 and comes
    // back as 65024, slightly under one.
    if (element >= FIX_ONE)
        return INT8_MAX;
    if (element <= -FIX_ONE)
        return -INT8_MAX;
    return static_cast<int8_t>(element >> ORIENTATION_SHIFT);
}

// With a shift of 10, an offset must stay within 512 units of the base on each axis, or it wraps.
std::array<int16_t, 3> pack(const vms_vector& v, int shift) {
    return {static_cast<int16_t>(v.x >> shift), static_cast<int16_t>(v.y >> shift), static_cast<int16_t>(v.z >> shift)};
}

vms_vector unpack(const std::array<int16_t, 3>& v, int shift) { return {v[0] << shift, v[1] << shift, v[2] << shift}; }

vms_vector base_of(int segnum) { return is_valid_segment(segnum) ? Vertices[Segments[segnum].verts[0]] : vms_vector{}; }

// Visits the elements column by column.
template <class Matrix, class Visit> void for_each_element(Matrix& m, Visit visit) {
    // Packing and unpacking both count through here, which keeps the byte order the same: right.x,
    // up.x, forward.x, then the y elements.
    int index = 0;
    for (const auto axis : {&vms_vector::x, &vms_vector::y, &vms_vector::z}) {
        for (const auto row : {&vms_matrix::right, &vms_matrix::up, &vms_matrix::forward})
            visit(m.*row.*axis, index++);
    }
}

void unpack_place(object& obj, const shorterpos& packed) {
    for_each_element(obj.orient, [&](fix& element, int i) { element = packed.orientation[i] << ORIENTATION_SHIFT; });
    obj.pos = base_of(packed.segnum) + unpack(packed.offset, POSITION_SHIFT);
}

} // namespace

shorterpos create_shorterpos(const object& obj) {
    shorterpos packed{{}, pack(obj.pos - base_of(obj.segnum), POSITION_SHIFT), obj.segnum};
    for_each_element(obj.orient, [&](fix element, int i) { packed.orientation[i] = convert_to_byte(element); });
    return packed;
}

shortpos create_shortpos(const object& obj) {
    return {create_shorterpos(obj), pack(obj.physics.velocity, VELOCITY_SHIFT)};
}

bool extract_shorterpos(object& obj, const shorterpos& packed) {
    // Tested before anything is written, so a refused record leaves the object as it was.
    if (!is_valid_segment(packed.segnum))
        return false;
    unpack_place(obj, packed);
    obj_relink(object_number(obj), packed.segnum);
    return true;
}

bool extract_shortpos(object& obj, const shortpos& packed) {
    if (!extract_shorterpos(obj, packed.place))
        return false;
    obj.physics.velocity = unpack(packed.velocity, VELOCITY_SHIFT);
    return true;
}

void unpack_shortpos(object& obj, const shortpos& packed) {
    unpack_place(obj, packed.place);
    obj.physics.velocity = unpack(packed.velocity, VELOCITY_SHIFT);
}
