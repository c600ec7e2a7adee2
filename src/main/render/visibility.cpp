#include "main/render/visibility.h"

#include "graphics3d/view.h"
#include "main/render/render.h"
#include "main/render/sibling_order.h"
#include "main/render/vertex_cache.h"
#include "main/world/geometry.h"
#include "main/world/wall.h"

#include <algorithm>
#include <optional>
#include <utility>

int N_render_segs = 0;
std::array<int16_t, MAX_RENDER_SEGS> Render_list;
std::array<int16_t, MAX_RENDER_SEGS> Seg_depth;
std::array<render_window, MAX_RENDER_SEGS> render_windows;
int first_terminal_seg = 0;

namespace {

// Only believed where the render list agrees, so it never needs clearing.
std::array<int16_t, MAX_SEGMENTS> last_render_pos;

// Whether an entry's sides have been looked through since its window last grew; how many have not, and the first of
// them, or somewhere before it.
std::array<bool, MAX_RENDER_SEGS> processed;
int unprocessed_count = 0;
int first_unprocessed = 0;

void mark_unprocessed(int entry) {
    processed[entry] = false;
    ++unprocessed_count;
    first_unprocessed = std::min(first_unprocessed, entry);
}

// The sides of an entry's segment that may show what lies beyond, nearest last. They depend only on the segment and the
// view, so an entry that is looked through again when its window grows takes them from here.
struct OpenSides {
    bool known;
    uint8_t count;
    std::array<int8_t, SIDES_PER_SEGMENT> sides;
};
std::array<OpenSides, MAX_RENDER_SEGS> open_sides;

// As get_side_verts, but inline: the list asks for a side's corners once to see through it and again to see how far.
std::array<int16_t, CORNERS_PER_SIDE> corners_of(int segnum, int sidenum) {
    const auto& verts = Segments[segnum].verts;
    const auto& slots = Side_to_verts[sidenum];
    return {verts[slots[0]], verts[slots[1]], verts[slots[2]], verts[slots[3]]};
}

render_window box_around(const render_window& a, const render_window& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bot, b.bot)};
}

render_window overlap(const render_window& a, const render_window& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bot, b.bot)};
}

// Whether every point of the box lies on or beyond one edge of the window.
bool is_beyond_window(const render_window& box, const render_window& window) {
    return box.right <= window.left || box.left >= window.right || box.bot <= window.top || box.top >= window.bot;
}

// The part of the window that shows the side, if any.
std::optional<render_window> window_through(int segnum, int sidenum, const render_window& window) {
    const auto corners = corners_of(segnum, sidenum);
    project_list(corners);
    for (const int vertex : corners)
        if (!(Segment_points[vertex].flags & G3_PROJECTED))
            return window;

    clip_summary off_view;
    int16_t left = INT16_MAX, top = INT16_MAX, right = -INT16_MAX, bot = -INT16_MAX;
    for (const int vertex : corners) {
        const g3_point& point = Segment_points[vertex];
        const auto x = int16_t(f2i(point.sx)), y = int16_t(f2i(point.sy));
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bot = std::max(bot, y);
        off_view.add(point.codes);
    }
    const render_window box{left, top, right, bot};
    if (off_view.all || is_beyond_window(box, window))
        return std::nullopt;
    return overlap(window, box);
}

void append_entry(int segnum, int depth, const render_window& window) {
    const int entry = N_render_segs++;
    Render_list[entry] = int16_t(segnum);
    Seg_depth[entry] = int16_t(depth);
    render_windows[entry] = window;
    mark_unprocessed(entry);
    open_sides[entry].known = false;
    last_render_pos[segnum] = int16_t(entry);
}

// A segment that is seen through several sides gets the box around all their windows.
void widen_entry(int entry, const render_window& window) {
    const render_window widened = box_around(render_windows[entry], window);
    if (widened != render_windows[entry]) {
        render_windows[entry] = widened;
        if (processed[entry])
            mark_unprocessed(entry);
    }
}

bool is_list_full() { return N_render_segs == MAX_RENDER_SEGS; }

bool may_see_through(int segnum, int sidenum) {
    return (side_passability(Segments[segnum], sidenum) & DOORWAY_RENDER_PAST) &&
           !(rotate_list(corners_of(segnum, sidenum)).all & G3_CLIP_BEHIND);
}

const OpenSides& sorted_open_sides(int entry) {
    OpenSides& known = open_sides[entry];
    if (known.known)
        return known;
    const int segnum = Render_list[entry];
    std::array<int, SIDES_PER_SEGMENT> storage;
    size_t count = 0;
    for (int sidenum = 0; sidenum < SIDES_PER_SEGMENT; ++sidenum)
        if (may_see_through(segnum, sidenum))
            storage[count++] = sidenum;
    sort_seg_children(Segments[segnum], std::span(storage.data(), count));
    known.known = true;
    known.count = uint8_t(count);
    std::copy_n(storage.begin(), count, known.sides.begin());
    return known;
}

void look_through_sides(int entry, int depth) {
    const int segnum = Render_list[entry];
    const OpenSides& open = sorted_open_sides(entry);
    for (const int sidenum : std::span(open.sides.data(), open.count)) {
        const auto window = window_through(segnum, sidenum, render_windows[entry]);
        if (!window)
            continue;
        const int child = Segments[segnum].children[sidenum];
        if (const int listed = render_pos(child); listed >= 0)
            widen_entry(listed, *window);
        else
            append_entry(child, depth, *window);
        if (is_list_full())
            return;
    }
}

} // namespace

int render_pos(int segnum) {
    const int entry = last_render_pos[segnum];
    return entry < N_render_segs && Render_list[entry] == segnum ? entry : -1;
}

void build_segment_list(int start_segment) {
    N_render_segs = first_terminal_seg = unprocessed_count = first_unprocessed = 0;
    append_entry(start_segment, 0, {0, 0, int16_t(Canvas_width - 1), int16_t(Canvas_height - 1)});

    for (int depth = 0; depth < Render_depth; ++depth) {
        first_terminal_seg = N_render_segs;
        if (unprocessed_count == 0)
            return; // and so would every pass after this one
        const int start = std::exchange(first_unprocessed, MAX_RENDER_SEGS);
        for (int entry = start; entry < first_terminal_seg; ++entry) {
            if (processed[entry])
                continue;
            processed[entry] = true;
            --unprocessed_count;
            look_through_sides(entry, depth);
            if (is_list_full()) {
                first_terminal_seg = entry;
                return;
            }
        }
    }
}
