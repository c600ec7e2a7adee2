// The scanline fillers: the innermost loops, each drawing one textured span from left to right.
#pragma once

#include "core/fix.h"

#include <cstdint>

struct tmap_span {
    uint8_t* dest;         // the leftmost pixel
    int count;             // nothing is drawn unless this is positive
    const uint8_t* pixptr; // a plain 64 x 64 texture, which repeats in both directions
    bool transparent;

    // At the leftmost pixel. In perspective z is the inverse depth, and u and v are multiplied by it.
    fix fx_u, fx_v, fx_z;
    fix fx_l; // the whole part is a row of the fade table
    fix fx_du_dx, fx_dv_dx, fx_dz_dx, fx_dl_dx;
};

using tmap_filler = void (*)(const tmap_span& span);

// Makes the span begin that many pixels later, where a filler would have got to by then.
inline void skip_pixels(tmap_span& span, int pixels) {
    constexpr fix PEN_LIGHT_BITS = ~0xff; // a pen drops the others from its step
    span.dest += pixels;
    span.fx_u += span.fx_du_dx * pixels;
    span.fx_v += span.fx_dv_dx * pixels;
    span.fx_z += span.fx_dz_dx * pixels;
    span.fx_l += (span.fx_dl_dx & PEN_LIGHT_BITS) * pixels;
}

void c_tmap_scanline_lin(const tmap_span& span);
void c_tmap_scanline_lin_nolight(const tmap_span& span);

// "c": exact at every pixel.
void c_tmap_scanline_per(const tmap_span& span);
void c_tmap_scanline_per_nolight(const tmap_span& span);

// "fp": exact at every eighth pixel, in floating point.
void c_fp_tmap_scanline_per(const tmap_span& span);
void c_fp_tmap_scanline_per_nolight(const tmap_span& span);

// "quad": a parabola that is exact at the start, the middle and the end.
void c_tmap_scanline_quad(const tmap_span& span);

// The perspective fillers that select_tmap has chosen.
extern tmap_filler cur_tmap_scanline_per;
extern tmap_filler cur_tmap_scanline_per_nolight;
