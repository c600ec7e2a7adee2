// The mine block of a level file: vertices and segments.
#include "core/bounds.h"
#include "core/byte_stream.h"
#include "main/data/level.h"
#include "main/data/level_parts.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/stations.h"
#include "main/world/wall.h"

#include <string>

namespace {

constexpr int VERSION_WITH_INLINE_LIGHT = 1;
// Up to version 5 the special fields sit inside each segment's record; later versions keep them,
// with the light, in a second run over the segments that read_extras takes.
constexpr int LAST_VERSION_WITHOUT_EXTRAS = 5;

constexpr int HAS_SPECIAL = 0x40;   // in the mask of children
constexpr int HAS_OVERLAY = 0x8000; // in the texture word
constexpr int NO_WALL_BYTE = 255;

// Stored coordinates and lights have 16 bits; these shifts make them fix.
constexpr int UV_SHIFT = 5, CORNER_LIGHT_SHIFT = 1, INLINE_LIGHT_SHIFT = 4, EXTRAS_LIGHT_SHIFT = 3;

// Bit s of the mask tells whether side s has a stored neighbour: with mask 0x05 two numbers
// follow, for sides 0 and 2, and the other sides get SEGMENT_NONE without a read.
void read_children(ByteReader& in, segment& seg, int mask) {
    for (int s = 0; s < SIDES_PER_SEGMENT; ++s) {
        seg.children[s] = (mask & 1 << s) ? in.read<int16_t>() : SEGMENT_NONE;
        // Num_segments must already be the count of this mine. A bad number marks the reader as
        // failed, and load_mine_data_compiled_new turns that into a refusal once the reading is
        // over.
        if (seg.children[s] < SEGMENT_EXIT || seg.children[s] >= Num_segments) {
            refuse_level("a segment has neighbour " + std::to_string(seg.children[s]) + ", which is not in the mine");
            in.fail();
        }
    }
}

void read_vertex_numbers(ByteReader& in, segment& seg) {
    in(seg.verts);
    for (int vertex : seg.verts)
        if (!in_range(vertex, Num_vertices)) {
            refuse_level("a segment has vertex " + std::to_string(vertex) + ", which is not in the mine");
            in.fail();
        }
}

void read_wall_numbers(ByteReader& in, segment& seg) {
    const int mask = in.read<uint8_t>();
    for (int s = 0; s < SIDES_PER_SEGMENT; ++s) {
        // A clear bit and a stored 255 mean the same: the side gets wall number -1.
        const int stored = (mask & 1 << s) ? in.read<uint8_t>() : NO_WALL_BYTE;
        seg.sides[s].wall_num = static_cast<int16_t>(stored == NO_WALL_BYTE ? -1 : stored);
        if (seg.sides[s].wall_num >= MAX_WALLS) {
            refuse_level("a side has wall " + std::to_string(stored) + ", more than the game holds");
            in.fail();
        }
    }
}

// A base word of 0x8005 means stored texture 5 with an overlay word after it; 0x0005 means texture
// 5 alone, and tmap_num2 keeps what the reset in read_segment gave it.
void read_surface(ByteReader& in, side& sd) {
    const int base = in.read<uint16_t>();
    sd.tmap_num = static_cast<int16_t>(convert_tmap(base & ~HAS_OVERLAY));
    if (base & HAS_OVERLAY) {
        const int overlay = in.read<uint16_t>();
        sd.tmap_num2 =
            static_cast<uint16_t>(convert_tmap(overlay & OVERLAY_TEXTURE_MASK) | (overlay & OVERLAY_ROTATION_MASK));
    }
    for (uvl& corner : sd.uvls) {
        corner.u = in.read<int16_t>() << UV_SHIFT;
        corner.v = in.read<int16_t>() << UV_SHIFT;
        corner.l = in.read<uint16_t>() << CORNER_LIGHT_SHIFT;
    }
}

void read_segment(ByteReader& in, segment& seg, int version) {
    seg = {}; // peers compare a checksum of it, so nothing of the last level may stay
    seg.objects = -1;
    seg.matcen_num = -1;

    const int mask = in.read<uint8_t>();
    read_children(in, seg, mask);
    read_vertex_numbers(in, seg);
    if (version <= LAST_VERSION_WITHOUT_EXTRAS && (mask & HAS_SPECIAL))
        in(seg.special, seg.matcen_num, seg.value);
    if (version == VERSION_WITH_INLINE_LIGHT)
        seg.static_light = in.read<uint16_t>() << INLINE_LIGHT_SHIFT;
    read_wall_numbers(in, seg);
    // A side with a neighbour and no wall has no surface in the file, so the children and wall
    // numbers must be known before this loop. One surface too many or too few would shift
    // everything read after it.
    for (int s = 0; s < SIDES_PER_SEGMENT; ++s)
        if (seg.children[s] == SEGMENT_NONE || seg.sides[s].wall_num != -1)
            read_surface(in, seg.sides[s]);
}

void read_extras(ByteReader& in, segment& seg) {
    in(seg.special, seg.matcen_num, seg.value);
    if (seg.special > SEGMENT_SPECIAL_ROBOT_MAKER)
        seg.special = SEGMENT_SPECIAL_NONE;
    seg.static_light = in.read<uint16_t>() << EXTRAS_LIGHT_SHIFT;
    in.pad(2);
}

} // namespace

bool load_mine_data_compiled_new(std::span<const uint8_t> block, int version) {
    ByteReader in(block);
    in.pad(1); // the block's own version
    const int vertex_count = in.read<uint16_t>();
    const int segment_count = in.read<uint16_t>();
    // The counts have 16 bits and may exceed the tables. A refusal up to here leaves the last
    // mine's tables as they were; a later one does not.
    if (vertex_count > MAX_VERTICES)
        return refuse_level_count("vertices", vertex_count, MAX_VERTICES);
    if (segment_count > MAX_SEGMENTS)
        return refuse_level_count("segments", segment_count, MAX_SEGMENTS);
    if (segment_count == 0)
        return refuse_level("the mine has no segments");

    fuelcen_reset();
    RobotCenters.fill({});
    ++Mine_generation; // nothing known of the last mine holds, even if this one is refused
    // The counts must be set before the segments are read, since the readers check neighbours and
    // vertices against them.
    Num_vertices = vertex_count;
    Num_segments = segment_count;
    Highest_vertex_index = vertex_count - 1;
    Highest_segment_index = segment_count - 1;

    const auto segments = std::span(Segments).first(segment_count);
    in(std::span(Vertices).first(vertex_count));
    for (segment& seg : segments)
        read_segment(in, seg, version);
    if (version > LAST_VERSION_WITHOUT_EXTRAS)
        for (segment& seg : segments)
            read_extras(in, seg);
    // The first reason noted is the one kept, so this text shows only when no reader gave a more
    // exact one.
    if (!in.ok())
        return refuse_level("the mine data is cut short");

    validate_segment_all();
    // A failed activation is taken to mean a full table. Robot makers have a limit of their own
    // besides the one on stations, so the message depends on which was reached.
    for (segment& seg : segments) {
        if (fuelcen_activate(seg, seg.special))
            continue;
        return seg.special == SEGMENT_SPECIAL_ROBOT_MAKER && Num_robot_centers >= MAX_ROBOT_CENTERS
                   ? refuse_level_count("robot makers", Num_robot_centers + 1, MAX_ROBOT_CENTERS)
                   : refuse_level_count("stations", Num_fuelcenters + 1, MAX_STATIONS);
    }
    reset_objects(1);
    return true;
}
