// The "c" perspective fillers. A pixel shows the texel in column U / Z and row (64 V / Z) / 64, where U, V and Z are
// wrapping 32-bit values that step evenly along the span.
//
// The console has no divide instruction, and two divisions a pixel would cost it more than a whole frame. But the
// quotients change slowly, so each is carried along with its remainder, as in drawing a line, and corrected by one
// whenever the remainder leaves its range. That gives exactly the same texels. A machine that can divide in floating
// point, eight pixels at a time, does that instead.
#include "texmap/exact_filler.h"

#include "core/divider.h"
#include "core/processor.h"
#include "texmap/pen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <type_traits>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {

// Together these keep every carried value within 32 bits. Only a wall that all but touches the eye has a Z above
// CLOSE_Z, and then one texel covers many pixels.
constexpr int MIN_Z = 2, CLOSE_Z = 1 << 20, MAX_Z = 1 << 24;
constexpr int MAX_TEXELS_PER_PIXEL = 16; // from here on dividing is cheaper
#ifdef __SSE2__
constexpr bool DIVIDES_EIGHT_AT_ONCE = true;
#else
constexpr bool DIVIDES_EIGHT_AT_ONCE = false;
#endif
// A shorter span does not repay the setting out. A machine that divides eight pixels at once only carries when a test
// chooses that, and then carries every span that the console would.
constexpr int MIN_CARRIED_PIXELS = HAS_DIVIDE_INSTRUCTION && !DIVIDES_EIGHT_AT_ONCE ? 18 : 2;

#ifdef __arm__
constexpr bool SHIFTS_ARE_FREE = true; // as a part of any addition or address
#else
constexpr bool SHIFTS_ARE_FREE = false;
#endif

// One of U, 64 V and Z.
struct Ramp {
    int32_t value, step;

    int64_t after(int pixels) const { return value + int64_t(step) * pixels; }
    void advance() { value += step; }
    Ramp operator<<(int shift) const { return {value << shift, step << shift}; }

    // Whether the sign stays as it is, neither passing zero nor wrapping around.
    bool keeps_sign_for(int pixels) const { return uint64_t(after(pixels) ^ value) <= INT32_MAX; }

    // How many of `count` pixels pass before the sign changes.
    int pixels_of_same_sign(int count) const {
        if (keeps_sign_for(count - 1))
            return count;
        const uint32_t room = uint32_t(step > 0 ? ~value : value) & INT32_MAX, magnitude = fix_magnitude(step);
        // The quotient is below the count, where the floor divider is quicker than the library's. It takes divisors
        // from 2 to 2^30.
        if (magnitude - 2 < (1u << 30) - 2)
            return FloorDivider(int32_t(magnitude)).divide(int32_t(room)).quotient + 1;
        return int(room / magnitude) + 1;
    }
};

// Column and row share a word. Rotated to have the column in its top bits, it wraps around the texture by itself. It is
// kept like that where rotating it back for each pixel is free.
class Texel {
public:
    Texel(int column, int row) : word_(std::rotl(uint32_t(column) * ONE_COLUMN | (row & LAST), ROW_SHIFT)) {}

    size_t index() const { return SHIFTS_ARE_FREE ? std::rotl(uint32_t(word_), TEXTURE_SHIFT) : word_; }
    void step_column(int direction) {
        word_ = std::rotl(std::rotr(uint32_t(word_), ROW_SHIFT) + uint32_t(direction) * ONE_COLUMN, ROW_SHIFT);
    }
    void step_row(int direction) {
        word_ = (word_ + ((direction & LAST) << ROW_SHIFT)) & ~(size_t{TEXTURE_SIZE} << ROW_SHIFT);
    }

private:
    static constexpr int ROW_SHIFT = SHIFTS_ARE_FREE ? 0 : TEXTURE_SHIFT;
    static constexpr uint32_t ONE_COLUMN = 1 << (32 - TEXTURE_SHIFT), LAST = TEXTURE_SIZE - 1;
    size_t word_;
};

// A quotient on its way along a span. It only ever moves one way, so a single test tells when it has to.
struct Carry {
    int32_t slack;  // how far the remainder is from the end of its range that it is heading for
    int32_t change; // of the slack, per pixel

    Carry operator<<(int shift) const { return {slack << shift, change << shift}; }

