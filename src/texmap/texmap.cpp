#include "texmap/texmap.h"

#include "core/divider.h"
#include "core/processor.h"
#include "graphics2d/draw.h"
#include "graphics2d/texture_cache.h"
#include "texmap/edge_walk.h"
#include "texmap/exact_filler.h"
#include "texmap/fillers.h"
#include "texmap/linear_fill.h"

#ifdef __SSE2__
#include <immintrin.h>
#endif

int Interpolation_method = INTERPOLATE_BY_DEPTH;
int Current_seg_depth = 0;
int Max_perspective_depth = 0;
int Max_linear_depth = 0;
bool Lighting_on = true;
int Window_clip_left, Window_clip_top, Window_clip_right, Window_clip_bot;

namespace {

constexpr int LIGHT_LEVELS = 32; // rows of the fade table from black to full light
constexpr fix MAX_PERSPECTIVE_LIGHT = i2f(LIGHT_LEVELS) - FIX_ONE / 2;
constexpr fix MIN_LINEAR_LIGHT = FIX_ONE / 2, MAX_LINEAR_LIGHT = i2f(LIGHT_LEVELS - 1);
constexpr fix NEAREST_DEPTH = FIX_ONE / 256;
constexpr fix INVERSE_DEPTH_SCALE = i2f(12); // trades precision far away against overflow close by
constexpr int FROM_THE_TOP = INT32_MIN;      // as a first row: place_span keeps to the canvas

// What the edges carry: a flat polygon only X, a linearly mapped one all but Z, or L too if its light is even.
enum : size_t { X, U, V, L, Z };
constexpr size_t FLAT_VALUES = 1, EVENLY_LIT_VALUES = 3, LINEAR_VALUES = 4, PERSPECTIVE_VALUES = 5;
using LinearValues = std::array<fix, LINEAR_VALUES>;
using PerspectiveValues = std::array<fix, PERSPECTIVE_VALUES>;

raster_bitmap frame_canvas;

// The corners of a polygon in the form that the edge walk takes; none if there are too many.
template <size_t N> class Corners {
public:
    template <class Points, class Convert> Corners(Points points, Convert convert) {
        if (points.size() > corners_.size())
            return;
        count_ = points.size();
        std::ranges::transform(points, corners_.begin(), convert);
    }

    std::span<const tmap_vertex<N>> all() const { return {corners_.data(), count_}; }

private:
    std::array<tmap_vertex<N>, MAX_POLYGON_POINTS> corners_;
    size_t count_ = 0;
};

// Rounding in the clipper, and points on the very edge of the view, give rows and columns just off the canvas.
// A span cut on the left still starts with the texture coordinates of its true left end.
[[gnu::always_inline]] inline bool place_span(tmap_span& span, int row, fix left_x, fix right_x, int last_column) {
    if (right_x < left_x || unsigned(row) >= unsigned(frame_canvas.h)) [[unlikely]]
        return false;
    const int left = std::max(f2i(left_x), 0);
    span.count = std::min(f2i(right_x), last_column) - left + 1;
    if (span.count <= 0) [[unlikely]]
        return false;
    span.dest = frame_canvas.row(row) + left;
    return true;
}

// Sets the texture coordinates, and returns 1 / width for the caller's other steps.
template <class Values>
[[gnu::always_inline]] inline fix set_texture_steps(tmap_span& span, const Values& left, const Values& right) {
    const fix per_pixel = reciprocal(f2i(right[X]) - f2i(left[X]));
    span.fx_u = left[U];
    span.fx_v = left[V];
    span.fx_du_dx = times_reciprocal(right[U] - left[U], per_pixel);
    span.fx_dv_dx = times_reciprocal(right[V] - left[V], per_pixel);
    return per_pixel;
}

// Both the reciprocal and the product round towards zero, so the step cannot carry the light past its right end.
[[gnu::always_inline]] inline fix limited_light(fix light, fix lowest, fix highest) {
    if (uint32_t(light - lowest) <= uint32_t(highest - lowest)) [[likely]]
        return light;
    return light < lowest ? lowest : highest;
}

template <class Times>
[[gnu::always_inline]] inline void set_light_step(tmap_span& span, fix left, fix right, Times times_per_pixel,
                                                  fix lowest, fix highest) {
    span.fx_l = limited_light(left, lowest, highest);
    span.fx_dl_dx = times_per_pixel(limited_light(right, lowest, highest) - span.fx_l);
}

#ifdef __SSE2__
// times_reciprocal of four values at once. SSE2 multiplies words without their signs, so a negative value's product
// has the reciprocal taken from its top word.
[[gnu::always_inline]] inline __m128i times_reciprocal_four(__m128i values, fix reciprocal) {
    const __m128i factor = _mm_set1_epi32(reciprocal), top_words = _mm_setr_epi32(0, -1, 0, -1);
    const __m128i mends = _mm_and_si128(_mm_srai_epi32(values, 31), factor);
    const auto rounded = [](__m128i product) {
        return _mm_srli_epi64(_mm_add_epi64(product, _mm_srli_epi64(product, 48)), 16);
    };
    const __m128i even = rounded(_mm_sub_epi64(_mm_mul_epu32(values, factor), _mm_slli_epi64(mends, 32)));
    const __m128i odd =
        rounded(_mm_sub_epi64(_mm_mul_epu32(_mm_srli_epi64(values, 32), factor), _mm_and_si128(mends, top_words)));
    return _mm_or_si128(_mm_andnot_si128(top_words, even), _mm_slli_epi64(odd, 32));
}

template <int Lane> [[gnu::always_inline]] inline fix lane(__m128i values) {
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(values, Lane));
}

