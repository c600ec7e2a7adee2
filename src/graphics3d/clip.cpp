/*
 * Cuts polygons and lines against the side planes of the view pyramid, one plane after another, in
 * eye coordinates. A polygon pass reads corners from one list and writes the survivors to another,
 * with new corners taken from a fixed pool that works as a stack. init_free_points has to fill
 * that stack before the first cut. Pool points carry G3_TEMP until they are given back, either
 * here when a later plane cuts them off or by whoever used the result.
 */
#include "graphics3d/clip.h"

#include "graphics3d/view.h"

#include <array>

int free_point_num = 0;

namespace {

constexpr int MAX_TEMP_POINTS = 100;
constexpr uint8_t SIDE_PLANES[] = {G3_CLIP_LEFT, G3_CLIP_RIGHT, G3_CLIP_BOTTOM, G3_CLIP_TOP};

using PointBuffer = std::array<g3_point*, MAX_POLYGON_POINTS>;

std::array<g3_point, MAX_TEMP_POINTS> temp_points;
std::array<g3_point*, MAX_TEMP_POINTS> free_points; // a stack: free from free_point_num upwards
PointBuffer Vbuf0, Vbuf1;

g3_point& get_temp_point() {
    g3_point& point = *free_points[free_point_num++];
    // Assigned, not or-ed, so that a G3_PROJECTED left from the point's last use cannot pass old
    // screen coordinates off as current.
    point.flags = G3_TEMP;
    return point;
}

void free_temp_point(g3_point& point) {
    // Points that belong to the caller lack the flag and are left alone, so mixed lists can be
    // passed.
    if (point.flags & G3_TEMP) {
        free_points[--free_point_num] = &point;
        point.flags &= ~G3_TEMP;
    }
}

// Always measured from the inside end, so that two polygons that share an edge get the very same point.
g3_point& clip_edge(uint8_t plane, const g3_point& inside, const g3_point& outside) {
    const auto plane_z = [plane](const g3_point& p) {
        const fix coordinate = plane & (G3_CLIP_LEFT | G3_CLIP_RIGHT) ? p.x : p.y;
        return plane & (G3_CLIP_LEFT | G3_CLIP_BOTTOM) ? -coordinate : coordinate;
    };
    // A point is outside where plane_z exceeds z, so `from` is at most 0, `to` is above 0 and the
    // divisor is never 0. For the right plane, inside x 0, z 4 and outside x 6, z 2 give -4 and 4,
    // so t is 1/2 and the new point has x 3, z 3.
    const fix from = plane_z(inside) - inside.z, to = plane_z(outside) - outside.z;
    const fix t = fixdiv(from, from - to);
    const auto between = [t](fix a, fix b) { return a + fixmul(b - a, t); };

    g3_point& point = get_temp_point();
    point.x = between(inside.x, outside.x);
    point.y = between(inside.y, outside.y);
    // Taken from the plane rather than interpolated, so that rounding cannot leave the new point
    // outside the plane that made it.
    point.z = plane_z(point);
    if (inside.flags & G3_HAS_UV) {
        point.u = between(inside.u, outside.u);
        point.v = between(inside.v, outside.v);
    }
    if (inside.flags & G3_HAS_LIGHT)
        point.l = between(inside.l, outside.l);
    point.flags |= inside.flags & (G3_HAS_UV | G3_HAS_LIGHT);
    g3_code_point(point);
    return point;
}

// A convex polygon gains at most one corner from a plane, but a damaged model's can zigzag across it.
bool has_room_to_clip(uint8_t plane, g3_polygon polygon) {
    int kept = 0, crossings = 0;
    const g3_point* previous = polygon.back();
    for (const g3_point* point : polygon) {
        // Kept corners plus crossings is the size of the result: a square with one corner outside
        // keeps 3, crosses twice and ends with 5.
        kept += !(point->codes & plane);
        crossings += ((point->codes ^ previous->codes) & plane) != 0;
        previous = point;
    }
    return kept + crossings <= MAX_POLYGON_POINTS && free_point_num + crossings <= MAX_TEMP_POINTS;
}

g3_polygon clip_plane(uint8_t plane, g3_polygon polygon, PointBuffer& dest, clip_summary& codes) {
    size_t count = 0;
    const auto append = [&](g3_point& point) {
        dest[count++] = &point;
        codes.add(point.codes);
    };
    const auto corner = [polygon](size_t i) -> g3_point& {
        while (i >= polygon.size())
            i -= polygon.size();
        return *polygon[i];
    };

    codes = {};
    for (size_t i = 1; i <= polygon.size(); ++i) {
        g3_point& point = corner(i);
        if (!(point.codes & plane)) {
            append(point);
            continue;
        }
        // The previous neighbour goes first, which keeps the corners in order round the outline. A
        // corner whose neighbours are both outside adds nothing.
        for (const g3_point* neighbor : {&corner(i - 1), &corner(i + 1)})
            if (!(neighbor->codes & plane))
                append(clip_edge(plane, *neighbor, point));
    }
    // Not earlier: a point that was given back could be handed out again while its neighbours still look at it.
    for (g3_point* point : polygon)
        if (point->codes & plane)
            free_temp_point(*point);
    return {dest.data(), count};
}

} // namespace

void init_free_points() {
    for (size_t i = 0; i < temp_points.size(); ++i)
        free_points[i] = &temp_points[i];
    free_point_num = 0;
}

void free_temp_points(g3_polygon points) {
    for (g3_point* point : points)
        free_temp_point(*point);
}

g3_polygon clip_polygon(g3_polygon polygon, clip_summary& codes) {
    for (const uint8_t plane : SIDE_PLANES) {
        if (!(codes.any & plane))
            continue;
        if (!has_room_to_clip(plane, polygon)) {
            free_temp_points(polygon);
            codes = {};
            return {};
        }
        // The pass still reads its source while it writes, so the two buffers take turns. The
        // caller's own list is never written to.
        polygon = clip_plane(plane, polygon, polygon.data() == Vbuf1.data() ? Vbuf0 : Vbuf1, codes);
        if (codes.all)
            break;
    }
    return polygon;
}

void clip_line(g3_point*& p0, g3_point*& p1, uint8_t planes) {
    for (g3_point* end : {p0, p1})
        end->flags &= ~(G3_HAS_UV | G3_HAS_LIGHT);
    for (const uint8_t plane : SIDE_PLANES) {
        if (!((p0->codes ^ p1->codes) & planes & plane))
            continue;
        // clip_edge needs the inside end first, and only p1 is replaced.
        if (p0->codes & plane)
            std::swap(p0, p1);
        g3_point& replaced = *p1;
        p1 = &clip_edge(plane, *p0, replaced);
        free_temp_point(replaced);
    }
}