    // Moves on by a pixel, to where the divisor is as given.
    template <class Step> [[gnu::always_inline]] void advance(Ramp divisor, Step step) {
        slack += change;
        while (slack < 0) {
            step();
            change += divisor.step;
            slack += divisor.value;
        }
    }

    // The same for a quotient known to move by `Moves` or more at every pixel. Then `change` is kept as it will be
    // after those moves, at the next pixel's divisor and less two of its steps a move, which spares the pixel a test
    // and two additions a move. The moves are taken in one step.
    template <int Moves, class Step> [[gnu::always_inline]] void advance_moving(Ramp divisor, Step step) {
        change += divisor.step * 2 * Moves;
        step(Moves);
        slack += change;
        while (slack < 0) {
            step(1);
            change += divisor.step;
            slack += divisor.value;
        }
    }

    // From keeping `change` as advance does to keeping it as advance_moving does, for the first pixel's divisor.
    void start_moving(Ramp divisor, int moves) { change += (divisor.value - divisor.step) * moves; }

    // How many times the quotient surely moves at every one of `steps` more pixels, up to twice. From pixel x to x + 1
    // the unrounded quotient moves by K / (d(x) d(x + 1)), d being the divisor: least where d is greatest, at one end.
    // K stays the same along the span: (slack + 1) dd - change d when rising, slack dd - change d when not. As the
    // slack lies between 0 and d, K is at least -change d where d grows, and at least (-change - |dd|) d where it
    // shrinks. So where d shrinks, a slack that falls by d a pixel or more settles it for one move, and by 2 d + dd
    // for two; most spans fail the first at once. Where d grows, the products are at most the last pair's.
    int least_moves(Ramp divisor, int steps) const {
        if (change > -divisor.value)
            return 0;
        if (divisor.step <= 0) // d is below 2^30, so this stays within a word
            return change > -(divisor.value * 2 + divisor.step) ? 1 : 2;
        const int32_t last = divisor.value + divisor.step * steps;
        const int64_t k = -int64_t(change) * divisor.value, greatest = int64_t(last) * (last - divisor.step);
        return k < greatest ? 0 : k < 2 * greatest ? 1 : 2;
    }
};

struct Ramps {
    Ramp u, v, z;

    explicit Ramps(const tmap_span& span)
        : u{span.fx_u, span.fx_du_dx}, v{span.fx_v << TEXTURE_SHIFT, span.fx_dv_dx << TEXTURE_SHIFT}, z{span.fx_z,
                                                                                                        span.fx_dz_dx} {
    }
};

struct CarryStart {
    Carry carry;
    int32_t quotient;
    bool rising;
};

// Sets out to follow (numerator / z) >> Shift for `steps` more pixels, during which the numerator keeps its sign.
// False if the remainder starts to move by more than `limit` << Shift a pixel.
template <int Shift>
[[gnu::always_inline]] inline bool start_carry(CarryStart& start, Ramp numerator, Ramp z, const FloorDivider& by_z,
                                               int steps, int32_t limit) {
    // Division rounds a negative quotient up, which is rounding down after adding z - 1.
    const int32_t negative = numerator.value >> 31;
    const Division first = by_z.divide<Shift>(numerator.value + ((z.value - 1) & negative));
    const int64_t change = numerator.step + int64_t(-(first.quotient << Shift) - negative) * z.step;
    const Ramp remainder{first.remainder, int32_t(change)};
    const uint32_t scaled_limit = uint32_t(limit) << Shift;
    if (remainder.step != change || remainder.step + scaled_limit > 2 * scaled_limit)
        return false;

    const Ramp divisor = z << Shift;
    if (remainder.after(steps) < 0)
        start = {{remainder.value, remainder.step}, first.quotient, false};
    else
        start = {{divisor.value - 1 - remainder.value, divisor.step - remainder.step}, first.quotient, true};
    return true;
}

// The row's divisor is 64 Z. With the column's carry scaled to match, one divisor serves both.
struct Walk {
    Carry column, row;
    Texel texel;
};