// The steps of U, V, Z and L follow one another, to be stored at once.
static_assert(offsetof(tmap_span, fx_dv_dx) == offsetof(tmap_span, fx_du_dx) + sizeof(fix) &&
              offsetof(tmap_span, fx_dz_dx) == offsetof(tmap_span, fx_du_dx) + 2 * sizeof(fix) &&
              offsetof(tmap_span, fx_dl_dx) == offsetof(tmap_span, fx_du_dx) + 3 * sizeof(fix));
#endif

// Looking for a texture's holes costs a few thousand instructions, as many as filling a few hundred pixels, and
// looking for a span's, with the set-up of a second piece, costs about as much as filling a hundred. Shorter spans are
// filled whole.
constexpr int MIN_AREA_FOR_HOLES = 2048, MIN_SPAN_FOR_HOLES = 128;

// The holes of a transparent texture around its middle: the run along the middle row, and the rows above and below
// that are holes all along it. An opening door is such a box, and it can fill the screen.
class HoleBox {
public:
    HoleBox() = default;
    [[gnu::noinline]] explicit HoleBox(const uint8_t* texels);

    bool empty() const { return first_row_ > last_row_; }

    // Draws the span with the "c" filler, but not the pixels in the middle that would only meet holes.
    [[gnu::noinline]] void fill_around(const tmap_span& span, tmap_filler fill) const;

private:
    struct Texel {
        int column, row; // as the filler finds them, before the texture repeats
    };

    // Along a span whose Z stays positive, and whose U, 64 V and Z do not wrap around, U / Z and V / Z move only one
    // way, so if the texels at two pixels lie in the box, so do those between them.
    struct Ramps {
        int32_t u, du, v, dv, z, dz;

        explicit Ramps(const tmap_span& span)
            : u(span.fx_u), du(span.fx_du_dx), v(int32_t(uint32_t(span.fx_v) << TEXTURE_SHIFT)),
              dv(int32_t(uint32_t(span.fx_dv_dx) << TEXTURE_SHIFT)), z(span.fx_z), dz(span.fx_dz_dx) {}

        static int64_t after(int32_t value, int32_t step, int pixels) { return value + int64_t{step} * pixels; }

        bool keep_to_a_word(int pixels) const {
            const int64_t last_u = after(u, du, pixels), last_v = after(v, dv, pixels), last_z = after(z, dz, pixels);
            return z > 0 && last_z > 0 && last_z <= INT32_MAX && last_u == int32_t(last_u) && last_v == int32_t(last_v);
        }

        // Rounded towards zero, as the filler divides. Z is positive here; where the floor divider takes it, it spares
        // the console two calls to the library's division.
        Texel at(int pixel) const {
            const int32_t z_there = z + dz * pixel, u_there = u + du * pixel, v_there = v + dv * pixel;
            if (HAS_DIVIDE_INSTRUCTION || uint32_t(z_there) - 2 >= (1u << 30) - 2) [[unlikely]]
                return {u_there / z_there, (v_there / z_there) >> TEXTURE_SHIFT};
            const FloorDivider by_z(z_there);
            const auto truncated = [&](int32_t n) { return by_z.divide(n + ((z_there - 1) & (n >> 31))).quotient; };
            return {truncated(u_there), truncated(v_there) >> TEXTURE_SHIFT};
        }
    };

    // Whether the quotient N / Z, rounded towards zero as the filler rounds it, lies from `low` to `high`, tested by
    // multiplying: for a positive Z it is at least `low` where N - low Z >= 0, or, with `low` at or below zero, where
    // N - (low - 1) Z >= 1; and it is at most `high` where N - (high + 1) Z < 0, or, with `high` below zero, where
    // N - high Z < 1.
    class QuotientRange {
    public:
        QuotientRange(int32_t low, int32_t high)
            : low_factor_(low > 0 ? low : low - 1), low_least_(low > 0 ? 0 : 1),
              high_factor_(high >= 0 ? high + 1 : high), high_least_(high >= 0 ? 0 : 1) {}

        bool holds(int32_t numerator, int32_t z) const {
            return numerator - low_factor_ * z >= low_least_ && numerator - high_factor_ * z < high_least_;
        }

    private:
        int64_t low_factor_, low_least_, high_factor_, high_least_;
    };

    // The texels of one tile of the box, in columns and in 64ths of rows.
    struct TileBox {
        QuotientRange columns, fine_rows;

        bool holds(const Ramps& ramps, int pixel) const {
            const int32_t z = ramps.z + ramps.dz * pixel;
            return columns.holds(ramps.u + ramps.du * pixel, z) && fine_rows.holds(ramps.v + ramps.dv * pixel, z);
        }
    };

    // Where the pixels that meet the box begin and end, given one that does. The box's run moves little from one row
    // to the next, so the search starts where the last row's ended. The two mirror each other: one search for both
    // ways costs the tour's worst frame 13 thousand instructions more.
    int first_in_box(const TileBox& box, const Ramps& ramps, int inside, int hint) const;
    int last_in_box(const TileBox& box, const Ramps& ramps, int inside, int hint, int count) const;

