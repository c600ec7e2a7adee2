/*
 * Scatters random directions over the upper half of the sky and plots those in view, in shades
 * that grow darker through the list. generate_starfield has to fill the array before draw_stars
 * has anything to spread over the sky.
 */
#include "main/cockpit/stars.h"

#include "core/random.h"
#include "graphics2d/draw.h"
#include "graphics3d/view.h"

#include <array>

namespace {

constexpr int STAR_COUNT = 500;
constexpr int STARS_PER_SHADE = 64;
constexpr int BRIGHTEST_SHADE = 62;
constexpr int SHADE_STEP = 6;
constexpr int RANDOM_TO_DISTANCE = 16384;

std::array<vms_vector, STAR_COUNT> stars;

} // namespace

void generate_starfield() {
    for (vms_vector& star : stars) {
        star.x = (kv_rand() - KV_RAND_MAX / 2) * RANDOM_TO_DISTANCE;
        star.z = (kv_rand() - KV_RAND_MAX / 2) * RANDOM_TO_DISTANCE;
        star.y = kv_rand() / 2 * RANDOM_TO_DISTANCE;
    }
}

void draw_stars() {
    for (int i = 0; i < STAR_COUNT; ++i) {
        if (i % STARS_PER_SHADE == 0) {
            // Stars 0 to 63 get shade 62, the next 64 get 56, and the last 52 get 62 - 7 * 6 = 20.
            const int shade = BRIGHTEST_SHADE - i / STARS_PER_SHADE * SHADE_STEP;
            gr_setcolor(gr_find_closest_color(shade, shade, shade));
        }
        g3_point point{};
        // The viewer's position plays no part, so flying on never brings a star nearer.
        static_cast<vms_vector&>(point) = g3_rotate_delta_vec(stars[i]);
        if (g3_code_point(point) != 0)
            continue;
        g3_project_point(point);
        if (point.flags & G3_PROJECTED)
            gr_pixel(f2i(point.sx), f2i(point.sy));
    }
}