// One loop for each pair of directions, and out of line: like that it just fits the console's registers. A column that
// moves at every pixel, as on a wall seen far off or edge on, has loops of its own, two instructions a pixel shorter,
// which take one or two of its moves in one step.
template <class AnyPen, int ColumnDirection, int RowDirection, int ColumnMoves>
[[gnu::always_inline]] inline void fill_carrying_as(const tmap_span& span, const Walk& start, Ramp divisor) {
    AnyPen pen(span);
    Walk walk = start;
    if constexpr (ColumnMoves > 0)
        walk.column.start_moving(divisor, ColumnMoves);
    const auto next_pixel = [&]() __attribute__((always_inline)) {
        divisor.advance();
        const auto step_column = [&](int moves) { walk.texel.step_column(ColumnDirection * moves); };
        if constexpr (ColumnMoves > 0)
            walk.column.advance_moving<ColumnMoves>(divisor, step_column);
        else
            walk.column.advance(divisor, [&] { step_column(1); });
        walk.row.advance(divisor, [&] { walk.texel.step_row(RowDirection); });
        pen.put(walk.texel.index());
    };

    const uint8_t* const end = pen.position() + span.count;
    pen.put(walk.texel.index());
    // The pixels that do not make a whole eight go first, by a jump into the loop.
    switch ((span.count - 1) & 7) {
    case 0:
        while (pen.position() != end) {
            next_pixel();
            [[fallthrough]];
        case 7: next_pixel(); [[fallthrough]];
        case 6: next_pixel(); [[fallthrough]];
        case 5: next_pixel(); [[fallthrough]];
        case 4: next_pixel(); [[fallthrough]];
        case 3: next_pixel(); [[fallthrough]];
        case 2: next_pixel(); [[fallthrough]];
        case 1: next_pixel();
        }
    }
}

template <class AnyPen, int ColumnDirection, int RowDirection>
[[gnu::noinline]] void fill_carrying(const tmap_span& span, const Walk& start) {
    const Ramp divisor = Ramps(span).z << TEXTURE_SHIFT;
    switch (start.column.least_moves(divisor, span.count - 1)) {
    case 0: return fill_carrying_as<AnyPen, ColumnDirection, RowDirection, 0>(span, start, divisor);
    case 1: return fill_carrying_as<AnyPen, ColumnDirection, RowDirection, 1>(span, start, divisor);
    default: return fill_carrying_as<AnyPen, ColumnDirection, RowDirection, 2>(span, start, divisor);
    }
}

template <bool Lit, class Fill> [[gnu::always_inline]] inline void fill_shaded(const tmap_span& span, Fill fill) {
    Lit ? fill_lit(span, fill) : fill_unlit(span, fill);
}

bool can_carry_by(int32_t z) { return z >= MIN_Z && z < MAX_Z; }

// U and V must keep their signs. False, with nothing drawn, where carrying cannot be done or does not pay.
template <bool Lit> bool try_carrying(const tmap_span& span) {
    const auto [u, v, z] = Ramps(span);
    const int steps = span.count - 1;
    const auto last_z = int32_t(z.after(steps));
    if (last_z != z.after(steps) || !can_carry_by(z.value) || !can_carry_by(last_z))
        return false;

    const int32_t limit = (z.value | last_z) < CLOSE_Z ? last_z * MAX_TEXELS_PER_PIXEL : last_z >> 2;
    const FloorDivider by_z(z.value);
    CarryStart column, row;
    if (!start_carry<0>(column, u, z, by_z, steps, limit) || !start_carry<TEXTURE_SHIFT>(row, v, z, by_z, steps, limit))
        return false;

    const Walk walk{column.carry << TEXTURE_SHIFT, row.carry, {column.quotient, row.quotient}};
    fill_shaded<Lit>(span, [&]<class AnyPen>(AnyPen, const tmap_span&) {
        static constexpr std::array FILLS{fill_carrying<AnyPen, -1, -1>, fill_carrying<AnyPen, -1, 1>,
                                          fill_carrying<AnyPen, 1, -1>, fill_carrying<AnyPen, 1, 1>};
        FILLS[column.rising * 2 + row.rising](span, walk);
    });
    return true;
}

// A degenerate polygon can bring z to 0 or below. Any texel will do then, but the division must not trap.
int32_t divide(int32_t value, int32_t z) { return z == 0 || z == -1 ? -value : value / z; }

bool is_positive_all_the_way(Ramp ramp, int pixels) {
    return ramp.value > 0 && uint64_t(ramp.after(pixels) - 1) < INT32_MAX;
}

#ifdef __SSE2__
// Setting out eight pixels costs as many instructions as dividing a shorter span a pixel at a time.
constexpr int MIN_DIVIDED_BY_EIGHT = 8;

