// A point on its way through the 3D pipeline.
#pragma once

#include "core/vecmat.h"

#include <cstdint>
#include <span>

enum : uint8_t {
    G3_PROJECTED = 1,
    G3_OVERFLOW = 2, // the projection does not fit; sx and sy are not valid
    G3_TEMP = 4,     // belongs to the clipper's pool
    G3_HAS_UV = 8,
    G3_HAS_LIGHT = 0x10,
};

// The visible volume is the pyramid |x| <= z, |y| <= z.
enum : uint8_t {
    G3_CLIP_LEFT = 1,
    G3_CLIP_RIGHT = 2,
    G3_CLIP_BOTTOM = 4,
    G3_CLIP_TOP = 8,
    G3_CLIP_BEHIND = 0x80,
};

// The vector is the position in view space: x right, y up, z forward, scaled by the zoom and the canvas's shape.
struct g3_point : vms_vector {
    fix u, v, l;
    fix sx, sy; // on the canvas, in pixels
    uint8_t codes;
    uint8_t flags;
};

// The corners of a convex polygon, clockwise as seen from the front.
using g3_polygon = std::span<g3_point* const>;

constexpr int MAX_POLYGON_POINTS = 100; // after clipping

// The clip codes of a set of points.
struct clip_summary {
    uint8_t any = 0;    // planes that some point is off
    uint8_t all = 0xff; // planes that every point is off: if there is one, nothing is visible

    void add(uint8_t codes) {
        any |= codes;
        all &= codes;
    }
};