    // Whether every whole number from one end to the other, as the texture repeats it, lies from low to high.
    static bool holds(int one_end, int other_end, int low, int high) {
        const auto [lowest, highest] = std::minmax(one_end, other_end);
        const int start = lowest & (TEXTURE_SIZE - 1);
        return start >= low && int64_t{highest} - lowest <= high - start;
    }

    bool holds(Texel one_end, Texel other_end) const {
        return holds(one_end.column, other_end.column, first_column_, last_column_) &&
               holds(one_end.row, other_end.row, first_row_, last_row_);
    }

    bool is_hole(int row, int column) const { return texels_[row * TEXTURE_SIZE + column] == TRANSPARENCY_COLOR; }

    bool is_row_of_holes(int row) const {
        const uint8_t* const start = texels_ + row * TEXTURE_SIZE;
        return std::all_of(start + first_column_, start + last_column_ + 1,
                           [](uint8_t texel) { return texel == TRANSPARENCY_COLOR; });
    }

    const uint8_t* texels_ = nullptr;
    int first_column_ = 1, last_column_ = 0, first_row_ = 1, last_row_ = 0; // none
    mutable uintptr_t first_hint_ = 0, last_hint_ = 0; // the addresses where the last span's run began and ended
};

HoleBox::HoleBox(const uint8_t* texels) : texels_(texels) {
    constexpr int MIDDLE = TEXTURE_SIZE / 2, LAST = TEXTURE_SIZE - 1;
    if (!is_hole(MIDDLE, MIDDLE))
        return;
    first_column_ = last_column_ = first_row_ = last_row_ = MIDDLE;
    while (first_column_ > 0 && is_hole(MIDDLE, first_column_ - 1))
        --first_column_;
    while (last_column_ < LAST && is_hole(MIDDLE, last_column_ + 1))
        ++last_column_;
    while (first_row_ > 0 && is_row_of_holes(first_row_ - 1))
        --first_row_;
    while (last_row_ < LAST && is_row_of_holes(last_row_ + 1))
        ++last_row_;
}

int HoleBox::first_in_box(const TileBox& box, const Ramps& ramps, int inside, int hint) const {
    int outside = -1;
    if (hint < inside) { // gallop from the hint towards the boundary, then halve
        if (box.holds(ramps, hint)) {
            inside = hint;
            for (int step = 1; outside + 1 < inside; step *= 2) {
                const int probe = std::max(inside - step, outside + 1);
                if (!box.holds(ramps, probe)) {
                    outside = probe;
                    break;
                }
                inside = probe;
            }
        } else {
            outside = hint;
            for (int step = 1; outside + 1 < inside; step *= 2) {
                const int probe = std::min(outside + step, inside - 1);
                if (box.holds(ramps, probe)) {
                    inside = probe;
                    break;
                }
                outside = probe;
            }
        }
    }
    while (outside + 1 < inside) {
        const int probe = (outside + inside) / 2;
        (box.holds(ramps, probe) ? inside : outside) = probe;
    }
    return inside;
}

int HoleBox::last_in_box(const TileBox& box, const Ramps& ramps, int inside, int hint, int count) const {
    int outside = count;
    if (hint > inside) {
        if (box.holds(ramps, hint)) {
            inside = hint;
            for (int step = 1; inside + 1 < outside; step *= 2) {
                const int probe = std::min(inside + step, outside - 1);
                if (!box.holds(ramps, probe)) {
                    outside = probe;
                    break;
                }
                inside = probe;
            }
        } else {
            outside = hint;
            for (int step = 1; inside + 1 < outside; step *= 2) {
                const int probe = std::max(outside - step, inside + 1);
                if (box.holds(ramps, probe)) {
                    inside = probe;
                    break;
                }
                outside = probe;
            }
        }
    }
    while (inside + 1 < outside) {
        const int probe = (inside + outside) / 2;
        (box.holds(ramps, probe) ? inside : outside) = probe;
    }
    return inside;
}

void HoleBox::fill_around(const tmap_span& span, tmap_filler fill) const {
    if (span.count < MIN_SPAN_FOR_HOLES)
        return fill(span);
    // The texel values here stay far from the ends of 64 bits.
    constexpr int FARTHEST_TEXEL = 1 << 20;
    const int last = span.count - 1, middle = last / 2;
    const Ramps ramps(span);
    if (!ramps.keep_to_a_word(last))
        return fill(span);
    const Texel in_middle = ramps.at(middle);
    if (!holds(in_middle, in_middle) || std::abs(in_middle.column) >= FARTHEST_TEXEL ||
        std::abs(in_middle.row) >= FARTHEST_TEXEL)
        return fill(span);

    // The same tile of the texture as the middle pixel. Its pixels that meet the box are one run, as U / Z and V / Z
    // move only one way along the span.
    const int32_t column_tile = in_middle.column - (in_middle.column & (TEXTURE_SIZE - 1));
    const int32_t row_tile = in_middle.row - (in_middle.row & (TEXTURE_SIZE - 1));
    const TileBox box{{column_tile + first_column_, column_tile + last_column_},
                      {(row_tile + first_row_) * TEXTURE_SIZE, (row_tile + last_row_ + 1) * TEXTURE_SIZE - 1}};
    // Where the last span's run began and ended, as pixels of this span a row further down.
    const auto hint = [&](uintptr_t above, int low, int high) {
        return int(std::clamp<intptr_t>(intptr_t(above + frame_canvas.rowsize - uintptr_t(span.dest)), low, high));
    };
    const int first_hidden = first_in_box(box, ramps, middle, hint(first_hint_, 0, middle));
    const int last_hidden = last_in_box(box, ramps, middle, hint(last_hint_, middle, last), span.count);
    first_hint_ = uintptr_t(span.dest) + first_hidden;
    last_hint_ = uintptr_t(span.dest) + last_hidden;

    if (first_hidden > 0) {
        tmap_span piece = span;
        piece.count = first_hidden;
        fill(piece);
    }
    if (last_hidden < last) {
        tmap_span piece = span;
        skip_pixels(piece, last_hidden + 1);
        piece.count = last - last_hidden;
        fill(piece);
    }
}