// One of U, 64 V and Z at four pixels. A double holds it exactly, as long as it does not wrap around.
struct FourPixels {
    __m128d low, high; // the first two pixels and the other two
    __m128d step;

    FourPixels(Ramp ramp, int first) : step(_mm_set1_pd(4.0 * ramp.step)) {
        const double start = ramp.value + double(ramp.step) * first;
        low = _mm_setr_pd(start, start + ramp.step);
        high = _mm_add_pd(low, _mm_set1_pd(2.0 * ramp.step));
    }

    void advance() {
        low = _mm_add_pd(low, step);
        high = _mm_add_pd(high, step);
    }
};

// Rounds towards zero. The quotient of two 32-bit numbers never comes so close to a whole number that rounding it to
// a double reaches that.
__m128i divide_four(const FourPixels& numerators, const FourPixels& divisors) {
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_div_pd(numerators.low, divisors.low)),
                              _mm_cvttpd_epi32(_mm_div_pd(numerators.high, divisors.high)));
}

// Z must stay positive, and U and V must not wrap around. The first eight pixels begin before the span, so that the
// others come in whole eights. Outside the span a lane may divide by anything, which does not trap.
template <class AnyPen> [[gnu::always_inline]] inline void fill_eight_at_a_time(AnyPen& pen, const tmap_span& span) {
    const int before = -span.count & 7;
    const Ramps ramps(span);
    FourPixels u(ramps.u, -before), v(ramps.v, -before), z(ramps.z, -before);
    const __m128i columns = _mm_set1_epi32(TEXTURE_SIZE - 1), rows = _mm_set1_epi32(TEXTURE_PIXELS - TEXTURE_SIZE);
    const auto next_four = [&] {
        const __m128i column = _mm_and_si128(divide_four(u, z), columns), row = _mm_and_si128(divide_four(v, z), rows);
        u.advance();
        v.advance();
        z.advance();
        return _mm_or_si128(column, row);
    };
    const auto next_eight = [&] {
        const __m128i first = next_four();
        return _mm_packs_epi32(first, next_four()); // the indices fit in 16 bits
    };

    alignas(16) std::array<uint16_t, 8> first;
    _mm_store_si128(reinterpret_cast<__m128i*>(first.data()), next_eight());
    for (int pixel = before; pixel < 8; ++pixel)
        pen.put(first[pixel]);
    for (const uint8_t* const end = span.dest + span.count; pen.position() != end;) {
        const __m128i eight = next_eight();
        pen.put(_mm_extract_epi16(eight, 0));
        pen.put(_mm_extract_epi16(eight, 1));
        pen.put(_mm_extract_epi16(eight, 2));
        pen.put(_mm_extract_epi16(eight, 3));
        pen.put(_mm_extract_epi16(eight, 4));
        pen.put(_mm_extract_epi16(eight, 5));
        pen.put(_mm_extract_epi16(eight, 6));
        pen.put(_mm_extract_epi16(eight, 7));
    }
}

// With AVX2 the texels and their shades are looked up eight at a time too, and the pixels stored eight at a time.
// A gather reads a word for each byte. A texel's is the word that ends with it, so that a shift leaves the texel alone
// in its lane. Those words reach three bytes before the texture, which stay on the page where it begins unless it
// begins within three bytes of a page's start: such a texture is divided eight pixels at a time instead.
#define WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

const bool CAN_GATHER = has_avx2();

// Keeps a constant in a register through a loop, where the compiler would build it again in every turn.
template <class T> WIDE T in_register(T value) {
    if constexpr (std::is_pointer_v<T>)
        asm("" : "+r"(value));
    else
        asm("" : "+x"(value));
    return value;
}

// One of U, 64 V and Z at eight pixels.
struct EightPixels {
    __m256d low, high; // the first four pixels and the other four
    __m256d step;

    WIDE explicit EightPixels(Ramp ramp) {
        const __m256d start = _mm256_set1_pd(ramp.value), by_pixel = _mm256_set1_pd(ramp.step);
        low = _mm256_add_pd(start, _mm256_mul_pd(by_pixel, _mm256_setr_pd(0, 1, 2, 3)));
        high = _mm256_add_pd(start, _mm256_mul_pd(by_pixel, _mm256_setr_pd(4, 5, 6, 7)));
        // Left to the compiler, the step is a scalar on the stack that go_back multiplies and spreads again.
        step = in_register(_mm256_mul_pd(by_pixel, _mm256_set1_pd(8)));
    }

