// Colours while a picture is being painted: components from 0 to 1, which may overshoot until it is finished.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace datagen {

struct Color {
    double r = 0, g = 0, b = 0;
    double alpha = 1;
};

constexpr Color rgb(uint32_t hex) { return {(hex >> 16) / 255.0, (hex >> 8 & 0xFF) / 255.0, (hex & 0xFF) / 255.0}; }

constexpr Color BLACK{0, 0, 0}, WHITE{1, 1, 1};
constexpr Color CLEAR{0, 0, 0, 0};
constexpr Color HOLE{0, 0, 0, -1}; // in an overlay: the texture below is cut away too

// Brightening and adding light both keep the left colour's alpha.
constexpr Color operator*(Color c, double k) { return {c.r * k, c.g * k, c.b * k, c.alpha}; }
constexpr Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.alpha}; }

constexpr Color with_alpha(Color c, double alpha) { return {c.r, c.g, c.b, alpha}; }

constexpr double saturate(double value) { return std::clamp(value, 0.0, 1.0); }

// 0 at `from`, 1 at `to`, eased in between. `from` may be the greater.
constexpr double smoothstep(double from, double to, double value) {
    const double t = saturate((value - from) / (to - from));
    return t * t * (3 - 2 * t);
}

constexpr Color mix(Color a, Color b, double t) {
    t = saturate(t);
    return with_alpha(a * (1 - t) + b * t, a.alpha + (b.alpha - a.alpha) * t);
}

// Through evenly spaced stops as t runs from 0 to 1.
constexpr Color gradient(std::initializer_list<Color> stops, double t) {
    const double position = saturate(t) * static_cast<double>(stops.size() - 1);
    const size_t index = std::min(static_cast<size_t>(position), stops.size() - 2);
    return mix(stops.begin()[index], stops.begin()[index + 1], position - static_cast<double>(index));
}

} // namespace datagen