template <size_t N>
bool is_worth_looking_for_holes(std::span<const tmap_vertex<N>> corners, int first_column, int last_column) {
    if (corners.empty())
        return false;
    int top = corners.front().row, bottom = top, left = f2i(corners.front().values[X]), right = left;
    for (const tmap_vertex<N>& corner : corners) {
        top = std::min(top, corner.row), bottom = std::max(bottom, corner.row);
        left = std::min(left, f2i(corner.values[X])), right = std::max(right, f2i(corner.values[X]));
    }
    const int64_t rows = std::min(bottom, Window_clip_bot) - std::max(top, Window_clip_top) + 1;
    const int64_t columns = std::min(right, last_column) - std::max(left, first_column) + 1;
    return rows > 0 && columns >= MIN_SPAN_FOR_HOLES && rows * columns >= MIN_AREA_FOR_HOLES;
}

// Only the "c" fillers divide as the box expects.
[[gnu::noinline]] HoleBox holes_worth_leaving_out(const tmap_span& span,
                                                  std::span<const tmap_vertex<PERSPECTIVE_VALUES>> corners,
                                                  tmap_filler fill) {
    const bool exact = fill == c_tmap_scanline_per || fill == c_tmap_scanline_per_nolight;
    const int first_column = Window_clip_left, last_column = std::min(Window_clip_right, frame_canvas.w - 1);
    return exact && is_worth_looking_for_holes(corners, first_column, last_column) ? HoleBox(span.pixptr) : HoleBox();
}

// A value along a side of a polygon, or the difference of two, by the row. Exact, as a side steps by the same amount
// in every row and its sums wrap around.
struct Line {
    fix offset, slope;

    fix at(int row) const { return offset + slope * row; }
};

constexpr int MIN_CUT_PIXELS = 3; // fewer are drawn rather than cut

// Draws the rows from `row` to just before `end`, in which neither side turns a corner, from the sides' values at
// `row` and their steps. A span that ends left of first_column is left out, and with CutOnTheLeft one that begins
// MIN_CUT_PIXELS or more left of it is cut there. Worked out from the row, a value costs the console a multiplication
// where stepping it would cost a load and a store.
template <bool CutOnTheLeft, class Draw>
[[gnu::always_inline]] inline void draw_perspective_rows(tmap_span& span, int row, int end, const PerspectiveValues& l,
                                                         const PerspectiveValues& ls, const PerspectiveValues& r,
                                                         const PerspectiveValues& rs, int first_column, int last_column,
                                                         Draw draw) {
    const auto along = [row](fix value, fix step) { return Line{value - step * row, step}; };
    const Line left_x = along(l[X], ls[X]), right_x = along(r[X], rs[X]);
    const Line u = along(l[U], ls[U]), v = along(l[V], ls[V]), z = along(l[Z], ls[Z]);
    const Line u_across = along(r[U] - l[U], rs[U] - ls[U]), v_across = along(r[V] - l[V], rs[V] - ls[V]);
    const Line z_across = along(r[Z] - l[Z], rs[Z] - ls[Z]);
    const Line left_light = along(l[L], ls[L]), right_light = along(r[L], rs[L]);

    const int first_row = std::max(row, 0), end_row = std::min(end, int(frame_canvas.h));
    uint8_t* row_start = frame_canvas.row(first_row);
    const int pitch = frame_canvas.rowsize;
    // The filler only reads the span, so its values at the left end step down in place.
    span.fx_u = u.at(first_row);
    span.fx_v = v.at(first_row);
    span.fx_z = z.at(first_row);
#ifdef __SSE2__
    // Here the differences across step down in a vector, with their steps found four at a time.
    __m128i across = _mm_setr_epi32(u_across.at(first_row), v_across.at(first_row), z_across.at(first_row), 0);
    const __m128i across_step = _mm_setr_epi32(u_across.slope, v_across.slope, z_across.slope, 0);
    // And so do the ends' X and light.
    __m128i ends = _mm_setr_epi32(left_x.at(first_row), right_x.at(first_row), left_light.at(first_row),
                                  right_light.at(first_row));
    const __m128i ends_step = _mm_setr_epi32(left_x.slope, right_x.slope, left_light.slope, right_light.slope);
    const auto step_across = [&] {
        across = _mm_add_epi32(across, across_step);
        ends = _mm_add_epi32(ends, ends_step);
    };
#else
    const auto step_across = [] {};
#endif
    for (int y = first_row; y < end_row;
         ++y, row_start += pitch, span.fx_u += u.slope, span.fx_v += v.slope, span.fx_z += z.slope, step_across()) {
#ifdef __SSE2__
        const fix left_end = lane<0>(ends), right_end = lane<1>(ends);
#else
        const fix left_end = left_x.at(y), right_end = right_x.at(y);
#endif
        if (f2i(right_end) < first_column)
            continue;
        if (right_end < left_end) [[unlikely]]
            continue;
        const int first = std::max(f2i(left_end), 0);
        span.count = std::min(f2i(right_end), last_column) - first + 1;
        if (span.count <= 0) [[unlikely]]
            continue;
        span.dest = row_start + first;
        const int width = f2i(right_end) - f2i(left_end);
        const fix per_pixel = reciprocal(width);
#ifdef __SSE2__
        span.fx_l = limited_light(lane<2>(ends), 0, MAX_PERSPECTIVE_LIGHT);
        const fix light_change = limited_light(lane<3>(ends), 0, MAX_PERSPECTIVE_LIGHT) - span.fx_l;
        const __m128i changes = _mm_insert_epi16(_mm_insert_epi16(across, light_change, 6), light_change >> 16, 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&span.fx_du_dx), times_reciprocal_four(changes, per_pixel));
#else
        const auto set_steps = [&](auto times) {
            span.fx_du_dx = times(u_across.at(y));
            span.fx_dv_dx = times(v_across.at(y));
            span.fx_dz_dx = times(z_across.at(y));
            set_light_step(span, left_light.at(y), right_light.at(y), times, 0, MAX_PERSPECTIVE_LIGHT);
        };
        if (HIGH_WORD_IS_FREE && width > 2) [[likely]]
            set_steps([high = per_pixel << 16](fix value) { return times_high_reciprocal(value, high); });
        else
            set_steps([per_pixel](fix value) { return times_reciprocal(value, per_pixel); });
#endif
        if (const int hidden = first_column - first; CutOnTheLeft && hidden >= MIN_CUT_PIXELS) {
            const fix u_there = span.fx_u, v_there = span.fx_v, z_there = span.fx_z;
            skip_pixels(span, hidden);
            span.count -= hidden;
            draw(span);
            span.fx_u = u_there, span.fx_v = v_there, span.fx_z = z_there;
        } else {
            draw(span);
        }
    }
}

