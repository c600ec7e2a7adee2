// Lines: clipping them to the canvas, and drawing them from both ends at once.
#include "graphics2d/draw.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The two pens of the symmetric double-step algorithm. They start at the line's ends and move towards each other,
// each the mirror image of the other. `along` and `across` are distances in memory.
class LinePens {
public:
    // Both end pixels are drawn here, which leaves length - 1 pixels for the steps.
    LinePens(uint8_t* start, uint8_t* end, int along, int across)
        : front_(start), back_(end), along_(along), across_(across), color_(uint8_t(grd_curcanv->color)) {
        *front_ = *back_ = color_;
    }

    void step_front(bool rises) { *(front_ += along_ + (rises ? across_ : 0)) = color_; }
    // Subtracts what step_front adds, so the same sequence of rises gives the mirrored path.
    void step_back(bool rises) { *(back_ -= along_ + (rises ? across_ : 0)) = color_; }

private:
    uint8_t* front_;
    uint8_t* back_;
    int along_, across_;
    uint8_t color_;
};

// `length` and `rise` are the line's extents along its longer and its shorter axis.
void draw_double_steps(LinePens pens, int length, int rise) {
    // The sign tells whether the slope is below one half. If so, two steps rise once or not at
    // all; otherwise they rise once or twice. One decision therefore settles two steps.
    const int mixed_change = 4 * rise - 2 * length;
    const bool shallow = mixed_change < 0;
    const int threshold = shallow ? 2 * rise : 2 * (rise - length);
    const int even_change = 2 * threshold;
    int decision = shallow ? even_change - length : even_change + length;

    struct PixelPair {
        bool first_rises, second_rises;
    };
    const auto next_pair = [&]() -> PixelPair {
        // The pair with equal steps: both flat on a shallow line, both rising on the other kind.
        if (shallow ? decision < 0 : decision > 0) {
            decision += even_change;
            return {!shallow, !shallow};
        }
        // With a single rise in the pair, this chooses which of the two steps takes it.
        const bool late = decision < threshold;
        decision += mixed_change;
        return {!late, late};
    };

    // Each round draws four pixels, two from either end. For length 9 and rise 2, the decision
    // starts at -1, so the first pair is flat; it is then 7, not below the threshold of 4, so the
    // second pair rises at once. The pens stop side by side at 4 and 5 along, both at height 1.
    for (int steps = (length - 1) / 4; steps > 0; --steps) {
        const PixelPair pair = next_pair();
        for (bool rises : {pair.first_rises, pair.second_rises}) {
            pens.step_front(rises);
            pens.step_back(rises);
        }
    }

    // One to three pixels can be left between the pens. For length 12 that is 11 pixels: two
    // rounds draw 8, then the front pen draws two and the back pen one.
    const int remainder = (length - 1) % 4;
    const PixelPair middle = next_pair();
    if (remainder >= 1)
        pens.step_front(middle.first_rises);
    if (remainder >= 2)
        pens.step_front(middle.second_rises);
    if (remainder == 3)
        pens.step_back(middle.first_rises);
}

// Projected ends can lie anywhere in the range of a fix, so their differences take 33 bits.
struct LineEnd {
    int64_t x, y;
};

// extent * part / whole, for 0 <= part <= whole. The product of the magnitudes just fits 64 unsigned bits.
int64_t share(int64_t extent, int64_t part, int64_t whole) {
    if (whole <= 0)
        return 0;
    // Dividing magnitudes and restoring the sign afterwards rounds towards zero in both
    // directions.
    const auto magnitude = int64_t(uint64_t(std::abs(extent)) * uint64_t(part) / uint64_t(whole));
    return extent < 0 ? -magnitude : magnitude;
}

// Moves the end along the line to column x. From (-10, 0) towards (30, 20), column 0 is 10 of 40
// across, so y becomes 20 * 10 / 40 = 5.
void slide_to_column(LineEnd& end, const LineEnd& other, int64_t x) {
    end = {x, end.y + share(other.y - end.y, std::abs(x - end.x), std::abs(other.x - end.x))};
}

void slide_to_row(LineEnd& end, const LineEnd& other, int64_t y) {
    end = {end.x + share(other.x - end.x, std::abs(y - end.y), std::abs(other.y - end.y)), y};
}

} // namespace

void gr_hline(int x1, int x2, int y) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        gr_upixel(x, y);
}

void gr_vline(int y1, int y2, int x) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        gr_upixel(x, y);
}

void gr_universal_uline(int x1, int y1, int x2, int y2) {
    const raster_bitmap& canvas = grd_curcanv->bitmap;
    // Vertical and horizontal lines leave here, so draw_double_steps gets a rise of at least 1.
    if (x1 == x2)
        return gr_vline(y1, y2, x1);
    if (y1 == y2)
        return gr_hline(x1, x2, y1);
    if (canvas.type != BM_INDEX8)
        return;

    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool steep = dy > dx;
    // Orders the ends so that the longer axis increases, which makes `along` positive; only
    // `across` carries a sign. From (2, 9) to (5, 1) the ends are swapped, and x then falls by 3
    // over 8 rows.
    if (steep ? y1 > y2 : x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    uint8_t* start = canvas.row(y1) + x1;
    uint8_t* end = canvas.row(y2) + x2;
    if (steep)
        draw_double_steps({start, end, canvas.rowsize, x2 > x1 ? 1 : -1}, dy, dx);
    else
        draw_double_steps({start, end, 1, y2 > y1 ? canvas.rowsize : -canvas.rowsize}, dx, dy);
}

int gr_uline(fix x1, fix y1, fix x2, fix y2) {
    // Tested here as well, because gr_universal_uline handles horizontal and vertical lines before
    // it looks at the type.
    if (grd_curcanv->bitmap.type != BM_INDEX8)
        return LINE_NOT_DRAWN;
    gr_universal_uline(f2i(x1), f2i(y1), f2i(x2), f2i(y2));
    return LINE_WHOLE;
}

int gr_line(fix x1, fix y1, fix x2, fix y2) {
    const int64_t xmax = i2f(grd_curcanv->bitmap.w - 1), ymax = i2f(grd_curcanv->bitmap.h - 1);
    LineEnd upper{x1, y1}, lower{x2, y2};
    if (upper.y > lower.y)
        std::swap(upper, lower);
    if (upper.y > ymax || lower.y < 0 || std::min(x1, x2) > xmax || std::max(x1, x2) < 0)
        return LINE_NOT_DRAWN;

    int result = LINE_WHOLE;
    // Brings both ends within the columns first. Sliding can move the line off the rows: on a 10 x
    // 10 canvas, (-10, 5) to (5, 20) meets column 0 at y = 15, so nothing is left to draw.
    for (auto [end, other] : {std::pair{&upper, &lower}, std::pair{&lower, &upper}}) {
        if (end->x < 0 || end->x > xmax) {
            slide_to_column(*end, *other, end->x < 0 ? 0 : xmax);
            if (upper.y > ymax || lower.y < 0)
                return LINE_NOT_DRAWN;
            result = LINE_SHORTENED;
        }
    }
    // x needs no second check after this, since the new point lies between two ends that are
    // already within the columns.
    if (upper.y < 0) {
        slide_to_row(upper, lower, 0);
        result = LINE_SHORTENED;
    }
    if (lower.y > ymax) {
        slide_to_row(lower, upper, ymax);
        result = LINE_SHORTENED;
    }
    gr_uline(fix(upper.x), fix(upper.y), fix(lower.x), fix(lower.y));
    return result;
}
