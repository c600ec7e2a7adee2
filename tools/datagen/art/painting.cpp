/*
 * Paints shapes into a grid of colours. Brushes end in plot(), which clips and blends a single
 * pixel; curved and slanted shapes reach it through cover(), which tests pixel centres against a
 * condition. A brush should touch each pixel once, because a translucent colour laid twice comes
 * out stronger. Edges are hard, and shrunk() smooths them by averaging a larger picture.
 */
#include "datagen/art/painting.h"

#include <cmath>

namespace datagen {

Painting::Painting(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

Painting::Painting(int width, int height, const Shader& shader) : Painting(width, height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            at(x, y) = shader((x + 0.5) / width, (y + 0.5) / height);
}

void Painting::plot(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Color& pixel = at(x, y);
    // Erasing colours replace the pixel, and an empty pixel takes the new colour with its alpha,
    // so nothing mixes with the black stored in CLEAR. Otherwise the pixel moves toward the opaque
    // colour: alpha 0.5 over 0.5 gives 0.75.
    pixel = color.alpha <= 0 || pixel.alpha <= 0 ? color : mix(pixel, with_alpha(color, 1), color.alpha);
}

void Painting::fill(Rect area, Color color) {
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            plot(area.x + x, area.y + y, color);
}

// Paints a separate picture first, so u and v span the area even where it extends past the edge.
void Painting::shade(Rect area, const Shader& shader) { paste({area.width, area.height, shader}, area.x, area.y); }

void Painting::outline(Rect area, Color color) {
    fill({area.x, area.y, area.width, 1}, color);
    fill({area.x, area.y + area.height - 1, area.width, 1}, color);
    // The sides leave out the corner pixels, which the top and bottom rows have already painted.
    fill({area.x, area.y + 1, 1, area.height - 2}, color);
    fill({area.x + area.width - 1, area.y + 1, 1, area.height - 2}, color);
}

void Painting::bevel(Rect area, double strength) {
    // Shadows are stronger than highlights: a strength of 0.3 gives alphas 0.3 and 0.51. A
    // strength of 0 would make plot() erase the edge, as it does for any alpha of 0.
    const Color light = with_alpha(WHITE, std::abs(strength)), dark = with_alpha(BLACK, std::abs(strength) * 1.7);
    const Color top_left = strength > 0 ? light : dark, bottom_right = strength > 0 ? dark : light;
    // The four strips do not overlap; the top right and bottom left corners go to the second
    // colour.
    fill({area.x, area.y, area.width - 1, 1}, top_left);
    fill({area.x, area.y + 1, 1, area.height - 2}, top_left);
    fill({area.x, area.y + area.height - 1, area.width, 1}, bottom_right);
    fill({area.x + area.width - 1, area.y, 1, area.height - 1}, bottom_right);
}

void Painting::cover(Point low, Point high, Color color, const std::function<bool(Point)>& is_inside) {
    // The box is widened by a pixel at its low end and clipped to the picture, so is_inside has
    // the final say on the shape.
    for (int y = std::max(0, static_cast<int>(low.y) - 1); y <= high.y && y < height_; ++y)
        for (int x = std::max(0, static_cast<int>(low.x) - 1); x <= high.x && x < width_; ++x)
            if (is_inside({x + 0.5, y + 0.5}))
                plot(x, y, color);
}

void Painting::line(Point from, Point to, Color color, double thickness) {
    // The lower limit avoids dividing by zero when both ends coincide; the line is then a dot.
    const double dx = to.x - from.x, dy = to.y - from.y, length_squared = std::max(dx * dx + dy * dy, 1e-9);
    cover({std::min(from.x, to.x) - thickness, std::min(from.y, to.y) - thickness},
          {std::max(from.x, to.x) + thickness, std::max(from.y, to.y) + thickness}, color, [&](Point p) {
              // Finds the nearest place on the segment. Clamping it to the ends makes them round.
              const double t = saturate(((p.x - from.x) * dx + (p.y - from.y) * dy) / length_squared);
              return std::hypot(from.x + t * dx - p.x, from.y + t * dy - p.y) <= thickness / 2;
          });
}

// A thickness beyond the radius leaves no hole; with exactly the radius, a pixel centred on the
// middle would fail the test.
void Painting::disc(Point center, double radius, Color color) { ring(center, radius, radius + 1, color); }

void Painting::ring(Point center, double radius, double thickness, Color color) {
    cover({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}, color, [&](Point p) {
        const double distance = std::hypot(p.x - center.x, p.y - center.y);
        // The thickness grows inward: radius 5 and thickness 2 cover distances above 3 up to 5.
        return distance <= radius && distance > radius - thickness;
    });
}

void Painting::polygon(const std::vector<Point>& corners, Color color) {
    Point low = corners.front(), high = low;
    for (const Point corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    cover(low, high, color, [&](Point p) {
        bool inside = false;
        Point a = corners.back();
        for (const Point b : corners) {
            // Counts the edges to the right of the point; an odd number means inside, whichever
            // way the corners run. Level edges fail the first test, so the division is never by
            // zero, and a shared corner is not counted twice.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
                inside = !inside;
            a = b;
        }
        return inside;
    });
}

void Painting::paste(const Painting& other, int x, int y) {
    for (int row = 0; row < other.height(); ++row)
        for (int column = 0; column < other.width(); ++column)
            if (other.at(column, row).alpha != 0)
                plot(x + column, y + row, other.at(column, row));
}

Painting Painting::shrunk(int factor) const {
    // Rows and columns left over by the division are dropped.
    Painting small(width_ / factor, height_ / factor);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            Color sum = BLACK;
            double coverage = 0;
            for (int i = 0; i < factor * factor; ++i) {
                const Color pixel = at(x * factor + i % factor, y * factor + i / factor);
                // Weighting by alpha keeps the black of empty pixels out of the colour: one white
                // pixel among three clear ones gives white with alpha 0.25. HOLE counts as empty
                // here, so a block of holes becomes CLEAR.
                sum = sum + pixel * saturate(pixel.alpha);
                coverage += saturate(pixel.alpha);
            }
            if (coverage > 0)
                small.at(x, y) = with_alpha(sum * (1 / coverage), coverage / (factor * factor));
        }
    return small;
}

} // namespace datagen
