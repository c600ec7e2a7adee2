// An object's place and motion, compressed for messages and demos.
#pragma once

#include <array>
#include <cstdint>

struct object;

constexpr int SHORTERPOS_SIZE = 17;
constexpr int SHORTPOS_SIZE = 23;

struct shorterpos {
    std::array<int8_t, 9> orientation; // column by column, in 1/128
    std::array<int16_t, 3> offset;     // from the segment's first vertex, in 1/64 unit
    int16_t segnum;
};

struct shortpos {
    shorterpos place;
    std::array<int16_t, 3> velocity; // in 1/16 unit a second
};

template <class Stream> void fields(Stream& s, shorterpos& p) { s(p.orientation, p.offset, p.segnum); }
template <class Stream> void fields(Stream& s, shortpos& p) { s(p.place, p.velocity); }

shorterpos create_shorterpos(const object& obj);
shortpos create_shortpos(const object& obj);

// Both relink the object, which must be in Objects. A record that names no segment of the mine changes nothing and
// gives false.
bool extract_shorterpos(object& obj, const shorterpos& packed);
bool extract_shortpos(object& obj, const shortpos& packed);

// Sets only the orientation, position and velocity. Where the mine has no such segment, the offset is from the origin.
void unpack_shortpos(object& obj, const shortpos& packed);
