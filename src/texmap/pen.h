// What all the fillers do with a texel once they have found it. Light and transparency are decided once for a span,
// by giving the filler's loop the matching kind of pen.
#pragma once

#include "graphics2d/bitmap.h"
#include "graphics2d/palette.h"
#include "texmap/fillers.h"

#include <algorithm>

enum class PenLight {
    None,
    Even, // the whole span is in one row of the fade table
    Stepped,
    Floored, // the step is rounded down, so a long span that fades out can run below black
};

template <PenLight Light, bool Transparent> class Pen {
public:
    explicit Pen(const tmap_span& span)
        : dest_(span.dest), texture_(span.pixptr), light_(black() + (span.fx_l >> 8)), light_step_(span.fx_dl_dx >> 8) {
        if constexpr (Light == PenLight::Even)
            light_ = row_of(light_);
    }

    const uint8_t* position() const { return dest_; }
    void move_to(uint8_t* dest) { dest_ = dest; }

    // Draws the texel with this index in the texture, and moves on.
    [[gnu::always_inline]] void put(size_t index) {
        const uint8_t texel = texture_[index];
        if (!Transparent || texel != TRANSPARENCY_COLOR)
            *dest_ = shade(texel);
        ++dest_;
        if constexpr (Light != PenLight::Even)
            light_ += light_step_;
    }

private:
    static uintptr_t black() { return reinterpret_cast<uintptr_t>(gr_fade_table.data()); }

    static uintptr_t row_of(uintptr_t light) { return light & -uintptr_t(PALETTE_COLORS); }

    uint8_t shade(uint8_t texel) const {
        if constexpr (Light == PenLight::None)
            return texel;
        const uintptr_t light = Light == PenLight::Floored && intptr_t(light_ - black()) < 0 ? black() : light_;
        return reinterpret_cast<const uint8_t*>(Light == PenLight::Even ? light : row_of(light))[texel];
    }

    uint8_t* dest_;
    const uint8_t* texture_;
    // A level with 8 fraction bits is an offset into the fade table, whose rows are 256 bytes long and aligned. Kept
    // as an address, it spares the innermost loops a register and an addition.
    uintptr_t light_;
    intptr_t light_step_;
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
    else if ((first ^ last) < PALETTE_COLORS)
        fill_with_pen<PenLight::Even>(span, fill);
    else
        fill_with_pen<PenLight::Stepped>(span, fill);
}

constexpr int TEXTURE_SHIFT = 6;
static_assert(1 << TEXTURE_SHIFT == TEXTURE_SIZE);

// The index of a texel, from its column and from its row in 64ths.
constexpr uint32_t texel_index(int column, int fine_row) {
    return uint32_t((fine_row & (TEXTURE_PIXELS - TEXTURE_SIZE)) | (column & (TEXTURE_SIZE - 1)));
}
