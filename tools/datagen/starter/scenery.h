// Space, planets and ground, for the briefings and the view outside a mine.
#pragma once

#include "datagen/art/painting.h"
#include "datagen/starter/catalog.h"
#include "datagen/starter/surfaces.h"

namespace datagen::starter {

struct Planet {
    Color dark, light;
    double bands = 0; // 0 a rocky face, 1 belts of cloud
    bool ringed = false;
};

constexpr Planet HOME_PLANET{rgb(0x1848B8), rgb(0xB8E0D8), 0.15};

Planet planet_of(World world);
Rock ground_of(World world);

Painting paint_space(int width, int height, Color nebula, int seed);
// Lit from the upper left. `brightness` dims it where text will stand.
void paint_planet(Painting& sky, Point center, double radius, const Planet& planet, double brightness = 1);
// A jagged skyline with dark ground below it. `level` is a fraction of the picture's height.
void paint_ridge(Painting& sky, double level, Color color, int seed);

} // namespace datagen::starter
