/*
 * Paints skies, planets and skylines by working out a colour for each point of a picture.
 * paint_space makes the picture, and paint_planet and paint_ridge then shade over it, so what is
 * farther away has to be painted first. planet_of supplies the colours of a world, and ground_of
 * derives its ground from them.
 */
#include "datagen/starter/scenery.h"

#include "datagen/art/noise.h"

#include <cmath>

namespace datagen::starter {

namespace {

constexpr double RING_REACH = 2.1; // in radii of the planet

// x and y are in radii from the planet's middle.
Color globe(const Planet& planet, double x, double y) {
    // The point must lie inside the disc, or the root is of a negative number. Since 0.96 and 0.28
    // squared add up to 1, the tilted latitude stays within the range of asin.
    const double z = std::sqrt(1 - x * x - y * y), latitude = std::asin(y * 0.96 + x * 0.28) / TURN;
    const double longitude = std::atan2(x, z) / TURN;
    const double rock = fractal(longitude, latitude, 12, 21, 5);
    const double belts = noise(0, latitude + 0.03 * rock, 1, 44, 22);
    // `bands` weighs belts against rock. The rock term is stretched about the middle for contrast:
    // 0.5 stays 0.5, while about 0.31 already gives 0.
    const Color surface =
        mix(planet.dark, planet.light, planet.bands * belts + (1 - planet.bands) * (2.6 * rock - 0.8));
    return surface * (0.04 + 1.05 * smoothstep(-0.15, 0.95, -0.62 * x - 0.42 * y + 0.66 * z));
}

Color planet_pixel(const Planet& planet, double x, double y) {
    const bool on_globe = x * x + y * y < 1;
    const double along = x * 0.96 - y * 0.28, across = (y * 0.96 + x * 0.28) / 0.26, orbit = std::hypot(along, across);
    // The near half of the ring, where `across` is positive, covers the globe, and the far half
    // shows only beside it. At x = 0, y = 0.5 the orbit is about 1.85 and the ring wins; at y =
    // -0.5 the globe does.
    if (planet.ringed && orbit > 1.3 && orbit < RING_REACH && (across > 0 || !on_globe))
        return planet.light * (0.25 + 0.6 * noise(orbit, 0, 14, 1, 23));
    return on_globe ? globe(planet, x, y) : CLEAR;
}

} // namespace

Planet planet_of(World world) {
    switch (world) {
    case WORLD_MOON: return {rgb(0x606060), rgb(0xD0D0CC)};
    case WORLD_VENUS: return {rgb(0xB07830), rgb(0xF8E0A0), 0.55};
    case WORLD_MERCURY: return {rgb(0x584838), rgb(0xC0A890)};
    case WORLD_MARS: return {rgb(0x703018), rgb(0xE08858)};
    case WORLD_JUPITER: return {rgb(0xA05830), rgb(0xF0E0C0), 0.92};
    case WORLD_SATURN: return {rgb(0xB08848), rgb(0xF0DCA8), 0.96, true};
    case WORLD_URANUS: return {rgb(0x58A8C0), rgb(0xB0E8F0), 0.95};
    case WORLD_NEPTUNE: return {rgb(0x1830B0), rgb(0x5888F8), 0.8};
    default: return {rgb(0x585070), rgb(0xE0D4E0)};
    }
}

Rock ground_of(World world) {
    const Planet planet = planet_of(world);
    // Relies on the order of World: Jupiter and whatever follows it get icy ground.
    const double icy = world >= WORLD_JUPITER ? 0.6 : 0; // these mines are on moons
    return {mix(planet.dark, rgb(0x586878), icy), mix(planet.light, rgb(0xD0DCE8), icy), 6, 0.2};
}

Painting paint_space(int width, int height, Color nebula, int seed) {
    Painting sky(width, height, [&](double u, double v) {
        return nebula * (0.4 * smoothstep(0.45, 0.85, fractal(u, v * 0.7, 3, seed)));
    });
    for (int star = 0; star < width; ++star) {
        const Color tint = mix(rgb(0xFCE0B8), rgb(0xB8D0FC), random_at(star, 1, seed));
        // There are as many stars as the picture is wide. The fourth power keeps bright ones rare:
        // a draw of 0.5 gives an alpha of only 0.19, a draw of 1 gives 0.85.
        sky.plot(static_cast<int>(random_at(star, 2, seed) * width),
                 static_cast<int>(random_at(star, 3, seed) * height),
                 with_alpha(tint, 0.15 + 0.7 * std::pow(random_at(star, 4, seed), 4)));
    }
    return sky;
}

void paint_planet(Painting& sky, Point center, double radius, const Planet& planet, double brightness) {
    sky.shade(sky.bounds(), [&](double u, double v) {
        // Turns fractions of the picture into pixels and then into radii, so `center` and `radius`
        // are in pixels and the radius must not be 0.
        return planet_pixel(planet, (u * sky.width() - center.x) / radius, (v * sky.height() - center.y) / radius) *
               brightness;
    });
}

void paint_ridge(Painting& sky, double level, Color color, int seed) {
    sky.shade(sky.bounds(), [&](double u, double v) {
        const double depth = v - level - 0.3 * (fractal(u, 0, 4, seed, 5) - 0.5);
        if (depth < 0)
            return CLEAR;
        // The change in noise a small step to the side serves as the slope, which lights one flank
        // of each bump and darkens the other.
        const double slope = fractal(u + 0.006, v, 10, seed) - fractal(u, v, 10, seed);
        return color * (std::exp(-7 * depth) * (0.8 + 5 * slope));
    });
}

} // namespace datagen::starter