[[gnu::flatten, gnu::noinline]] void ntexture_map_lighted(tmap_span& span, g3_polygon polygon, bool lit) {
    const Corners<PERSPECTIVE_VALUES> corners(polygon, [](const g3_point* p) -> tmap_vertex<PERSPECTIVE_VALUES> {
        // As fixdiv, without its call: draw_tmap keeps every depth above zero.
        const fix z = Divider(p->z).divide(quad{INVERSE_DEPTH_SCALE} * FIX_ONE);
        return {f2i(p->sy),
                {p->sx, fixmul(p->u * TEXTURE_SIZE, z), fixmul(p->v * TEXTURE_SIZE, z), p->l * LIGHT_LEVELS, z}};
    });
    const tmap_filler fill = lit ? cur_tmap_scanline_per : cur_tmap_scanline_per_nolight;
    const int first_column = Window_clip_left, last_column = std::min(Window_clip_right, frame_canvas.w - 1);
    const HoleBox holes = span.transparent ? holes_worth_leaving_out(span, corners.all(), fill) : HoleBox();
    const auto walk = [&](auto draw, auto cut_on_the_left) {
        const std::span<const tmap_vertex<PERSPECTIVE_VALUES>> all = corners.all();
        if (all.empty())
            return;
        walk_runs(all, compute_y_bounds(all), Window_clip_top, Window_clip_bot,
                  [&](int row, int end, const auto& left, const auto& right) {
                      draw_perspective_rows<cut_on_the_left>(span, row, end, left.values(), left.steps(),
                                                             right.values(), right.steps(), first_column, last_column,
                                                             draw);
                  });
    };
    // A span that begins left of the window is cut at its edge, to begin with the values it would have had there, where
    // the filler finds every pixel alike wherever the span begins. The walk keeps a loop of its own for a polygon that
    // does not reach far enough past the window's left edge to be cut.
    const auto reaches_past_the_left = [&] {
        return std::ranges::any_of(corners.all(), [&](const tmap_vertex<PERSPECTIVE_VALUES>& corner) {
            return f2i(corner.values[X]) <= first_column - MIN_CUT_PIXELS;
        });
    };
    const auto walk_cutting = [&](auto draw) {
        if (first_column >= MIN_CUT_PIXELS && (fill == c_tmap_scanline_per || fill == c_tmap_scanline_per_nolight) &&
            reaches_past_the_left())
            walk(draw, std::true_type{});
        else
            walk(draw, std::false_type{});
    };
#ifdef __SSE2__
    // Where the "c" filler gathers from this texture, the spans that it would gather go there straight.
    if (holes.empty() && (fill == c_tmap_scanline_per || fill == c_tmap_scanline_per_nolight))
        if (const tmap_filler gather =
                exact_filler::gathering_filler(fill == c_tmap_scanline_per, span.transparent, span.pixptr))
            return walk_cutting(
                [&](const tmap_span& piece) { (exact_filler::can_gather(piece) ? gather : fill)(piece); });
#endif
    if (holes.empty()) [[likely]]
        walk_cutting(fill);
    else
        walk_cutting([&](const tmap_span& piece) { holes.fill_around(piece, fill); });
}

