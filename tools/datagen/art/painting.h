// A full-colour picture and the brushes that work on it. Brushes clip, and blend by their colour's alpha.
#pragma once

#include "datagen/art/color.h"

#include <functional>
#include <numbers>
#include <vector>

namespace datagen {

constexpr double TURN = 2 * std::numbers::pi;

struct Point {
    double x, y;
};

struct Rect {
    int x, y, width, height;

    constexpr Rect inset(int by) const { return {x + by, y + by, width - 2 * by, height - 2 * by}; }
};

class Painting {
public:
    // A colour for every place, given as fractions of the width and height.
    using Shader = std::function<Color(double u, double v)>;

    Painting(int width, int height, Color fill = CLEAR);
    Painting(int width, int height, const Shader& shader);

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    Color& at(int x, int y) { return pixels_[y * width_ + x]; }
    Color at(int x, int y) const { return pixels_[y * width_ + x]; }

    void plot(int x, int y, Color color); // CLEAR and HOLE erase
    void fill(Rect area, Color color);
    void shade(Rect area, const Shader& shader); // with u and v across the area; CLEAR leaves a pixel as it is
    void outline(Rect area, Color color);
    void bevel(Rect area, double strength = 0.3); // lit from the top left; a negative strength sinks the area
    void line(Point from, Point to, Color color, double thickness = 1);
    void disc(Point center, double radius, Color color);
    void ring(Point center, double radius, double thickness, Color color);
    void polygon(const std::vector<Point>& corners, Color color);
    void paste(const Painting& other, int x, int y);

    Painting shrunk(int factor) const; // averaging, for smooth edges

private:
    void cover(Point low, Point high, Color color, const std::function<bool(Point)>& is_inside);

    int width_, height_;
    std::vector<Color> pixels_;
};

} // namespace datagen
