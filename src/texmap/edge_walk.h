// Walking down the left and the right side of a polygon on the screen, one row at a time.
#pragma once

#include "core/fix.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

// 1 / d for the d that are short enough, and 1.0 for 0.
inline constexpr auto fix_recip = [] {
    std::array<fix, 641> table{FIX_ONE};
    for (size_t i = 1; i < table.size(); ++i)
        table[i] = FIX_ONE / fix(i);
    return table;
}();

// 1 / d for the lengths of edges and spans. A bent or degenerate polygon can ask for 0 or less, and gets 1.0.
inline fix reciprocal(int d) {
    if (unsigned(d) < fix_recip.size()) [[likely]]
        return fix_recip[d];
    return d < 0 ? FIX_ONE : FIX_ONE / d;
}

// fixmul for a factor from 0 to 1.0, in fewer instructions.
constexpr fix times_reciprocal(fix value, fix reciprocal) {
    const quad product = quad{value} * reciprocal;
    return fixquadadjust(product + quad(uint64_t(product) >> 48)); // the top bits are all sign
}

// times_reciprocal for the reciprocal of a width of 3 or more, given as reciprocal << 16, and rounded the same way.
// The console finds the result in the high word of one multiplication that adds into a pair of registers; elsewhere
// joining the words of the product costs less than telling the widths apart.
#ifdef __arm__
constexpr bool HIGH_WORD_IS_FREE = true;
#else
constexpr bool HIGH_WORD_IS_FREE = false;
#endif
constexpr fix times_high_reciprocal(fix value, int32_t high_reciprocal) {
    const uint32_t toward_zero = uint32_t(value >> 31) << 16; // what a negative product needs to round up
    return fix((quad{value} * high_reciprocal + toward_zero) >> 32);
}

// A corner with the N quantities that are carried along its edges. The first is its x on the screen.
template <size_t N> struct tmap_vertex {
    int row;
    std::array<fix, N> values;
};

// One side of a polygon, going from corner to corner in one direction.
template <size_t N, int Direction> class Edge {
public:
    using Corner = const tmap_vertex<N>*;

    Edge(std::span<const tmap_vertex<N>> corners, Corner upper) : first_(&corners.front()), last_(&corners.back()) {
        start_at(upper);
    }

    const std::array<fix, N>& values() const { return values_; }
    const std::array<fix, N>& steps() const { return steps_; }

    // The next row below this one in which the side has a corner; `otherwise` if that comes first.
    int next_corner_row(int row, int otherwise) const {
        return end_row_ > row ? std::min(end_row_, otherwise) : otherwise;
    }

    // Whether the side's lower corner lies below this row. Only a bent polygon has a side that turns back up.
    bool goes_below(int row) const { return end_row_ > row; }

    // Whether turn_corners_in starts the side afresh in this row.
    bool turns_in(int row) const { return row == end_row_; }

    // The polygon must reach below this row.
    void turn_corners_in(int row) {
        if (!turns_in(row))
            return;
        Corner upper = lower_;
        while (following(upper)->row == row)
            upper = following(upper);
        start_at(upper);
    }

    void step_down(int rows = 1) {
#pragma GCC unroll 8
        for (size_t i = 0; i < N; ++i)
            values_[i] += steps_[i] * rows;
    }

private:
    Corner following(Corner corner) const {
        if constexpr (Direction > 0)
            return corner == last_ ? first_ : corner + 1;
        return corner == first_ ? last_ : corner - 1;
    }

    void start_at(Corner upper) {
        lower_ = following(upper);
        end_row_ = lower_->row;
        values_ = upper->values;
        const fix per_row = reciprocal(end_row_ - upper->row);
#pragma GCC unroll 8
        for (size_t i = 0; i < N; ++i)
            steps_[i] = times_reciprocal(lower_->values[i] - values_[i], per_row);
    }

    Corner first_, last_, lower_;
    int end_row_;
    std::array<fix, N> values_, steps_;
};

template <size_t N> struct y_bounds {
    const tmap_vertex<N>* top;       // the leftmost of the highest corners
    const tmap_vertex<N>* right_top; // where the right side begins: past a level top edge
    int bottom_row;
};

template <size_t N> y_bounds<N> compute_y_bounds(std::span<const tmap_vertex<N>> corners) {
    using Corner = const tmap_vertex<N>*;
    const auto succmod = [&](Corner corner) { return corner == &corners.back() ? &corners.front() : corner + 1; };

    Corner top = &corners.front();
    int bottom_row = top->row;
    for (const tmap_vertex<N>& corner : corners.subspan(1)) {
        if (corner.row < top->row || (corner.row == top->row && f2i(corner.values[0]) < f2i(top->values[0])))
            top = &corner;
        bottom_row = std::max(bottom_row, corner.row);
    }
    Corner right_top = top;
    while (bottom_row > top->row && succmod(right_top)->row == top->row)
        right_top = succmod(right_top);
    return {top, right_top, bottom_row};
}

