// The ways the "c" perspective fillers can find their texels, and the choice between them. The machine makes that
// choice once at start-up; only the tests that hold each way to the plain rule make it again.
#pragma once

#include "texmap/fillers.h"
#include "texmap/pen.h"

#include <cstdint>
#include <span>

namespace exact_filler {

enum class Way {
    GATHERING,         // AVX2: divides, looks up and stores eight pixels at once
    DIVIDING_BY_EIGHT, // SSE2: divides eight pixels at once
    CARRYING,          // carries the quotients along, as the console does
};

// The ways this machine can take, the one it takes by itself first.
std::span<const Way> available_ways();

Way chosen_way();
bool choose_way(Way way); // false, choosing nothing, if the way is not available

#ifdef __SSE2__
// Gathering takes a span of eight pixels or more whose Z stays positive and whose U and 64 V do not wrap around. Told
// by the flags of 32-bit arithmetic, this leaves to the others the few spans that move more than a word but end within
// one.
inline bool can_gather(const tmap_span& span) {
    const int last = span.count - 1;
    int32_t u_move, v_move, z_move, last_u, last_v, last_z;
    return span.count >= 8 && span.fx_z > 0 && !__builtin_mul_overflow(span.fx_dz_dx, last, &z_move) &&
           !__builtin_add_overflow(span.fx_z, z_move, &last_z) && last_z > 0 &&
           !__builtin_mul_overflow(span.fx_du_dx, last, &u_move) &&
           !__builtin_add_overflow(span.fx_u, u_move, &last_u) &&
           !__builtin_mul_overflow(span.fx_dv_dx << TEXTURE_SHIFT, last, &v_move) &&
           !__builtin_add_overflow(span.fx_v << TEXTURE_SHIFT, v_move, &last_v);
}

// The filler that the "c" filler, lit or not, sends such a span of the texture to, for a caller that can tell those
// spans apart itself and spare each the choice; null unless it gathers from that texture.
tmap_filler gathering_filler(bool lit, bool transparent, const uint8_t* texture);
#endif

} // namespace exact_filler
