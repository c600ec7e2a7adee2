// The still wall textures, and the patterns that doors, models and pictures share with them.
#pragma once

#include "datagen/art/painting.h"
#include "datagen/starter/catalog.h"

namespace datagen::starter {

constexpr int TEXTURE_SIZE = 64;

struct Rock {
    Color dark, light;
    int stones = 4;      // across the texture
    double cracks = 0.5; // how deep the joints between them are
    double strata = 0;   // how strongly it is layered
    Color vein = CLEAR;
};

Painting paint_rock(const Rock& rock, int seed);

// Brushed and slightly stained.
Painting paint_metal(Color color, int seed, int width = TEXTURE_SIZE, int height = TEXTURE_SIZE);
// The same in riveted plates.
Painting paint_panels(Color color, int seed);

void paint_rivet(Painting& painting, int x, int y);
void paint_stripes(Painting& painting, Rect area, Color color = rgb(0xE8C020));
// A rounded bar along the longer side of the area.
void paint_pipe(Painting& painting, Rect area, Color color);
// A casing with a glowing middle.
void paint_light(Painting& painting, Rect area, Color color, double brightness = 1);

// Any texture that no effect or wall clip supplies.
Painting paint_surface(Texture texture);

} // namespace datagen::starter
