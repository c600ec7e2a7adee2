/*
 * Sets up the corridor and flat textures that the rendering tests look at, and draws one frame
 * over a marker colour so that undrawn pixels stand out.
 */
#include "scene.h"

#include "graphics2d/screen.h"
#include "main/data/piggy.h"
#include "main/weapons/ship_guns.h"
#include "support/virtual_clock.h"
#include "texmap/texmap.h"

void Scene::build(int length) {
    // The constructor has already built once, so a later build() keeps the clock, screen and
    // bitmaps and only lays the corridor anew.
    if (bitmaps_.empty()) {
        use_virtual_clock();
        open_test_screen();
        for (int color = 0; color < 256; ++color)
            bitmaps_.emplace_back(bitmap_of({64, 64, uint8_t(color)})).avg_color = uint8_t(color);
        OwnedBitmap& grate = bitmaps_.emplace_back(bitmap_of({64, 64, YELLOW}));
        // Starting at row 16, 32 rows of 64 pixels become transparent, which leaves yellow bars in
        // rows 0 to 15 and 48 to 63.
        std::fill_n(grate.row(16), 32 * 64, TRANSPARENCY_COLOR);
        grate.flags = BMF_TRANSPARENT;
        std::copy(bitmaps_.begin(), bitmaps_.end(), GameBitmaps.begin());
    }

    build_corridor(length);
    for (segment& seg : std::span(Segments).first(length))
        for (side& sd : seg.sides)
            sd.tmap_num = ROCK;
    set_static_light(FIX_ONE);
    Viewer = ConsoleObject;
    Player_fired_laser_this_frame = -1;
    Max_perspective_depth = 8;
    Max_linear_depth = Max_linear_depth_objects = 12;
}

void Scene::set_static_light(fix light) {
    for (segment& seg : std::span(Segments).first(Num_segments)) {
        seg.static_light = light;
        for (side& sd : seg.sides)
            for (uvl& corner : sd.uvls)
                corner.l = light;
    }
}

uint8_t Scene::render() {
    gr_clear_canvas(test_color(HUE_MAGENTA));
    render_frame(0);
    return screen_pixel(160, 120);
}
