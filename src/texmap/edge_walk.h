// Walking down the left and the right side of a polygon on the screen, one row at a time.
#pragma once

#include "core/fix.h"

#include <algorithm>
#include <array>
#include <span>

// 1 / d for the lengths of edges and spans. A bent or degenerate polygon can ask for 0 or less, and gets 1.0.
inline fix reciprocal(int d) {
    static constexpr auto fix_recip = [] {
        std::array<fix, 641> table{FIX_ONE};
        for (size_t i = 1; i < table.size(); ++i)
            table[i] = FIX_ONE / fix(i);
        return table;
    }();
    return d < int(fix_recip.size()) ? fix_recip[std::max(d, 0)] : FIX_ONE / d;
}

// A corner with the N quantities that are carried along its edges. The first is its x on the screen.
template <size_t N> struct tmap_vertex {
    int row;
    std::array<fix, N> values;
};

// One side of a polygon, going from corner to corner in one direction.
template <size_t N> class Edge {
public:
    Edge(std::span<const tmap_vertex<N>> corners, int upper, int direction) : corners_(corners), direction_(direction) {
        start_at(upper);
    }

    const std::array<fix, N>& values() const { return values_; }

    // The polygon must reach below this row.
    void turn_corners_in(int row) {
        if (row != end_row_)
            return;
        int upper = lower_;
        while (corners_[following(upper)].row == row)
            upper = following(upper);
        start_at(upper);
    }

    void step_down() {
#pragma GCC unroll 8
        for (size_t i = 0; i < N; ++i)
            values_[i] += steps_[i];
    }

private:
    int following(int corner) const {
        const int next = corner + direction_, count = int(corners_.size());
        return next < 0 ? count - 1 : next == count ? 0 : next;
    }

    void start_at(int upper) {
        lower_ = following(upper);
        end_row_ = corners_[lower_].row;
        values_ = corners_[upper].values;
        const fix per_row = reciprocal(end_row_ - corners_[upper].row);
        for (size_t i = 0; i < N; ++i)
            steps_[i] = fixmul(corners_[lower_].values[i] - values_[i], per_row);
    }

    std::span<const tmap_vertex<N>> corners_;
    int direction_;
    int lower_ = 0, end_row_ = 0;
    std::array<fix, N> values_, steps_;
};

struct y_bounds {
    int top;       // the leftmost of the highest corners
    int right_top; // where the right side begins: past a level top edge
    int bottom_row;
};

template <size_t N> y_bounds compute_y_bounds(std::span<const tmap_vertex<N>> corners) {
    const int count = int(corners.size());
    const auto place = [&](int i) { return std::pair(corners[i].row, f2i(corners[i].values[0])); };
    const auto succmod = [&](int i) { return i + 1 < count ? i + 1 : 0; };

    int top = 0, bottom_row = corners[0].row;
    for (int i = 1; i < count; ++i) {
        if (place(i) < place(top))
            top = i;
        bottom_row = std::max(bottom_row, corners[i].row);
    }
    int right_top = top;
    while (bottom_row > corners[top].row && corners[succmod(right_top)].row == corners[top].row)
        right_top = succmod(right_top);
    return {top, right_top, bottom_row};
}

// Calls draw(row, left values, right values) for the rows of a clockwise polygon from first_row to last_row. The
// last row that is reached is drawn even if it lies above first_row.
template <size_t N, class DrawSpan>
void walk_edges(std::span<const tmap_vertex<N>> corners, int first_row, int last_row, DrawSpan draw) {
    if (corners.empty())
        return;
    const y_bounds bounds = compute_y_bounds(corners);
    last_row = std::min(last_row, bounds.bottom_row);
    Edge<N> left(corners, bounds.top, -1), right(corners, bounds.right_top, 1);
    for (int row = corners[bounds.top].row; row <= last_row; ++row) {
        if (row < last_row) {
            left.turn_corners_in(row);
            right.turn_corners_in(row);
        }
        if (row >= first_row || row == last_row)
            draw(row, left.values(), right.values());
        left.step_down();
        right.step_down();
    }
}
