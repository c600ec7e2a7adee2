// The "c" perspective fillers. A pixel shows the texel in column U / Z and row (64 V / Z) / 64, where U, V and Z are
// wrapping 32-bit values that step evenly along the span.
//
// The console has no divide instruction, and two divisions a pixel would cost it more than a whole frame. But the
// quotients change slowly, so each is carried along with its remainder, as in drawing a line, and corrected by one
// whenever the remainder leaves its range. That gives exactly the same texels.
#include "texmap/pen.h"

#include <bit>
#include <cstdlib>
#include <optional>

namespace {

constexpr int MAX_CARRIED_Z = 1 << 20;   // keeps every carried value within 32 bits
constexpr int MAX_TEXELS_PER_PIXEL = 16; // from here on dividing is cheaper
constexpr int MIN_CARRIED_PIXELS = 3;

// One of U, 64 V and Z.
struct Ramp {
    int32_t value, step;

    int64_t after(int pixels) const { return value + int64_t(step) * pixels; }
    void advance(int pixels) { value += step * pixels; }

    // How many of `count` pixels pass before the sign changes, at zero or by wrapping around.
    int pixels_of_same_sign(int count) const {
        if (after(count - 1) >> 31 == value >> 31)
            return count;
        const uint32_t room = uint32_t(step > 0 ? ~value : value) & INT32_MAX;
        return int(room / (step > 0 ? uint32_t(step) : -uint32_t(step))) + 1;
    }
};

// A quotient on its way along a span. It only ever moves one way, so a single test tells when it has to.
struct Carry {
    int quotient;
    int direction;  // 1 or -1
    int32_t slack;  // how far the remainder is from the end of its range that it is heading for
    int32_t change; // of the slack, per pixel
};

// Sets out to follow (numerator / z) >> Shift over `count` pixels, during which the numerator keeps its sign.
template <int Shift> [[gnu::always_inline]] inline std::optional<Carry> start_carry(Ramp numerator, Ramp z, int count) {
    // Division rounds a negative quotient up, which is rounding down after adding z - 1.
    const bool negative = numerator.value < 0;
    const int32_t dividend = negative ? numerator.value + z.value - 1 : numerator.value;
    const int64_t dividend_step = int64_t(numerator.step) + (negative ? z.step : 0);
    const Ramp divisor{z.value << Shift, z.step << Shift};

    const int quotient = dividend >= 0 ? int(uint32_t(dividend) / uint32_t(divisor.value))
                                       : ~int(uint32_t(~dividend) / uint32_t(divisor.value));
    const int64_t change = dividend_step - int64_t(quotient) * divisor.step;
    const int32_t last_divisor = divisor.value + divisor.step * (count - 1);
    if (std::abs(change) > MAX_TEXELS_PER_PIXEL * last_divisor)
        return std::nullopt;

    const Ramp remainder{dividend - quotient * divisor.value, int32_t(change)};
    if (remainder.after(count - 1) < 0)
        return Carry{quotient, -1, remainder.value, remainder.step};
    return Carry{quotient, 1, divisor.value - 1 - remainder.value, divisor.step - remainder.step};
}

// Kept out of line so that the loop has all the registers to itself.
template <class AnyPen> [[gnu::noinline]] void fill_carrying(AnyPen& shared_pen, Carry u, Carry v, Ramp z, int count) {
    // Column and row share a word: the column in the top bits, where it wraps by itself, and the row at the bottom,
    // with a bit above it to borrow from. Rotating the word makes them an index.
    constexpr int COLUMN_SHIFT = 32 - TEXTURE_SHIFT;
    constexpr uint32_t BORROW = 1 << (COLUMN_SHIFT - 1);
    uint32_t texel = uint32_t(u.quotient) << COLUMN_SHIFT | BORROW | (v.quotient & (TEXTURE_SIZE - 1));

    AnyPen pen = shared_pen;
    for (const uint8_t* const end = pen.position() + count;;) {
        pen.put(std::rotl(texel, TEXTURE_SHIFT) & (TEXTURE_PIXELS - 1));
        if (pen.position() == end)
            break;
        z.advance(1);
        for (u.slack += u.change; u.slack < 0; u.slack += z.value) {
            u.change += z.step;
            texel += uint32_t(u.direction) << COLUMN_SHIFT;
        }
        for (v.slack += v.change; v.slack < 0; v.slack += z.value << TEXTURE_SHIFT) {
            v.change += z.step << TEXTURE_SHIFT;
            texel += uint32_t(v.direction);
        }
    }
    shared_pen = pen;
}

// A degenerate polygon can bring z to 0 or below. Any texel will do then, but the division must not trap.
int32_t divide(int32_t value, int32_t z) { return z == 0 || z == -1 ? -value : value / z; }

template <class AnyPen> void fill_dividing(AnyPen& pen, Ramp u, Ramp v, Ramp z, int count) {
    for (; count > 0; --count, u.advance(1), v.advance(1), z.advance(1))
        pen.put(texel_index(divide(u.value, z.value), divide(v.value, z.value)));
}

bool can_carry_by(int64_t z) { return z > 0 && z < MAX_CARRIED_Z; }

template <class AnyPen> void fill_piece(AnyPen& pen, Ramp u, Ramp v, Ramp z, int count) {
    if (count >= MIN_CARRIED_PIXELS && can_carry_by(z.value) && can_carry_by(z.after(count - 1))) {
        const auto column = start_carry<0>(u, z, count);
        const auto row = start_carry<TEXTURE_SHIFT>(v, z, count);
        if (column && row)
            return fill_carrying(pen, *column, *row, z, count);
    }
    fill_dividing(pen, u, v, z, count);
}

constexpr auto fill_exact = [](auto pen, const tmap_span& span) {
    Ramp u{span.fx_u, span.fx_du_dx}, z{span.fx_z, span.fx_dz_dx};
    Ramp v{span.fx_v << TEXTURE_SHIFT, span.fx_dv_dx << TEXTURE_SHIFT};
    for (int left = span.count; left > 0;) {
        const int count = v.pixels_of_same_sign(u.pixels_of_same_sign(left));
        fill_piece(pen, u, v, z, count);
        u.advance(count);
        v.advance(count);
        z.advance(count);
        left -= count;
    }
};

} // namespace

void c_tmap_scanline_per(const tmap_span& span) { fill_lit(span, fill_exact); }

void c_tmap_scanline_per_nolight(const tmap_span& span) { fill_unlit(span, fill_exact); }
