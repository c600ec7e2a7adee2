#include "graphics2d/scale.h"

#include "graphics2d/canvas.h"
#include "graphics2d/rle.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

// Calls repeat(source index, copies) so that the copies of all source items add up to the destination's length.
template <class Repeat> void stretch(int source_length, int dest_length, Repeat repeat) {
    if (source_length <= 0 || dest_length <= 0)
        return;
    const int whole = dest_length / source_length, remainder = dest_length % source_length;
    for (int i = 0, sum = 0; i < source_length; ++i) {
        sum += remainder;
        const bool extra = sum >= source_length;
        if (extra)
            sum -= source_length;
        repeat(i, whole + extra);
    }
}

// One axis of a sprite after clipping: canvas pixels first..last show the source from `from` to `to`.
struct SpriteAxis {
    int first, last;
    fix from, to;

    fix step() const { return (to - from) / (last - first); }
    int source_steps() const { return f2i(to) - f2i(from); }
};

// Projected corners can lie anywhere in the range of a fix, so their differences take 64 bits.
std::optional<SpriteAxis> clip_axis(int64_t start, int64_t end, int source_size, int canvas_size) {
    const int64_t limit = i2f(canvas_size) - FIX_ONE / 2;
    if (start >= end || start >= limit || end < 0 || source_size < 1)
        return std::nullopt;
    const int64_t extent = i2f(source_size - 1);
    const SpriteAxis axis{
        .first = f2i(fix(std::max<int64_t>(start, 0))),
        .last = f2i(fix(std::min(end, limit))),
        .from = start < 0 ? fix(-start * extent / (end - start)) : 0,
        .to = fix(end > limit ? (limit - start) * extent / (end - start) : extent),
    };
    return axis.first < axis.last ? std::optional(axis) : std::nullopt;
}

// Pixels `from` to before `to` in one colour: a pixel or a few as a rule, where a call to memset would cost more. A
// machine that stores a word at any address fills four pixels or more by words, the last of which may overlap the
// one before.
[[gnu::always_inline]] inline void fill_run(uint8_t* dest, int from, int to, uint8_t color) {
#ifdef __SSE2__
    if (to - from >= 4) {
        const uint64_t eight = color * 0x0101010101010101u;
        const auto four = uint32_t(eight);
        if (to - from <= 8) {
            std::memcpy(dest + from, &four, sizeof(four));
            std::memcpy(dest + to - sizeof(four), &four, sizeof(four));
            return;
        }
        for (uint8_t *at = dest + from, *const last = dest + to - sizeof(eight); at < last; at += sizeof(eight))
            std::memcpy(at, &eight, sizeof(eight));
        std::memcpy(dest + to - sizeof(eight), &eight, sizeof(eight));
        return;
    }
#endif
    for (int x = from; x < to; ++x)
        dest[x] = color;
}

void reduce_row(uint8_t* dest, const uint8_t* source, int count, fix u, fix step) {
    for (uint8_t* const end = dest + count; dest != end; ++dest, u += step)
        *dest = source[f2i(u)];
}

// Where each column of a sprite drawn no larger than its bitmap begins on the canvas: the first of the row's pixels
// that shows that column or one after it. The step is not negative, as clipping leaves the source's first column
// before its last.
class ColumnStarts {
public:
    ColumnStarts(int count, fix u, fix step, int columns) {
        for (int column = 0, pixel = 0; column <= columns; ++column) {
            for (; pixel < count && f2i(u) < column; ++pixel)
                u += step;
            starts_[column] = uint16_t(pixel);
        }
    }

    int operator[](int column) const { return starts_[column]; }

private:
    // Static, like the runs below, so only one sprite's starts are held at a time.
    static inline std::array<uint16_t, MAX_RLE_WIDTH + 1> starts_;
};

// The same from a run-length row, read as it stands, but leaving the canvas where the sprite is clear. A pixel beyond
// the row's end, which may come before the bitmap's width, is clear.
void reduce_encoded_row(uint8_t* dest, const uint8_t* row, int count, const ColumnStarts& starts) {
    for_each_rle_piece(row, [&](int x, int length, uint8_t color) {
        const int end = starts[x + length];
        if (color != TRANSPARENCY_COLOR)
            fill_run(dest, starts[x], end, color);
        return end < count;
    });
}

// Calls draw(first canvas row, number of rows, source row number) for each source row that shows, from the top.
template <class DrawRows> void for_each_source_row(const SpriteAxis& down, DrawRows draw) {
    const fix step = down.step();
    fix v = down.from;
    for (int y = down.first; y <= down.last;) {
        const int top = y, source_row = f2i(v);
        for (; y <= down.last && f2i(v) == source_row; v += step)
            ++y;
        draw(top, y - top, source_row);
    }
}

// Spreads source_steps + 1 pixels over dest_steps + 1 in runs, the first and the last being half as long.
class RunSlicer {
public:
    RunSlicer(int source_steps, int dest_steps) : runs_(source_steps + 1) {
        const int whole = dest_steps / source_steps, remainder = dest_steps % source_steps;
        const int adjust_up = 2 * remainder, adjust_down = 2 * source_steps;
        const bool odd = whole & 1;
        int error = remainder - (odd ? source_steps : adjust_down);

        add_run(0, whole / 2 + (remainder != 0 || odd));
        for (int middle = 1; middle < source_steps; ++middle) {
            error += adjust_up;
            const bool longer = error > 0;
            if (longer)
                error -= adjust_down;
            add_run(middle, whole + longer);
        }
        add_run(source_steps, whole / 2 + 1);
    }