#ifdef __SSE2__
// With AVX2 a model's row of five pixels or more looks its texels and their shades up eight at a time. A gather reads
// a word for each byte: a texel's is the word that ends with it, so that a shift leaves the texel alone, and that word
// reaches three bytes before the texture, which stay on the page where it begins unless the texture begins within
// three bytes of a page's start. A shade's word reaches three bytes past its row, at most into the row above full
// light, which the table has.
const bool CAN_GATHER_ROWS = has_avx2();
constexpr int MIN_GATHERED_PIXELS = 5;
static_assert(GR_FADE_LEVELS > LIGHT_LEVELS);

bool can_gather_rows_from(const uint8_t* texture) {
    constexpr uintptr_t SMALLEST_PAGE = 4096;
    return CAN_GATHER_ROWS && reinterpret_cast<uintptr_t>(texture) % SMALLEST_PAGE >= sizeof(int) - 1;
}

#define GATHERING [[gnu::target("avx2"), gnu::always_inline]] inline

// Keeps a constant in a register through a loop, where the compiler would load it again in every turn.
GATHERING __m256i in_register(__m256i value) {
    asm("" : "+x"(value));
    return value;
}

// The pixels of eight texture coordinates, as `wrapping` gives them: the first four in the bottom word of the lower
// half, the other four in the bottom word of the upper half.
GATHERING __m256i gather_eight(__m256i us, __m256i vs, const uint8_t* texture, const uint8_t* shades) {
    constexpr int FRACTION_BITS = 32 - TEXTURE_SHIFT, BYTES_BEFORE_A_TEXEL = sizeof(int) - 1;
    const __m256i indices = _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(vs, FRACTION_BITS), TEXTURE_SHIFT),
                                            _mm256_srli_epi32(us, FRACTION_BITS));
    const __m256i texels = _mm256_srli_epi32(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture - BYTES_BEFORE_A_TEXEL), indices, 1),
        8 * BYTES_BEFORE_A_TEXEL);
    const __m256i pixels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(shades), texels, 1);
    return _mm256_shuffle_epi8(pixels, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, //
                                                        0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
}

// What gather_eight found, in order; `in_order` holds 0, 4 and anything.
GATHERING void store_eight(uint8_t* to, __m256i found, __m256i in_order) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to),
                     _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(found, in_order)));
}

// A texture coordinate at each of eight pixels, numbered from where it is `start`.
GATHERING __m256i ramp(uint32_t start, uint32_t step, __m256i pixels) {
    return _mm256_add_epi32(_mm256_set1_epi32(int(start)), _mm256_mullo_epi32(_mm256_set1_epi32(int(step)), pixels));
}

// At least four pixels from dest on, the first at u and v as `wrapping` gives them. Four to eight are looked up at
// once, the first four and the last four, which may overlap; more go eight at a time, and the last eight may draw
// some of the others again.
[[gnu::target("avx2"), gnu::noinline]] void gather_evenly_lit_row(uint8_t* dest, int count, uint32_t u, uint32_t du,
                                                                  uint32_t v, uint32_t dv, const uint8_t* texture,
                                                                  const uint8_t* shades) {
    if (count <= 8) {
        const __m128i first = _mm_setr_epi32(0, 1, 2, 3);
        const __m256i pixels = _mm256_set_m128i(_mm_add_epi32(first, _mm_set1_epi32(count - 4)), first);
        const __m256i found = gather_eight(ramp(u, du, pixels), ramp(v, dv, pixels), texture, shades);
        _mm_storeu_si32(dest, _mm256_castsi256_si128(found));
        _mm_storeu_si32(dest + count - 4, _mm256_extracti128_si256(found, 1));
        return;
    }
    const __m256i pixels = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i u_step = _mm256_set1_epi32(int(du * 8)), v_step = _mm256_set1_epi32(int(dv * 8));
    const __m256i in_order = in_register(_mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1));
    __m256i us = ramp(u, du, pixels), vs = ramp(v, dv, pixels);
    uint8_t* const last = dest + count - 8;
    for (; dest < last; dest += 8, us = _mm256_add_epi32(us, u_step), vs = _mm256_add_epi32(vs, v_step))
        store_eight(dest, gather_eight(us, vs, texture, shades), in_order);
    const uint32_t before_last = uint32_t(count - 8);
    store_eight(
        last,
        gather_eight(ramp(u + before_last * du, du, pixels), ramp(v + before_last * dv, dv, pixels), texture, shades),
        in_order);
}
#undef GATHERING
#endif