    WIDE void advance() {
        low = _mm256_add_pd(low, step);
        high = _mm256_add_pd(high, step);
    }

    // By a fraction of eight pixels. Exact, since both factors are.
    WIDE void go_back(__m256d eighths) {
        const __m256d back = _mm256_mul_pd(step, eighths);
        low = _mm256_sub_pd(low, back);
        high = _mm256_sub_pd(high, back);
    }
};

// Rounds towards zero, as divide_four does.
WIDE __m256i divide_eight(const EightPixels& numerators, const EightPixels& divisors) {
    return _mm256_set_m128i(_mm256_cvttpd_epi32(_mm256_div_pd(numerators.high, divisors.high)),
                            _mm256_cvttpd_epi32(_mm256_div_pd(numerators.low, divisors.low)));
}

struct GatherConstants {
    __m256i columns, rows, fraction, transparent;

    WIDE GatherConstants()
        : columns(in_register(_mm256_set1_epi32(TEXTURE_SIZE - 1))),
          rows(in_register(_mm256_set1_epi32(TEXTURE_PIXELS - TEXTURE_SIZE))),
          fraction(in_register(_mm256_set1_epi32(PALETTE_COLORS - 1))),
          transparent(in_register(_mm256_set1_epi32(TRANSPARENCY_COLOR))) {}
};

constexpr uintptr_t SMALLEST_PAGE = 4096;
constexpr int BYTES_BEFORE_A_TEXEL = sizeof(int) - 1;

bool can_gather_from(const uint8_t* texture) {
    return reinterpret_cast<uintptr_t>(texture) % SMALLEST_PAGE >= BYTES_BEFORE_A_TEXEL;
}

// The bottom byte of each lane, in order.
WIDE __m128i bottom_bytes(__m256i lanes) {
    const __m256i first_bytes =
        _mm256_shuffle_epi8(lanes, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, //
                                                    0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    return _mm_unpacklo_epi32(_mm256_castsi256_si128(first_bytes), _mm256_extracti128_si256(first_bytes, 1));
}

// Eight pixels of a span from one of them on. The light follows the pens' rule: a level with 8 fraction bits,
// stepped by pixel, and the row of the fade table below it, or black below black. A span that stays in one row
// (PenLight::Even) looks its shades up in that row.
template <PenLight Light, bool Transparent> class Gatherer {
public:
    WIDE explicit Gatherer(const tmap_span& span)
        : u_(Ramps(span).u), v_(Ramps(span).v), z_(Ramps(span).z), light_step_(span.fx_dl_dx >> 8),
          texture_(reinterpret_cast<const int*>(reinterpret_cast<uintptr_t>(span.pixptr) - BYTES_BEFORE_A_TEXEL)) {
        if constexpr (Light == PenLight::Even)
            shades_ = reinterpret_cast<const int*>(gr_fade_table.data() + ((span.fx_l >> 8) & -PALETTE_COLORS));
        if constexpr (STEPPED) {
            shades_ = in_register(reinterpret_cast<const int*>(gr_fade_table.data()));
            light_ = _mm256_add_epi32(
                _mm256_set1_epi32(span.fx_l >> 8),
                _mm256_mullo_epi32(_mm256_set1_epi32(light_step_), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
            light_block_step_ = _mm256_set1_epi32(light_step_ * 8);
        }
    }

    // Makes the next eight pixels begin this many pixels earlier.
    WIDE void go_back(int pixels) {
        const __m256d eighths = _mm256_set1_pd(pixels / 8.0);
        u_.go_back(eighths);
        v_.go_back(eighths);
        z_.go_back(eighths);
        if constexpr (STEPPED)
            light_ = _mm256_sub_epi32(light_, _mm256_set1_epi32(light_step_ * pixels));
    }

    // Draws the next eight pixels from dest on.
    WIDE void draw(uint8_t* dest, const GatherConstants& k) {
        const __m256i indices = _mm256_or_si256(_mm256_and_si256(divide_eight(u_, z_), k.columns),
                                                _mm256_and_si256(divide_eight(v_, z_), k.rows));
        const __m256i texels =
            _mm256_srli_epi32(_mm256_i32gather_epi32(texture_, indices, 1), 8 * BYTES_BEFORE_A_TEXEL);
        __m256i shades = texels;
        if constexpr (Light == PenLight::Even)
            shades = _mm256_i32gather_epi32(shades_, texels, 1);
        if constexpr (STEPPED) {
            const __m256i level =
                Light == PenLight::Floored ? _mm256_max_epi32(light_, _mm256_setzero_si256()) : light_;
            shades =
                _mm256_i32gather_epi32(shades_, _mm256_add_epi32(_mm256_andnot_si256(k.fraction, level), texels), 1);
            light_ = _mm256_add_epi32(light_, light_block_step_);
        }
        __m128i pixels = bottom_bytes(shades);
        if constexpr (Transparent) {
            const __m128i holes = bottom_bytes(_mm256_cmpeq_epi32(texels, k.transparent));
            pixels = _mm_blendv_epi8(pixels, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dest)), holes);
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), pixels);
        u_.advance();
        v_.advance();
        z_.advance();
    }

private:
    // A shade's word reaches three bytes past it, at most into the row above full light, which the table has.
    static_assert(GR_FADE_LEVELS > 32);
    static constexpr bool STEPPED = Light == PenLight::Stepped || Light == PenLight::Floored;

    EightPixels u_, v_, z_;
    int light_step_;
    const int* texture_; // three bytes before the first texel
    const int* shades_;  // the fade table, or the row of an even span
    __m256i light_, light_block_step_;
};

