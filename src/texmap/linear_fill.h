// The loop of the linear fillers.
#pragma once

#include "texmap/pen.h"

// A texture coordinate with its texel in the top bits, where it wraps around the texture at no cost.
constexpr uint32_t wrapping(fix coordinate) { return uint32_t(coordinate) << (16 - TEXTURE_SHIFT); }

constexpr uint32_t wrapping_index(uint32_t u, uint32_t v) {
    constexpr int FRACTION_BITS = 32 - TEXTURE_SHIFT;
    return (v >> FRACTION_BITS) * TEXTURE_SIZE + (u >> FRACTION_BITS);
}

inline constexpr auto fill_linear = [](auto pen, const tmap_span& span) {
    const uint32_t du = wrapping(span.fx_du_dx), dv = wrapping(span.fx_dv_dx);
    uint32_t u = wrapping(span.fx_u), v = wrapping(span.fx_v);
    for (const uint8_t* const end = span.dest + span.count; pen.position() != end; u += du, v += dv)
        pen.put(wrapping_index(u, v));
};
