// A game in flight in a mine of the test's own, and ways to look at its screen.
#pragma once

#include "core/fix.h"
#include "datagen/mine/builder.h"
#include "graphics2d/rgb.h"
#include "main/cockpit/readout.h"
#include "support/game_driver.h"

// Takes the place of the mission's first level. Call it before the game starts.
void use_as_first_level(const datagen::Level& level);

struct Flight : GameDriver {
    explicit Flight(std::vector<std::string> options = {}, const datagen::Level& level = datagen::corridor(4));

    void select_view(int cockpit_mode);

    // Draws a frame of the given length here and now, without moving anything.
    void draw(fix frame_time = 0);
};

int count_color(const PixelRect& area, int palette_color);
int count_color(Rgb color); // on the whole screen
int brightness_of(const PixelRect& area);

// Whether every opaque pixel of that gauge is on the screen.
bool gauge_shows_at(int gauge, Pixel at);