// Z must stay positive, and U and V must not wrap around; at least eight pixels. After the first eight the others
// come in whole eights, the first of which may draw some of those pixels again.
template <PenLight Light, bool Transparent> WIDE void gather_eights(const tmap_span& span) {
    const GatherConstants k;
    Gatherer<Light, Transparent> eights(span);
    eights.draw(span.dest, k);
    const int overlap = -span.count & 7;
    if (overlap != 0)
        eights.go_back(overlap);
    for (uint8_t *dest = span.dest + 8 - overlap, *const end = span.dest + span.count; dest != end; dest += 8)
        eights.draw(dest, k);
}

// Chooses the light as fill_lit chooses a pen, but here rather than in the caller, which would have to keep more
// registers for it.
template <bool Lit, bool Transparent> [[gnu::target("avx2")]] void fill_gathering(const tmap_span& span) {
    if constexpr (!Lit)
        return gather_eights<PenLight::None, Transparent>(span);
    const int first = span.fx_l >> 8, last = first + (span.fx_dl_dx >> 8) * (span.count - 1);
    if (first < 0 || last < 0)
        gather_eights<PenLight::Floored, Transparent>(span);
    else if ((first ^ last) < PALETTE_COLORS)
        gather_eights<PenLight::Even, Transparent>(span);
    else
        gather_eights<PenLight::Stepped, Transparent>(span);
}
#undef WIDE

bool stays_within_a_word(Ramp ramp, int pixels) { return ramp.after(pixels) == int32_t(ramp.after(pixels)); }

// Most spans. The others are divided a pixel at a time.
template <bool Lit> bool try_gathering(const tmap_span& span) {
    if (!exact_filler::can_gather(span) || !can_gather_from(span.pixptr))
        return false;
    span.transparent ? fill_gathering<Lit, true>(span) : fill_gathering<Lit, false>(span);
    return true;
}
#endif

template <bool Lit> [[gnu::flatten, gnu::noinline]] void fill_dividing(const tmap_span& span) {
    fill_shaded<Lit>(span, [](auto pen, const tmap_span& span) {
        const auto fill = [&](auto quotient) {
            auto [u, v, z] = Ramps(span);
            for (const uint8_t* const end = span.dest + span.count; pen.position() != end;) {
                pen.put(texel_index(quotient(u.value, z.value), quotient(v.value, z.value)));
                u.advance();
                v.advance();
                z.advance();
            }
        };
        const Ramp z = Ramps(span).z;
        if (is_positive_all_the_way(z, span.count - 1)) {
#ifdef __SSE2__
            const Ramps ramps(span);
            if (span.count >= MIN_DIVIDED_BY_EIGHT && stays_within_a_word(ramps.u, span.count - 1) &&
                stays_within_a_word(ramps.v, span.count - 1))
                return fill_eight_at_a_time(pen, span);
#endif
            fill(std::divides<int32_t>());
        } else
            fill(divide);
    });
}