// The same rows as walk_edges, as runs in which neither side turns a corner: calls draw(row, end, left, right) for
// the rows from `row` to just before `end`, with the sides at `row`. The per-row walk keeps a loop of its own, which
// the compiler lays out better for the models' polygons.
template <size_t N, class DrawRows>
void walk_runs(std::span<const tmap_vertex<N>> corners, const y_bounds<N>& bounds, int first_row, int last_row,
               DrawRows draw) {
    last_row = std::min(last_row, bounds.bottom_row);
    Edge<N, -1> left(corners, bounds.top);
    Edge<N, 1> right(corners, bounds.right_top);
    for (int row = bounds.top->row; row <= last_row;) {
        int next_change = row + 1;
        if (row < last_row) {
            left.turn_corners_in(row);
            right.turn_corners_in(row);
            next_change = left.next_corner_row(row, right.next_corner_row(row, last_row));
            if (row < first_row) [[unlikely]] {
                const int hidden = std::min(first_row, next_change) - row;
                left.step_down(hidden);
                right.step_down(hidden);
                if ((row += hidden) == next_change)
                    continue;
            }
        }
        draw(row, next_change, std::as_const(left), std::as_const(right));
        if (next_change > last_row)
            return;
        // A side that starts afresh at its corner needs no steps, unless the last row comes first.
        const int rows = next_change - row;
        if (next_change == last_row || !left.turns_in(next_change))
            left.step_down(rows);
        if (next_change == last_row || !right.turns_in(next_change))
            right.step_down(rows);
        row = next_change;
    }
}

// The two sides of a clockwise polygon, from its top down.
template <size_t N> struct Sides {
    Edge<N, -1> left;
    Edge<N, 1> right;

    Sides(std::span<const tmap_vertex<N>> corners, const y_bounds<N>& bounds)
        : left(corners, bounds.top), right(corners, bounds.right_top) {}
};

// Calls draw(row, left values, right values) for the rows from `row`, where the sides stand, to last_row, skipping
// those above first_row; but the last row that is reached is drawn even if it lies above first_row. Stops early at a
// row where the sides have turned their corners and stop(sides, row) holds, and returns the row where it stopped.
template <size_t N, class DrawSpan, class Stop>
int walk_sides(Sides<N>& sides, int row, int first_row, int last_row, DrawSpan draw, Stop stop) {
    auto& [left, right] = sides;
    while (row <= last_row) {
        int next_change = row + 1;
        if (row < last_row) {
            left.turn_corners_in(row);
            right.turn_corners_in(row);
            if (stop(std::as_const(sides), row)) [[unlikely]]
                return row;
            next_change = left.next_corner_row(row, right.next_corner_row(row, last_row));
            if (row < first_row) [[unlikely]] {
                const int hidden = std::min(first_row, next_change) - row;
                left.step_down(hidden);
                right.step_down(hidden);
                if ((row += hidden) == next_change)
                    continue;
            }
        }
        do {
            draw(row, left.values(), right.values());
            left.step_down();
            right.step_down();
        } while (++row != next_change);
    }
    return row;
}

inline constexpr auto never_stop = [](const auto&, int) { return false; };

// Calls draw(row, left values, right values) for the rows of a clockwise polygon from first_row to last_row. The
// last row that is reached is drawn even if it lies above first_row.
template <size_t N, class DrawSpan>
void walk_edges(std::span<const tmap_vertex<N>> corners, const y_bounds<N>& bounds, int first_row, int last_row,
                DrawSpan draw) {
    Sides<N> sides(corners, bounds);
    walk_sides(sides, bounds.top->row, first_row, std::min(last_row, bounds.bottom_row), draw, never_stop);
}

template <size_t N, class DrawSpan>
void walk_edges(std::span<const tmap_vertex<N>> corners, int first_row, int last_row, DrawSpan draw) {
    if (!corners.empty())
        walk_edges(corners, compute_y_bounds(corners), first_row, last_row, draw);
}

// The same walk for a polygon of one or two rows, from its top. Its sides need no steps: a side of one row reaches
// its lower corner's values exactly, as times_reciprocal(d, 1.0) is d.
template <size_t N, class DrawSpan>
void walk_two_rows(std::span<const tmap_vertex<N>> corners, const y_bounds<N>& bounds, int last_row, DrawSpan draw) {
    using Corner = const tmap_vertex<N>*;
    const int row = bounds.top->row;
    last_row = std::min(last_row, bounds.bottom_row);
    if (row >= last_row) {
        if (row == last_row)
            draw(row, bounds.top->values, bounds.right_top->values);
        return;
    }
    const auto preceding = [&](Corner corner) { return corner == &corners.front() ? &corners.back() : corner - 1; };
    const auto following = [&](Corner corner) { return corner == &corners.back() ? &corners.front() : corner + 1; };
    Corner left = bounds.top; // past a level top edge, as the left side turns its corners in the first row
    while (preceding(left)->row == row)
        left = preceding(left);
    draw(row, left->values, bounds.right_top->values);
    draw(row + 1, preceding(left)->values, following(bounds.right_top)->values);
}
