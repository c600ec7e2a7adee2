/*
 * Works out which pixel of a side's texture lies under a point, and whether it is transparent.
 * Both tests choose a bitmap, get texture coordinates from find_hitpoint_uv and hand them to
 * is_transparent, which wraps them into the bitmap, turns them and reads the pixel.
 */
#include "main/world/texel.h"

#include "graphics2d/draw.h"
#include "graphics2d/texture_cache.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/data/texmerge.h"
#include "main/world/geometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct point_2d {
    fix i, j;
};

// Drops the axis that the normal is closest to.
point_2d flatten(const vms_vector& v, const vms_vector& normal) {
    // Dropping the largest axis keeps the flattened face from collapsing into a line, which would
    // make the divisor cross(a, b) zero. For a normal of (0.1, 0.9, 0.3) the points keep x and z.
    const fix x = std::abs(normal.x), y = std::abs(normal.y), z = std::abs(normal.z);
    if (z > std::max(x, y))
        return {v.x, v.y};
    return y > x ? point_2d{v.x, v.z} : point_2d{v.y, v.z};
}

fix cross(point_2d a, point_2d b) { return fixmul(a.i, b.j) - fixmul(a.j, b.i); }

struct pixel {
    int x, y;
};

int wrap(fix coordinate, int size) {
    // A coordinate of 1.0 spans the whole bitmap and larger ones repeat it: 1.25 at size 64 gives
    // pixel 80, which wraps to 16. The unsigned cast handles negative ones where the size is a
    // power of two: -0.25 gives -16, which wraps to 48.
    return static_cast<int>(static_cast<unsigned>((coordinate * size) >> 16) % static_cast<unsigned>(size));
}

pixel turn(pixel p, int quarter_turns, int w, int h) {
    switch (quarter_turns) {
    case 1: return {w - 1 - p.y, p.x};
    case 2: return {w - 1 - p.x, h - 1 - p.y};
    case 3: return {p.y, h - 1 - p.x};
    default: return p;
    }
}

// An empty bitmap is opaque, and so is a pixel that the turn carries outside one that is not square.
bool is_transparent(const raster_bitmap& bitmap, texture_coords at, int quarter_turns) {
    // Also keeps wrap from dividing by a size of zero.
    if (bitmap.w <= 0 || bitmap.h <= 0)
        return false;
    const auto [x, y] = turn({wrap(at.u, bitmap.w), wrap(at.v, bitmap.h)}, quarter_turns, bitmap.w, bitmap.h);
    // Run-length encoded rows cannot be indexed by x and y, so such a bitmap is expanded first.
    const raster_bitmap& pixels = (bitmap.flags & BMF_RLE) ? rle_expand_texture(bitmap) : bitmap;
    return bitmap.contains(x, y) && gr_gpixel(pixels, x, y) == TRANSPARENCY_COLOR;
}

} // namespace

texture_coords find_hitpoint_uv(const vms_vector& point, int segnum, int sidenum, int facenum) {
    const side& sd = Segments[segnum].sides[sidenum];
    const auto corners = create_all_vertnum_lists(segnum, sidenum).list;
    const auto vertices = get_side_verts(segnum, sidenum);
    // The list holds three corners for each face, so face 1 starts at entry 3. Its values are
    // corners of the side, which index both `vertices` and the side's uvls.
    const auto corner = [&](int k) { return corners[facenum * 3 + k]; };
    const auto position = [&](int k) { return Vertices[vertices[corner(k)]]; };

    // Solve point = origin + k0 a - k1 b in the plane of the face.
    const vms_vector& normal = sd.normals[facenum];
    const point_2d origin = flatten(position(1), normal);
    const point_2d a = flatten(position(0) - position(1), normal);
    const point_2d b = flatten(position(2) - position(1), normal);
    const point_2d p = flatten(point, normal);
    // Taking the cross product with a removes k0 and leaves k1. At corner 2, p is origin + b, so
    // k1 is -1 and k0 is 0, and the blend below yields exactly that corner's coordinates.
    const fix k1 = fixdiv(cross(p, a) + cross(a, origin), cross(a, b));
    // Either component of a gives the same k0, so the second serves when the first is zero.
    const fix k0 =
        a.i != 0 ? fixdiv(p.i + fixmul(k1, b.i) - origin.i, a.i) : fixdiv(p.j + fixmul(k1, b.j) - origin.j, a.j);

    const auto blend = [&](fix uvl::*coordinate) {
        const auto at = [&](int k) { return sd.uvls[corner(k)].*coordinate; };
        return at(1) + fixmul(k0, at(0) - at(1)) - fixmul(k1, at(2) - at(1));
    };
    return {blend(&uvl::u), blend(&uvl::v)};
}

bool check_trans_wall(const vms_vector& point, int segnum, int sidenum, int facenum) {
    const side& sd = Segments[segnum].sides[sidenum];
    if (!is_valid_texture(sd.tmap_num) || !is_valid_texture(overlay_texture(sd)))
        return false;
    // Overlay 0 means that there is none. Otherwise the merged bitmap is looked up with the whole
    // of tmap_num2, and no turn is applied below.
    const raster_bitmap& bitmap = overlay_texture(sd) == 0 ? piggy_resident_bitmap(Textures[sd.tmap_num])
                                                           : texmerge_get_cached_bitmap(sd.tmap_num, sd.tmap_num2);
    return is_transparent(bitmap, find_hitpoint_uv(point, segnum, sidenum, facenum), 0);
}

bool is_overlay_transparent_at(const vms_vector& point, int segnum, int sidenum) {
    const side& sd = Segments[segnum].sides[sidenum];
    const raster_bitmap& bitmap = piggy_resident_bitmap(Textures[overlay_texture(sd)]);
    // The overlay is read from its own unturned bitmap, so its rotation has to be applied here.
    return is_transparent(bitmap, find_hitpoint_uv(point, segnum, sidenum, 0), overlay_rotation(sd));
}
