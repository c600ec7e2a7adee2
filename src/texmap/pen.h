// What all the fillers do with a texel once they have found it. Light and transparency are decided once for a span,
// by giving the filler's loop the matching kind of pen.
#pragma once

#include "graphics2d/bitmap.h"
#include "graphics2d/palette.h"
#include "texmap/fillers.h"

#include <algorithm>

enum class PenLight {
    None,
    Stepped,
    Floored, // the step is rounded down, so a long span that fades out can run below black
};

template <PenLight Light, bool Transparent> class Pen {
public:
    explicit Pen(const tmap_span& span)
        : dest_(span.dest), texture_(span.pixptr), light_(span.fx_l >> 8), light_step_(span.fx_dl_dx >> 8) {}

    const uint8_t* position() const { return dest_; }

    // Draws the texel with this index in the texture, and moves on.
    [[gnu::always_inline]] void put(uint32_t index) {
        const uint8_t texel = texture_[index];
        if (!Transparent || texel != TRANSPARENCY_COLOR)
            *dest_ = shade(texel);
        ++dest_;
        light_ += light_step_;
    }

private:
    uint8_t shade(uint8_t texel) const {
        if constexpr (Light == PenLight::None)
            return texel;
        const int light = Light == PenLight::Floored ? std::max(light_, 0) : light_;
        return gr_fade_table.data()[(light & ~0xff) + texel];
    }

    uint8_t* dest_;
    const uint8_t* texture_;
    int light_, light_step_; // with 8 fraction bits, which makes the whole part the offset of a fade row
};

template <PenLight Light, class Fill> void fill_with_pen(const tmap_span& span, Fill fill) {
    if (span.count <= 0)
        return;
    if (span.transparent)
        fill(Pen<Light, true>(span), span);
    else
        fill(Pen<Light, false>(span), span);
}

// These two call fill(pen, span).
template <class Fill> void fill_unlit(const tmap_span& span, Fill fill) { fill_with_pen<PenLight::None>(span, fill); }

template <class Fill> void fill_lit(const tmap_span& span, Fill fill) {
    const int first = span.fx_l >> 8, last = first + (span.fx_dl_dx >> 8) * (span.count - 1);
    if (first < 0 || last < 0)
        fill_with_pen<PenLight::Floored>(span, fill);
    else
        fill_with_pen<PenLight::Stepped>(span, fill);
}

constexpr int TEXTURE_SHIFT = 6;
static_assert(1 << TEXTURE_SHIFT == TEXTURE_SIZE);

// The index of a texel, from its column and from its row in 64ths.
constexpr uint32_t texel_index(int column, int fine_row) {
    return uint32_t((fine_row & (TEXTURE_PIXELS - TEXTURE_SIZE)) | (column & (TEXTURE_SIZE - 1)));
}