// The polygons of models are lit evenly. They are many and a few pixels wide, so the filler is compiled in, and what
// the walk needs of the canvas is read once: every pixel written could otherwise have changed it.
// Packing the corners into vectors would cost more than it saves; GCC is told so, and Clang, which builds only the
// fuzz targets, has no such switch.
#ifdef __clang__
#define WITHOUT_PACKED_CORNERS
#else
#define WITHOUT_PACKED_CORNERS gnu::optimize("no-tree-slp-vectorize")
#endif
[[gnu::flatten, gnu::noinline, WITHOUT_PACKED_CORNERS]] void map_evenly_lit(const tmap_span& start,
                                                                            g3_polygon polygon) {
    if (polygon.empty() || polygon.size() > MAX_POLYGON_POINTS)
        return;
    uint8_t* const pixels = frame_canvas.data;
    const int pitch = frame_canvas.rowsize, last_column = frame_canvas.w - 1;
    const unsigned rows = unsigned(frame_canvas.h);
    // The corners in the form that the walk takes, and their bounds as compute_y_bounds finds them, in one pass.
    std::array<tmap_vertex<EVENLY_LIT_VALUES>, MAX_POLYGON_POINTS> corners;
    int columns_in_view = 0; // negative if a corner lies off the canvas's columns
    const auto convert = [&](size_t i) -> const tmap_vertex<EVENLY_LIT_VALUES>& {
        const g3_point& p = *polygon[i];
        columns_in_view |= f2i(p.sx) | (last_column - f2i(p.sx));
        return corners[i] = {f2i(p.sy), {p.sx, p.u * TEXTURE_SIZE, p.v * TEXTURE_SIZE}};
    };
    const tmap_vertex<EVENLY_LIT_VALUES>* top = &convert(0);
    int bottom_row = top->row;
    for (size_t i = 1; i < polygon.size(); ++i) {
        const tmap_vertex<EVENLY_LIT_VALUES>& corner = convert(i);
        if (corner.row < top->row || (corner.row == top->row && f2i(corner.values[X]) < f2i(top->values[X])))
            top = &corner;
        bottom_row = std::max(bottom_row, corner.row);
    }
    const std::span<const tmap_vertex<EVENLY_LIT_VALUES>> all(corners.data(), polygon.size());
    const tmap_vertex<EVENLY_LIT_VALUES>* right_top = top;
    while (bottom_row > top->row && (right_top == &all.back() ? &all.front() : right_top + 1)->row == top->row)
        right_top = right_top == &all.back() ? &all.front() : right_top + 1;
    const y_bounds<EVENLY_LIT_VALUES> bounds{top, right_top, bottom_row};
    const uint8_t* const texture = start.pixptr;
    const uint8_t* const shades = gr_fade_row(f2i(start.fx_l)); // the light is clamped to the table
#ifdef __SSE2__
    const bool gathers = can_gather_rows_from(texture);
#endif
    // A side's steps round towards zero, so its rows stay between its corners: in a polygon whose corners all lie on
    // the canvas, so do its spans, and they need no cutting, until a side turns back up, as only in a bent polygon.
    // On a canvas no wider than the table of reciprocals, nor do their widths need testing.
    const auto span_drawer = [&](auto whole_spans) {
        static constexpr bool on_canvas = decltype(whole_spans)::value; // static, so that the drawer captures none
        return [&](int row, const auto& left, const auto& right) {
            if (right[X] < left[X] || (!on_canvas && unsigned(row) >= rows)) [[unlikely]]
                return;
            const int left_end = f2i(left[X]), right_end = f2i(right[X]);
            const int first = on_canvas ? left_end : std::max(left_end, 0);
            const int count = (on_canvas ? right_end : std::min(right_end, last_column)) - first + 1;
            if (!on_canvas && count <= 0) [[unlikely]]
                return;
            uint8_t* dest = pixels + row * pitch + first;
            uint32_t u = wrapping(left[U]), v = wrapping(left[V]);
            const auto steps = [&] {
                const fix per_pixel =
                    on_canvas ? fix_recip.data()[right_end - left_end] : reciprocal(right_end - left_end);
                return std::pair(wrapping(times_reciprocal(right[U] - left[U], per_pixel)),
                                 wrapping(times_reciprocal(right[V] - left[V], per_pixel)));
            };
#ifdef __SSE2__
            if (count >= MIN_GATHERED_PIXELS && gathers) {
                const auto [du, dv] = steps();
                return gather_evenly_lit_row(dest, count, u, du, v, dv, texture, shades);
            }
#endif
            *dest = shades[texture[wrapping_index(u, v)]]; // a quarter of the rows have no more
            if (count == 1)
                return;
            const auto [du, dv] = steps();
            const uint8_t* const last = dest + count - 1;
            do
                *++dest = shades[texture[wrapping_index(u += du, v += dv)]];
            while (dest != last);
        };
    };
    const int widths_in_table = int(fix_recip.size()) - 1 - last_column;
    const bool corners_on_canvas = (columns_in_view | top->row | (int(rows) - 1 - bottom_row) | widths_in_table) >= 0;
    if (bounds.bottom_row - bounds.top->row <= 1) { // a fifth of them, whose spans come straight from their corners
        if (corners_on_canvas) [[likely]]
            return walk_two_rows(all, bounds, Window_clip_bot, span_drawer(std::true_type{}));
        return walk_two_rows(all, bounds, Window_clip_bot, span_drawer(std::false_type{}));
    }
    Sides<EVENLY_LIT_VALUES> sides(all, bounds);
    const int last_row = std::min(Window_clip_bot, bounds.bottom_row);
    const auto turns_back_up = [](const Sides<EVENLY_LIT_VALUES>& at, int y) {
        return !(at.left.goes_below(y) && at.right.goes_below(y));
    };
    int row = bounds.top->row;
    if (corners_on_canvas) [[likely]]
        row = walk_sides(sides, row, FROM_THE_TOP, last_row, span_drawer(std::true_type{}), turns_back_up);
    walk_sides(sides, row, FROM_THE_TOP, last_row, span_drawer(std::false_type{}), never_stop);
}
#undef WITHOUT_PACKED_CORNERS

