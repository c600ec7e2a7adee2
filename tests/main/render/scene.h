// A corridor to look at, in which every texture is one flat colour: bitmap and texture n have colour n.
#pragma once

#include "main/render/render.h"
#include "support/corridor.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

constexpr uint8_t ROCK = test_color(HUE_GRAY), RED = test_color(HUE_RED), GREEN = test_color(HUE_GREEN);
constexpr uint8_t BLUE = test_color(HUE_BLUE), YELLOW = test_color(HUE_YELLOW), CYAN = test_color(HUE_CYAN);
constexpr int GRATE = 256; // yellow bars around a transparent middle

class Scene : public testing::Test {
protected:
    Scene() { build(20); }

    // Fully lit rock, seen from the ship.
    void build(int length);
    static void set_static_light(fix light);
    // Fills the screen with magenta first, and gives the colour in the middle.
    static uint8_t render();

private:
    std::vector<OwnedBitmap> bitmaps_;
};
