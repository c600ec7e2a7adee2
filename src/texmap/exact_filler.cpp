// The "c" perspective fillers. A pixel shows the texel in column U / Z and row (64 V / Z) / 64, where U, V and Z are
// wrapping 32-bit values that step evenly along the span.
//
// The console has no divide instruction, and two divisions a pixel would cost it more than a whole frame. But the
// quotients change slowly, so each is carried along with its remainder, as in drawing a line, and corrected by one
// whenever the remainder leaves its range. That gives exactly the same texels.
#include "texmap/pen.h"

#include <bit>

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

// Column and row share a word: the column in the top bits, where it wraps by itself, and the row at the bottom, with
// a bit above it to borrow from. Rotating the word makes them an index.
constexpr uint32_t ONE_COLUMN = 1 << (32 - TEXTURE_SHIFT), ONE_ROW = 1, ROW_BORROW = ONE_COLUMN / 2;

// A quotient on its way along a span. It only ever moves one way, so a single test tells when it has to.
struct Carry {
    int32_t slack;   // how far the remainder is from the end of its range that it is heading for
    int32_t change;  // of the slack, per pixel
    uint32_t stride; // what one step of the quotient adds to the texel's word
    uint32_t first;  // the quotient's part of the first texel's word

    // Moves on by a pixel, to where the divisor is z << Shift.
    template <int Shift> [[gnu::always_inline]] void advance(Ramp z, uint32_t& texel) {
        const auto step = [&] {
            slack += z.value << Shift;
            change += z.step << Shift;
            texel += stride;
        };
        slack += change;
        if (slack >= 0)
            return;
        step();
        while (slack < 0)
            [[unlikely]] step();
    }
};

// Sets out to follow (numerator / z) >> Shift over `count` pixels, during which the numerator keeps its sign.
// False if it moves too fast for that to pay.
template <int Shift>
[[gnu::always_inline]] inline bool start_carry(Carry& carry, uint32_t unit, Ramp numerator, Ramp z, int count) {
    const Ramp divisor{z.value << Shift, z.step << Shift};
    int32_t dividend = numerator.value;
    int64_t change = numerator.step;
    if (dividend < 0) { // division rounds a negative quotient up, which is rounding down after adding z - 1
        dividend += z.value - 1;
        change += z.step;
    }
    const int32_t sign = dividend >> 31;
    const int32_t quotient = int32_t(uint32_t(dividend ^ sign) / uint32_t(divisor.value)) ^ sign;
    change -= int64_t(quotient) * divisor.step;

    const int32_t limit = MAX_TEXELS_PER_PIXEL * (divisor.value + divisor.step * (count - 1));
    if (uint64_t(change + limit) > 2 * uint32_t(limit))
        return false;

    const Ramp remainder{dividend - quotient * divisor.value, int32_t(change)};
    const uint32_t first = (quotient & (TEXTURE_SIZE - 1)) * unit;
    if (remainder.after(count - 1) < 0)
        carry = {remainder.value, remainder.step, -unit, first};
    else
        carry = {divisor.value - 1 - remainder.value, divisor.step - remainder.step, unit, first};
    return true;
}

// Kept out of line so that the loop has all the registers to itself.
template <class AnyPen>
[[gnu::noinline]] void fill_carrying(const AnyPen& start, const Carry (&carries)[2], const Ramp& first_z, int count) {
    AnyPen pen = start;
    Carry column = carries[0], row = carries[1];
    Ramp z = first_z;
    uint32_t texel = column.first | ROW_BORROW | row.first;
    for (const uint8_t* const end = pen.position() + count;;) {
        pen.put(std::rotl(texel, TEXTURE_SHIFT) & (TEXTURE_PIXELS - 1));
        if (pen.position() == end)
            break;
        z.advance(1);
        column.advance<0>(z, texel);
        row.advance<TEXTURE_SHIFT>(z, texel);
    }
}

// A degenerate polygon can bring z to 0 or below. Any texel will do then, but the division must not trap.
int32_t divide(int32_t value, int32_t z) { return z == 0 || z == -1 ? -value : value / z; }

template <class AnyPen> void fill_dividing(AnyPen pen, Ramp u, Ramp v, Ramp z, int count) {
    for (; count > 0; --count, u.advance(1), v.advance(1), z.advance(1))
        pen.put(texel_index(divide(u.value, z.value), divide(v.value, z.value)));
}

bool can_carry_by(int64_t z) { return z > 0 && z < MAX_CARRIED_Z; }

template <class AnyPen> void fill_piece(const AnyPen& pen, Ramp u, Ramp v, Ramp z, int count) {
    Carry carries[2];
    if (count >= MIN_CARRIED_PIXELS && can_carry_by(z.value) && can_carry_by(z.after(count - 1)) &&
        start_carry<0>(carries[0], ONE_COLUMN, u, z, count) &&
        start_carry<TEXTURE_SHIFT>(carries[1], ONE_ROW, v, z, count))
        fill_carrying(pen, carries, z, count);
    else
        fill_dividing(pen, u, v, z, count);
}

constexpr auto fill_exact = [](auto pen, const tmap_span& span) {
    Ramp u{span.fx_u, span.fx_du_dx}, z{span.fx_z, span.fx_dz_dx};
    Ramp v{span.fx_v << TEXTURE_SHIFT, span.fx_dv_dx << TEXTURE_SHIFT};
    for (int left = span.count;;) {
        const int count = v.pixels_of_same_sign(u.pixels_of_same_sign(left));
        fill_piece(pen, u, v, z, count);
        left -= count;
        if (left == 0)
            return;
        pen.skip(count);
        u.advance(count);
        v.advance(count);
        z.advance(count);
    }
};

} // namespace

void c_tmap_scanline_per(const tmap_span& span) { fill_lit(span, fill_exact); }

void c_tmap_scanline_per_nolight(const tmap_span& span) { fill_unlit(span, fill_exact); }