    // Each stretch of opaque pixels is magnified once, and copied from there to the other rows.
    void magnify(uint8_t* dest, int rowsize, int rows, const uint8_t* source) const {
        const auto is_hole = [](uint8_t color) { return color == TRANSPARENCY_COLOR; };
        for (const uint8_t *end = source, *const last = source + runs_; end != last;) {
            const uint8_t* const start = std::find_if_not(end, last, is_hole);
            if (start == last)
                return;
            end = std::find_if(start, last, is_hole);
            const int left = run_starts_[start - source], right = run_starts_[end - source];
            for (int x = left; x < right; ++x)
                dest[x] = source[source_columns_[x]];
            copy_down(dest, rowsize, rows, left, right);
        }
    }

    // The same from a run-length row, whose pixels from `first` on show. It is read as it stands: a run becomes
    // a fill, and a hole is passed over.
    void magnify_encoded(uint8_t* dest, int rowsize, int rows, const uint8_t* row, int first) const {
        const int last = first + runs_;
        int left = -1, right = -1; // the opaque stretch drawn so far
        for_each_rle_piece(row, [&](int x, int length, uint8_t color) {
            const int from = std::max(x, first), to = std::min(x + length, last);
            if (from >= to)
                return x + length < last;
            const int start = run_starts_[from - first], end = run_starts_[to - first];
            if (color == TRANSPARENCY_COLOR) {
                if (left >= 0)
                    copy_down(dest, rowsize, rows, left, right);
                left = -1;
            } else {
                if (left < 0)
                    left = start;
                right = end;
                fill_run(dest, start, end, color);
            }
            return to < last;
        });
        if (left >= 0)
            copy_down(dest, rowsize, rows, left, right);
    }

private:
    static void copy_down(uint8_t* dest, int rowsize, int rows, int left, int right) {
        for (int row = 1; row < rows; ++row)
            std::memcpy(dest + row * rowsize + left, dest + left, size_t(right - left));
    }

    static void add_run(int column, int length) {
        std::fill_n(&source_columns_[run_starts_[column]], length, uint16_t(column));
        run_starts_[column + 1] = uint16_t(run_starts_[column] + length);
    }

    // Static, as a canvas can be too wide for the stack.
    static inline std::array<uint16_t, MAX_BITMAP_SIZE + 1> run_starts_, source_columns_;
    int runs_;
};

} // namespace

void scale_line(const uint8_t* source, uint8_t* dest, int source_length, int dest_length) {
    stretch(source_length, dest_length, [&](int x, int copies) {
        for (; copies > 0; --copies)
            *dest++ = source[x];
    });
}

void gr_bitmap_scale_to(const raster_bitmap& source, const raster_bitmap& dest) {
    if (source.w <= 0 || dest.w <= 0)
        return;
    int dest_y = 0;
    stretch(source.h, dest.h, [&](int y, int copies) {
        for (int copy = 0; copy < copies; ++copy, ++dest_y) {
            if (copy > 0 || source.w == dest.w)
                std::memmove(dest.row(dest_y), copy > 0 ? dest.row(dest_y - 1) : source.row(y), size_t(dest.w));
            else
                scale_line(source.row(y), dest.row(dest_y), source.w, dest.w);
        }
    });
}

void show_fullscr(const raster_bitmap& bitmap) {
    if (grd_curcanv->bitmap.type == BM_INDEX8)
        gr_bitmap_scale_to(bitmap, grd_curcanv->bitmap);
}

void scale_bitmap(const raster_bitmap& bitmap, screen_point top_left, screen_point bottom_right) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    const auto across = clip_axis(top_left.x, bottom_right.x, bitmap.w, canvas.w);
    const auto down = clip_axis(top_left.y, bottom_right.y, bitmap.h, canvas.h);
    if (!across || !down)
        return;

    const int source_steps = across->source_steps(), dest_steps = across->last - across->first;
    if (source_steps <= 0 || source_steps >= dest_steps) {
        const fix step = across->step();
        if (bitmap.flags & BMF_RLE) {
            RleRows encoded(bitmap);
            const ColumnStarts starts(dest_steps + 1, across->from, step, bitmap.w);
            for_each_source_row(*down, [&](int top, int rows, int source_row) {
                const uint8_t* const row = encoded.seek(source_row);
                for (int y = top; y < top + rows; ++y)
                    reduce_encoded_row(canvas.row(y) + across->first, row, dest_steps + 1, starts);
            });
        } else {
            for_each_source_row(*down, [&](int top, int rows, int source_row) {
                for (int y = top; y < top + rows; ++y)
                    reduce_row(canvas.row(y) + across->first, bitmap.row(source_row), dest_steps + 1, across->from,
                               step);
            });
        }
    } else if (source_steps > 1) {
        const RunSlicer slicer(source_steps, dest_steps);
        const int first = f2i(across->from);
        if (bitmap.flags & BMF_RLE) {
            RleRows encoded(bitmap);
            for_each_source_row(*down, [&](int top, int rows, int source_row) {
                slicer.magnify_encoded(canvas.row(top) + across->first, canvas.rowsize, rows, encoded.seek(source_row),
                                       first);
            });
        } else {
            for_each_source_row(*down, [&](int top, int rows, int source_row) {
                slicer.magnify(canvas.row(top) + across->first, canvas.rowsize, rows, bitmap.row(source_row) + first);
            });
        }
    }
}
