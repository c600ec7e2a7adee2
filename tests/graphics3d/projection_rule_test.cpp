// Projection against its plain rule, for points on and around the edges of the view pyramid, very near and very far,
// on canvases of several sizes: the quotient by depth when it fits, and the overflow flag, with sx and sy kept, when
// it does not.
#include "graphics3d/view.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The product's magnitude, as a high and a low word, must leave the quotient within a fix.
std::optional<fix> plain_checkmuldiv(fix a, fix b, fix c) {
    const quad product = quad{a} * b;
    const uint64_t magnitude = product < 0 ? 0 - uint64_t(product) : uint64_t(product);
    const auto high = uint32_t(magnitude >> 32), low = uint32_t(magnitude);
    if (2 * quad{high} + (low >= 0x8000) >= c)
        return std::nullopt;
    return int32_t(product / c);
}

TEST(ProjectionRule, DividesByDepthOrFlagsTheOverflow) {
    std::mt19937 random(61);
    const auto any = [&] { return fix(random()) >> random() % 32; };
    for (const auto& [width, height] : {std::pair{320, 240}, {640, 480}, {1, 1}, {37, 500}}) {
        open_test_screen(width, height);
        g3_start_frame();
        for (int i = 0; i < 40'000; ++i) {
            const fix z = i % 4 ? any() : fix(FIX_ONE + int(random() % 5) - 2);
            const fix edges[] = {z, -z, z + 1, -z - 1, z - 1, -z + 1, any(), INT32_MIN, INT32_MAX, 0};
            const vms_vector at{edges[random() % 10], edges[random() % 10], z};
            g3_point point;
            g3_place_point(point, at);
            point.sx = 123, point.sy = 456;
            g3_project_point(point);

            const bool behind = z < 0;
            const auto x = plain_checkmuldiv(at.x, Canv_w2, z), y = plain_checkmuldiv(at.y, Canv_h2, z);
            const bool fits = !behind && x && y;
            ASSERT_EQ(point.flags, behind ? 0 : fits ? G3_PROJECTED : G3_OVERFLOW) << at.x << ", " << at.y << ", " << z;
            ASSERT_EQ(point.sx, fits ? Canv_w2 + *x : 123) << at.x << ", " << at.y << ", " << z;
            ASSERT_EQ(point.sy, fits ? Canv_h2 - *y : 456) << at.x << ", " << at.y << ", " << z;
        }
    }
}

} // namespace
