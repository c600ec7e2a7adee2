/*
 * Starts a game in a level supplied by the test and reads the result back from the screen. Flight
 * writes the level, starts flying and waits until the view is steady; the free functions then
 * count colours, add up brightness or compare a gauge with the pixels at its place.
 */
#include "flight.h"

#include "graphics2d/palette.h"
#include "graphics2d/screen.h"
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/game/game_clock.h"
#include "main/game/screen.h"
#include "support/test_screen.h"

void use_as_first_level(const datagen::Level& level) {
    datagen::write_file("level01.rkl", datagen::write_level(level));
}

Flight::Flight(std::vector<std::string> options, const datagen::Level& level) : GameDriver(std::move(options)) {
    // Must come before start_flying, which loads the level.
    use_as_first_level(level);
    start_flying();
    wait(1500); // for the ship's arrival to fade
}

void Flight::select_view(int cockpit_mode) {
    select_cockpit(cockpit_mode);
    run_frames(2);
}

void Flight::draw(fix frame_time) {
    FrameTime = frame_time;
    game_do_render_frame();
}

int count_color(const PixelRect& area, int palette_color) {
    int count = 0;
    // Both ends belong to the area: {98, 155, 114, 184} is 17 by 30 pixels.
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            count += screen_pixel(x, y) == palette_color;
    return count;
}

int count_color(Rgb color) { return count_pixels(grd_curscreen->canvas.bitmap, closest_color(color)); }

int brightness_of(const PixelRect& area) {
    int sum = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            for (int component = 0; component < 3; ++component)
                sum += gr_palette[3 * screen_pixel(x, y) + component];
    return sum;
}

// The picture's top left corner goes to at. One differing opaque pixel is enough for a no.
bool gauge_shows_at(int gauge, Pixel at) {
    const raster_bitmap& picture = piggy_resident_bitmap(Gauges[gauge]);
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x)
            if (picture.row(y)[x] != TRANSPARENCY_COLOR && picture.row(y)[x] != screen_pixel(at.x + x, at.y + y))
                return false;
    return true;
}
