// The mine: a graph of six-sided segments over a shared table of vertices.
#pragma once

#include "core/fix.h"
#include "core/vecmat.h"
#include "graphics3d/uvl.h"

#include <array>
#include <cstdint>

constexpr int MAX_VERTICES = 3600;
constexpr int MAX_SEGMENTS = 900;
constexpr int SIDES_PER_SEGMENT = 6;
constexpr int VERTICES_PER_SEGMENT = 8;
constexpr int CORNERS_PER_SIDE = 4;

// What `segment::children` holds where there is no neighbour.
constexpr int SEGMENT_NONE = -1; // solid rock
constexpr int SEGMENT_EXIT = -2; // the outside of the mine

// As seen by a ship that faces the way the segment does (see extract_orient_from_segment).
enum SideNumber { SIDE_LEFT, SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM, SIDE_FRONT, SIDE_BACK };

// A side that is not flat is split into two triangles along the diagonal between the named corners.
enum SideType : uint8_t { SIDE_QUAD = 1, SIDE_TRIANGLES_02 = 2, SIDE_TRIANGLES_13 = 3 };

enum SegmentSpecial : uint8_t {
    SEGMENT_SPECIAL_NONE = 0,
    SEGMENT_SPECIAL_FUEL_CENTER = 1,
    SEGMENT_SPECIAL_REPAIR_CENTER = 2,
    SEGMENT_SPECIAL_REACTOR = 3,
    SEGMENT_SPECIAL_ROBOT_MAKER = 4,
};

// The overlay word of a side: a texture number (0 = no overlay) and a count of quarter turns.
constexpr int OVERLAY_TEXTURE_MASK = 0x3FFF;
constexpr int OVERLAY_ROTATION_MASK = 0xC000;
constexpr int OVERLAY_ROTATION_SHIFT = 14;

struct side {
    uint8_t type;       // SideType
    int16_t wall_num;   // index into Walls, -1 for none
    int16_t tmap_num;   // base texture
    uint16_t tmap_num2; // overlay word
    std::array<uvl, CORNERS_PER_SIDE> uvls;
    std::array<vms_vector, 2> normals; // point into the segment; equal on a one-face side

    // Worked out with the normals to speed up point tests; not part of the image.
    int16_t plane_vertex; // the planes of the faces are taken through it: the lowest-numbered vertex they share
    bool folded;          // the two faces meet in a valley, so being behind either is being outside
};

struct segment {
    std::array<side, SIDES_PER_SEGMENT> sides;
    std::array<int16_t, SIDES_PER_SEGMENT> children; // a segment number, SEGMENT_NONE or SEGMENT_EXIT
    std::array<int16_t, VERTICES_PER_SEGMENT> verts;
    int16_t objects;   // head of the list of objects in the segment, -1 when empty
    uint8_t special;   // SegmentSpecial
    int8_t matcen_num; // index into RobotCenters, -1 for none
    int16_t value;     // index into Station, for a special segment
    fix static_light;
};

template <class Stream> void fields(Stream& s, side& sd) {
    s(sd.type);
    s.pad(1);
    s(sd.wall_num, sd.tmap_num, sd.tmap_num2, sd.uvls, sd.normals);
}

// No file holds this image, but peers compare a checksum of it.
constexpr int SEGMENT_IMAGE_SIZE = 520;
template <class Stream> void fields(Stream& s, segment& seg) {
    s(seg.sides, seg.children, seg.verts, seg.objects, seg.special, seg.matcen_num, seg.value, seg.static_light);
    s.pad(2);
}

extern std::array<vms_vector, MAX_VERTICES> Vertices;
extern int Num_vertices;
extern int Highest_vertex_index;

extern std::array<segment, MAX_SEGMENTS> Segments;
extern int Num_segments;
extern int Highest_segment_index;

// Changes whenever a mine is loaded, which can happen deep inside a frame. It starts at 1, so that 0 can stand for
// no mine in what is kept of one, which then starts out as zeros.
extern int Mine_generation;

// The slots of `segment::verts` at the four corners of each side.
inline constexpr std::array<std::array<uint8_t, CORNERS_PER_SIDE>, SIDES_PER_SEGMENT> Side_to_verts{
    {{7, 6, 2, 3}, {0, 4, 7, 3}, {0, 1, 5, 4}, {2, 6, 5, 1}, {4, 5, 6, 7}, {3, 2, 1, 0}}};

inline constexpr std::array<uint8_t, SIDES_PER_SEGMENT> Side_opposite{2, 3, 0, 1, 5, 4};

// The two vertex slots on the edge between two sides, smaller first; -1 twice where the sides share no edge.
inline constexpr int8_t Two_sides_to_edge[SIDES_PER_SEGMENT][SIDES_PER_SEGMENT][2]{
    {{-1, -1}, {3, 7}, {-1, -1}, {2, 6}, {6, 7}, {2, 3}}, {{3, 7}, {-1, -1}, {0, 4}, {-1, -1}, {4, 7}, {0, 3}},
    {{-1, -1}, {0, 4}, {-1, -1}, {1, 5}, {4, 5}, {0, 1}}, {{2, 6}, {-1, -1}, {1, 5}, {-1, -1}, {5, 6}, {1, 2}},
    {{6, 7}, {4, 7}, {4, 5}, {5, 6}, {-1, -1}, {-1, -1}}, {{2, 3}, {0, 3}, {0, 1}, {1, 2}, {-1, -1}, {-1, -1}}};

inline int segment_number(const segment& seg) { return static_cast<int>(&seg - Segments.data()); }
inline bool is_valid_segment(int segnum) { return segnum >= 0 && segnum <= Highest_segment_index; }
inline bool is_valid_side(int segnum, int sidenum) {
    return is_valid_segment(segnum) && sidenum >= 0 && sidenum < SIDES_PER_SEGMENT;
}

inline int overlay_texture(const side& sd) { return sd.tmap_num2 & OVERLAY_TEXTURE_MASK; }
inline int overlay_rotation(const side& sd) { return sd.tmap_num2 >> OVERLAY_ROTATION_SHIFT; }
