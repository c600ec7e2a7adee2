// The texture mapper's exact fillers, given spans and polygons with awkward numbers. Nothing is compared: the pixels
// only have to land on the canvas, and the texels come from the texture.
#include "core/byte_stream.h"
#include "core/scoped_value.h"
#include "graphics2d/canvas.h"
#include "graphics3d/point.h"
#include "target.h"
#include "texmap/fillers.h"
#include "texmap/texmap.h"

#include <array>
#include <numeric>
#include <vector>

namespace {

constexpr int CANVAS_WIDTH = 64, CANVAS_HEIGHT = 48;
constexpr int LONGEST_SPAN = 1024;
constexpr int MOST_CORNERS = 8;
constexpr fix BRIGHTEST = 31.5_fx; // the callers keep the light within the fade table

enum : uint8_t { TRANSPARENT = 1, LIT = 2 };

// Exactly as large as they say, so that the sanitizer sees a pixel or a texel beside them. Every colour is in the
// texture, the transparent one too.
struct Pixels {
    std::vector<uint8_t> texture = std::vector<uint8_t>(TEXTURE_PIXELS);
    std::vector<uint8_t> canvas = std::vector<uint8_t>(CANVAS_WIDTH * CANVAS_HEIGHT);

    Pixels() { std::iota(texture.begin(), texture.end(), uint8_t{0}); }
};

Pixels& pixels() {
    static Pixels all;
    return all;
}

// A light from 0 to the brightest, and a step that keeps it there, as the callers make them.
void light_span(tmap_span& span, ByteReader& in) {
    const fix left = fix(in.read<uint16_t>() * int64_t(BRIGHTEST) / UINT16_MAX);
    const fix right = fix(in.read<uint16_t>() * int64_t(BRIGHTEST) / UINT16_MAX);
    span.fx_l = left;
    span.fx_dl_dx = span.count > 1 ? (right - left) / (span.count - 1) : 0;
}

void use_spans(Input input) {
    ByteReader in(input);
    while (in.remaining() > 0) {
        const auto flags = in.read<uint8_t>();
        std::vector<uint8_t> row(1 + in.read<uint16_t>() % LONGEST_SPAN);
        tmap_span span{.dest = row.data(),
                       .count = int(row.size()),
                       .pixptr = pixels().texture.data(),
                       .transparent = bool(flags & TRANSPARENT)};
        in(span.fx_u, span.fx_v, span.fx_z, span.fx_du_dx, span.fx_dv_dx, span.fx_dz_dx);
        light_span(span, in);
        (flags & LIT ? c_tmap_scanline_per : c_tmap_scanline_per_nolight)(span);
    }
}

// The clipper leaves corners on the canvas, give or take its rounding; these may be a whole canvas off.
fix coordinate(ByteReader& in, int size) { return -i2f(size) + fix(in.read<uint32_t>() % uint32_t(i2f(3 * size))); }

void use_polygons(Input input) {
    raster_canvas canvas;
    gr_init_canvas(canvas, pixels().canvas.data(), BM_INDEX8, CANVAS_WIDTH, CANVAS_HEIGHT);
    const CanvasScope scope(&canvas);
    init_interface_vars_to_assembler();
    const ScopedValue method(Interpolation_method, int(INTERPOLATE_EXACT));
    const ScopedValue depth(Current_seg_depth, 0);
    const ScopedValue lighting(Lighting_on, Lighting_on);

    ByteReader in(input);
    while (in.remaining() > 0) {
        const auto flags = in.read<uint8_t>();
        const size_t count = 3 + in.read<uint8_t>() % (MOST_CORNERS - 2);
        std::array<g3_point, MOST_CORNERS> corners{};
        std::array<g3_point*, MOST_CORNERS> polygon;
        for (size_t i = 0; i < count; ++i) {
            g3_point& corner = corners[i];
            corner.sx = coordinate(in, CANVAS_WIDTH);
            corner.sy = coordinate(in, CANVAS_HEIGHT);
            in(corner.z, corner.u, corner.v, corner.l);
            polygon[i] = &corner;
        }
        raster_bitmap texture{.w = TEXTURE_SIZE, .h = TEXTURE_SIZE, .rowsize = TEXTURE_SIZE};
        texture.data = pixels().texture.data();
        texture.flags = flags & TRANSPARENT ? BMF_TRANSPARENT : 0;
        Lighting_on = flags & LIT;
        draw_tmap(texture, std::span(polygon).first(count));
    }
}

Bytes span_seed(uint8_t flags, int count, std::array<fix, 6> values) {
    Bytes span = Bytes().u8(flags).u16(count);
    for (const fix value : values)
        span.u32(value);
    return span.u16(0).u16(UINT16_MAX);
}

Bytes corner(fix x, fix y, fix z, fix u, fix v) {
    const auto on_canvas = [](fix value, int size) { return uint32_t(value + i2f(size)); };
    return Bytes().u32(on_canvas(x, CANVAS_WIDTH)).u32(on_canvas(y, CANVAS_HEIGHT)).u32(z).u32(u).u32(v).u32(FIX_HALF);
}

} // namespace

std::vector<Format> mapper_formats() {
    select_tmap("c");
    const Bytes spans = span_seed(LIT, 300, {40_fx, -3_fx, 2_fx, -1000, 50, -300})
                            .append(span_seed(TRANSPARENT, 20, {INT32_MIN, INT32_MAX, 5, 1 << 24, -(1 << 20), 1}));
    Bytes square = Bytes().u8(LIT).u8(4 - 3);
    for (const auto& [x, y, z] :
         {std::array{-2_fx, 1_fx, 4_fx}, {70_fx, 3_fx, 40_fx}, {60_fx, 50_fx, 40_fx}, {3_fx, 45_fx, 4_fx}})
        square.append(corner(x, y, z, x / 8, y / 8));
    return {{nullptr, {spans}, use_spans}, {nullptr, {square}, use_polygons}};
}
