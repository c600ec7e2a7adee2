/*
 * Draws spans of perspective-textured pixels in two approximate ways, and holds the pair of
 * pointers that says which lit and unlit perspective filler is current. Each filling loop is a
 * generic lambda that takes a pen and asks it only for its position and to put a texel; fill_lit
 * and fill_unlit run the loop for a span, so one loop can serve both kinds. The pointers start at
 * the "c" fillers, and select_tmap changes them by name.
 */
#include "texmap/fillers.h"

#include "core/strings.h"
#include "texmap/linear_fill.h"
#include "texmap/pen.h"
#include "texmap/texmap.h"

#include <cmath>
#include <cstdio>

tmap_filler cur_tmap_scanline_per = c_tmap_scanline_per;
tmap_filler cur_tmap_scanline_per_nolight = c_tmap_scanline_per_nolight;

namespace {

// One texture coordinate along a parabola, by forward differences.
class Parabola {
public:
    // Fits a parabola through the exact quotients at pixel 0, n / 2 and n, where n is one past the
    // last pixel. The span must not be empty, as the fit divides by n.
    Parabola(fix start, fix step, const tmap_span& span) {
        const int n = span.count;
        const fix end = start + step * n, z_end = span.fx_z + span.fx_dz_dx * n;
        const fix first = fixdiv(start, span.fx_z);
        // Halving both sums would give the midpoint, but the halves cancel in the quotient.
        const fix middle = fixdiv(start + end, span.fx_z + z_end);
        const fix last = fixdiv(end, z_end);
        const fix a = 2 * (first - 2 * middle + last) / (n * n);
        const fix b = (4 * middle - 3 * first - last) / n;
        value_ = wrapping(first);
        // For value(i) = first + b * i + a * i * i, the first difference is b + a and each later
        // one grows by 2 * a. With a = 1 and b = 3 the steps are 4, 6, 8.
        step_ = wrapping(b + a);
        bend_ = wrapping(2 * a);
    }

    // Unsigned arithmetic keeps overflow defined as the coordinate wraps.
    uint32_t next() {
        const uint32_t value = value_;
        value_ += step_;
        step_ += bend_;
        return value;
    }

private:
    uint32_t value_, step_, bend_;
};

constexpr auto fill_quadratic = [](auto pen, const tmap_span& span) {
    Parabola u(span.fx_u, span.fx_du_dx, span), v(span.fx_v, span.fx_dv_dx, span);
    for (const uint8_t* const end = span.dest + span.count; pen.position() != end;)
        pen.put(wrapping_index(u.next(), v.next()));
};

// A degenerate polygon can bring z to 0. Any texel will do then, but the conversion must be defined.
int whole_part(double value) { return std::fabs(value) < 0x1p31 ? int(value) : 0; }

constexpr auto fill_floating = [](auto pen, const tmap_span& span) {
    constexpr int BLOCK = 8;
    constexpr double UNIT = 1.0 / FIX_ONE;
    const double du = span.fx_du_dx * UNIT, dv = span.fx_dv_dx * UNIT * TEXTURE_SIZE, dz = span.fx_dz_dx * UNIT;
    double u = span.fx_u * UNIT, v = span.fx_v * UNIT * TEXTURE_SIZE, z = span.fx_z * UNIT;
    double column = 0, fine_row = 0;
    const auto advance = [&](int pixels) {
        u += pixels * du;
        v += pixels * dv;
        z += pixels * dz;
        const double depth = 1 / z;
        column = u * depth;
        fine_row = v * depth;
    };

    // Moves nothing, but divides out the first pixel's texel.
    advance(0);
    for (const uint8_t* const end = span.dest + span.count; pen.position() != end;) {
        double x = column, y = fine_row;
        // Single pixels lead up to an 8-byte boundary and finish the tail: 20 pixels from an
        // address ending in 5 go as 3 singles, two blocks and 1 single.
        if (end - pen.position() < BLOCK || reinterpret_cast<uintptr_t>(pen.position()) % BLOCK != 0) {
            pen.put(texel_index(whole_part(x), whole_part(y)));
            advance(1);
            continue;
        }
        advance(BLOCK);
        // The block's end is divided out: the reciprocal that serves the next start can miss it by a pixel.
        const double dx = (u / z - x) / BLOCK, dy = (v / z - y) / BLOCK;
        for (int i = 0; i < BLOCK; ++i, x += dx, y += dy)
            pen.put(texel_index(whole_part(x), whole_part(y)));
    }
};

} // namespace

void c_tmap_scanline_lin(const tmap_span& span) { fill_lit(span, fill_linear); }

void c_tmap_scanline_lin_nolight(const tmap_span& span) { fill_unlit(span, fill_linear); }

void c_fp_tmap_scanline_per(const tmap_span& span) { fill_lit(span, fill_floating); }

void c_fp_tmap_scanline_per_nolight(const tmap_span& span) { fill_unlit(span, fill_floating); }

void c_tmap_scanline_quad(const tmap_span& span) { fill_lit(span, fill_quadratic); }

void select_tmap(const char* name) {
    // Resetting both first matters for "quad", which replaces just the lit filler, and gives null
    // and unknown names a working pair.
    cur_tmap_scanline_per = c_tmap_scanline_per;
    cur_tmap_scanline_per_nolight = c_tmap_scanline_per_nolight;
    if (!name || stricmp(name, "c") == 0)
        return;
    if (stricmp(name, "fp") == 0) {
        cur_tmap_scanline_per = c_fp_tmap_scanline_per;
        cur_tmap_scanline_per_nolight = c_fp_tmap_scanline_per_nolight;
    } else if (stricmp(name, "quad") == 0) {
        cur_tmap_scanline_per = c_tmap_scanline_quad;
    } else {
        std::puts("unknown tmap requested, using c tmap");
    }
}