[[gnu::noinline]] void map_linearly(tmap_span& span, g3_polygon polygon, bool lit) {
    const Corners<LINEAR_VALUES> corners(polygon, [](const g3_point* p) -> tmap_vertex<LINEAR_VALUES> {
        return {f2i(p->sy), {p->sx, p->u * TEXTURE_SIZE, p->v * TEXTURE_SIZE, p->l * LIGHT_LEVELS}};
    });
    const tmap_filler fill = lit ? c_tmap_scanline_lin : c_tmap_scanline_lin_nolight;
    walk_edges(corners.all(), FROM_THE_TOP, Window_clip_bot,
               [&](int row, const LinearValues& left, const LinearValues& right) {
                   if (!place_span(span, row, left[X], right[X], frame_canvas.w - 1))
                       return;
                   const fix per_pixel = set_texture_steps(span, left, right);
                   const auto times = [per_pixel](fix value) { return times_reciprocal(value, per_pixel); };
                   set_light_step(span, left[L], right[L], times, MIN_LINEAR_LIGHT, MAX_LINEAR_LIGHT);
                   fill(span);
               });
}

// Most of the polygons that come here are models', and evenly lit: they are sent on from the caller, and only the
// others pay for the linear mapper's call and its frame.
[[gnu::always_inline]] inline void ntexture_map_lighted_linear(tmap_span& span, g3_polygon polygon, bool lit) {
    const auto has_first_light = [&](const g3_point* p) { return p->l == polygon[0]->l; };
    if (lit && !span.transparent && !polygon.empty() && std::ranges::all_of(polygon.subspan(1), has_first_light)) {
        span.fx_l = std::clamp(polygon[0]->l * LIGHT_LEVELS, MIN_LINEAR_LIGHT, MAX_LINEAR_LIGHT);
        return map_evenly_lit(span, polygon);
    }
    map_linearly(span, polygon, lit);
}

void texture_map_flat(const Corners<FLAT_VALUES>& corners) {
    const auto color = uint8_t(grd_curcanv->color);
    const int darkening = Gr_scanline_darkening_level;
    tmap_span span;
    walk_edges(corners.all(), FROM_THE_TOP, frame_canvas.h, [&](int row, const auto& left, const auto& right) {
        if (!place_span(span, row, left[X], right[X], frame_canvas.w - 1))
            return;
        if (darkening < GR_DARKENING_OFF)
            gr_linear_darken(span.dest, darkening, span.count);
        else
            gr_linear_stosd(span.dest, color, span.count);
    });
}

} // namespace

void init_interface_vars_to_assembler() {
    frame_canvas = grd_curcanv->bitmap;
    Window_clip_left = Window_clip_top = 0;
    Window_clip_right = frame_canvas.w - 1;
    Window_clip_bot = frame_canvas.h - 1;
}

void draw_tmap(const raster_bitmap& bitmap, g3_polygon polygon) {
    if (Current_seg_depth > Max_linear_depth && !(bitmap.flags & (BMF_TRANSPARENT | BMF_SUPER_TRANSPARENT)))
        return draw_tmap_flat(bitmap, polygon);

    tmap_span span;
    span.pixptr = gr_plain_texture(bitmap).data;
    span.transparent = bitmap.flags & BMF_TRANSPARENT;
    const bool lit = Lighting_on && !(bitmap.flags & BMF_NO_LIGHTING);
    for (g3_point* point : polygon)
        point->z = std::max(point->z, NEAREST_DEPTH);

    switch (Interpolation_method) {
    case INTERPOLATE_BY_DEPTH:
        if (Current_seg_depth > Max_perspective_depth)
            return ntexture_map_lighted_linear(span, polygon, lit);
        return ntexture_map_lighted(span, polygon, lit);
    case INTERPOLATE_LINEAR: return ntexture_map_lighted_linear(span, polygon, lit);
    case INTERPOLATE_PERSPECTIVE:
    case INTERPOLATE_EXACT: return ntexture_map_lighted(span, polygon, lit);
    }
}

void draw_tmap_flat(const raster_bitmap& bitmap, g3_polygon polygon) {
    if (polygon.empty())
        return;
    fix light = 0;
    for (const g3_point* point : polygon)
        light += point->l;
    const int count = int(polygon.size());
    const int level = f2i(count == 4 ? light * (LIGHT_LEVELS / 4) : light * LIGHT_LEVELS / count);
    gr_setcolor(gr_fade_row(std::clamp(level, 0, LIGHT_LEVELS - 1))[bitmap.avg_color]);
    texture_map_flat({polygon, [](const g3_point* p) { return tmap_vertex<FLAT_VALUES>{f2i(p->sy), {p->sx}}; }});
}

void gr_upoly_tmap(std::span<const screen_point> corners) {
    texture_map_flat({corners, [](screen_point p) { return tmap_vertex<FLAT_VALUES>{f2i(p.y), {p.x}}; }});
}