// The quotient that division rounding towards zero gives, by the divider that carrying starts with.
template <int Shift> int32_t truncated_quotient(const FloorDivider& by_z, int32_t numerator, int32_t z) {
    return by_z.divide<Shift>(numerator + ((z - 1) & (numerator >> 31))).quotient;
}

// Too short to carry. The library's two divisions would cost one pixel several times as much as this.
template <bool Lit> [[gnu::flatten, gnu::noinline]] void fill_short(const tmap_span& span) {
    if (span.count != 1 || !can_carry_by(span.fx_z))
        return fill_dividing<Lit>(span);
    const auto [u, v, z] = Ramps(span);
    const FloorDivider by_z(z.value);
    const uint32_t index = texel_index(truncated_quotient<0>(by_z, u.value, z.value),
                                       truncated_quotient<TEXTURE_SHIFT>(by_z, v.value, z.value) << TEXTURE_SHIFT);
    fill_shaded<Lit>(span, [&](auto pen, const tmap_span&) { pen.put(index); });
}

template <bool Lit> [[gnu::flatten]] inline void fill_piece(const tmap_span& span) {
    if (span.count < MIN_CARRIED_PIXELS)
        fill_short<Lit>(span);
    else if (!try_carrying<Lit>(span))
        fill_dividing<Lit>(span);
}

// Cuts the span wherever U or V changes its sign.
template <bool Lit> [[gnu::flatten, gnu::noinline]] void fill_in_pieces(const tmap_span& span) {
    tmap_span piece = span;
    for (int left = span.count;; skip_pixels(piece, piece.count)) {
        const Ramps ramps(piece);
        piece.count = ramps.v.pixels_of_same_sign(ramps.u.pixels_of_same_sign(left));
        fill_piece<Lit>(piece);
        if ((left -= piece.count) == 0)
            return;
    }
}

using exact_filler::Way;

#ifdef __SSE2__
constexpr std::array WAYS{Way::GATHERING, Way::DIVIDING_BY_EIGHT, Way::CARRYING};
const std::span<const Way> AVAILABLE_WAYS = std::span(WAYS).subspan(CAN_GATHER ? 0 : 1);
#else
constexpr std::array WAYS{Way::CARRYING};
const std::span<const Way> AVAILABLE_WAYS = WAYS;
#endif
Way Chosen_way = AVAILABLE_WAYS.front();

template <bool Lit> [[gnu::flatten]] void fill_exact(const tmap_span& span) {
#ifdef __SSE2__
    switch (Chosen_way) {
    case Way::GATHERING:
        if (try_gathering<Lit>(span))
            return;
        [[fallthrough]];
    case Way::DIVIDING_BY_EIGHT: return fill_dividing<Lit>(span);
    case Way::CARRYING: break;
    }
#endif
    if (span.count < MIN_CARRIED_PIXELS)
        return fill_short<Lit>(span);
    const Ramps ramps(span);
    if (ramps.u.keeps_sign_for(span.count - 1) && ramps.v.keeps_sign_for(span.count - 1))
        fill_piece<Lit>(span);
    else
        fill_in_pieces<Lit>(span);
}

} // namespace

std::span<const Way> exact_filler::available_ways() { return AVAILABLE_WAYS; }

Way exact_filler::chosen_way() { return Chosen_way; }

bool exact_filler::choose_way(Way way) {
    if (std::ranges::find(AVAILABLE_WAYS, way) == AVAILABLE_WAYS.end())
        return false;
    Chosen_way = way;
    return true;
}

#ifdef __SSE2__
tmap_filler exact_filler::gathering_filler(bool lit, bool transparent, const uint8_t* texture) {
    if (Chosen_way != Way::GATHERING || !can_gather_from(texture))
        return nullptr;
    static constexpr std::array<std::array<tmap_filler, 2>, 2> FILLS{
        {{fill_gathering<false, false>, fill_gathering<false, true>},
         {fill_gathering<true, false>, fill_gathering<true, true>}}};
    return FILLS[lit][transparent];
}
#endif

void c_tmap_scanline_per(const tmap_span& span) { fill_exact<true>(span); }

void c_tmap_scanline_per_nolight(const tmap_span& span) { fill_exact<false>(span); }
