/*
 * Follows points and shapes through the 3D pipeline: the view and its nested instances, clip
 * codes, projection, clipping and drawing. The Pipeline fixture puts the eye at the origin without
 * a turn and draws in colour 1, so results can be checked by counting pixels. Most shapes are
 * given directly in view coordinates through in_view, while the instance and cube tests send
 * points through the view. Tests that switch to a canvas of another size start the frame again,
 * because the view's scale depends on it. After drawing, free_point_num must be back at 0, which
 * shows that the temporary corners made by clipping were returned.
 */
#include "graphics2d/draw.h"
#include "graphics3d/clip.h"
#include "graphics3d/draw.h"
#include "graphics3d/view.h"
#include "support/process.h"
#include "support/screenshot.h"
#include "support/test_screen.h"
#include "texmap/texmap.h"

#include <gtest/gtest.h>
#include <random>

namespace {

class Pipeline : public testing::Test {
protected:
    Pipeline() {
        open_test_screen();
        g3_start_frame();
        g3_set_view_matrix({}, vmd_identity_matrix, FIX_ONE);
        gr_setcolor(1);
    }

    // Places the positions as they are, without the view's turn or scale. The polygon points into
    // points_, which the next call fills again from the start, so it has to be used before that.
    // More than 100 positions make at() throw.
    g3_polygon in_view(const std::vector<vms_vector>& positions) {
        list_.clear();
        for (const vms_vector& position : positions) {
            list_.push_back(&points_.at(list_.size()));
            g3_place_point(*list_.back(), position);
        }
        return list_;
    }

    static int drawn() { return count_pixels(grd_curcanv->bitmap, 1); }

    std::array<g3_point, 100> points_{};
    std::vector<g3_point*> list_;
};

TEST_F(Pipeline, ScalesTheViewByCanvasAndZoom) {
    // The longer side of the canvas shrinks its axis: 200 / 320 = 0.625 for x, 100 / 200 = 0.5 for
    // y. A zoom up to 1 multiplies z, while a larger one divides x and y, so 320x240 at zoom 2
    // gives 0.75 / 2 and 1 / 2 and no scale exceeds 1.
    const struct {
        int width, height;
        fix zoom;
        vms_vector scale;
    } cases[] = {{320, 200, 1_fx, {0.625_fx, 1_fx, 1_fx}},
                 {100, 200, 0.5_fx, {1_fx, 0.5_fx, 0.5_fx}},
                 {320, 240, 2_fx, {0.375_fx, 0.5_fx, 1_fx}}};
    for (const auto& [width, height, zoom, scale] : cases) {
        const GuardedCanvas canvas(width, height);
        g3_start_frame();
        g3_set_view_angles({1_fx, 2_fx, 3_fx}, {0, 0, QUARTER_TURN}, zoom);
        g3_point point;
        g3_rotate_point(point, {9_fx, 3_fx, 1_fx}); // 8 ahead, 1 up, 2 to the right
        EXPECT_EQ(vms_vector(point), (vms_vector{2 * scale.x, scale.y, 8 * scale.z}));
        EXPECT_EQ(g3_calc_point_depth({9_fx, 3_fx, 1_fx}), point.z);

        g3_project_point(point);
        // Goes back from the pixel to a direction in the world. Dropping the fraction of the pixel
        // accounts for the tolerance.
        const vms_vector ray = g3_point_2_vec(f2i(point.sx), f2i(point.sy));
        EXPECT_LT(vm_vec_dist(ray, vm_vec_normalized({8_fx, 1_fx, -2_fx})), 0.02_fx);
    }
}

TEST_F(Pipeline, CodesAndProjectsPoints) {
    const struct {
        vms_vector position;
        int codes, flags;
        fix sx;
    } cases[] = {
        {{2_fx, 0, 2_fx}, 0, G3_PROJECTED, 320_fx},
        {{-4_fx, 3_fx, 2_fx}, G3_CLIP_LEFT | G3_CLIP_TOP, G3_PROJECTED, -160_fx},
        {{0, 0, 0}, 0, G3_OVERFLOW, 0},
        {{300_fx, 0, 1_fx}, G3_CLIP_RIGHT, G3_OVERFLOW, 0},
        {{5_fx, -5_fx, -1_fx}, G3_CLIP_RIGHT | G3_CLIP_BOTTOM | G3_CLIP_BEHIND, 0, 0},
    };
    for (const auto& [position, codes, flags, sx] : cases) {
        g3_point point{};
        EXPECT_EQ(g3_place_point(point, position), codes);
        g3_project_point(point);
        EXPECT_EQ(point.flags, flags);
        EXPECT_EQ(point.sx, sx);
    }
}

TEST_F(Pipeline, AnInstanceThatIsNotTurnedIsPlacedAsByItsMatrix) {
    std::mt19937 random(4);
    // The random shift spreads the values over all magnitudes, from whole units down to single
    // bits.
    const auto value = [&] { return fix(random()) >> random() % 32; };
    for (int i = 0; i < 2000; ++i) {
        g3_set_view_angles({value(), value(), value()}, {fixang(random()), fixang(random()), fixang(random())},
                           value());
        const vms_vector position{value(), value(), value()};
        const vms_matrix identity = vm_angles_2_matrix({});
        g3_start_instance_matrix(position, &identity);
        const vms_matrix matrix = View_matrix;
        const vms_vector eye = View_position;
        g3_done_instance();

        const vms_angvec no_turn{};
        g3_start_instance_angles(position, &no_turn);
        // Compared bit for bit: a turn of zero must round exactly as the identity matrix does,
        // even where the values wrap around.
        ASSERT_EQ(View_position, eye);
        ASSERT_EQ(View_matrix.right, matrix.right);
        ASSERT_EQ(View_matrix.up, matrix.up);
        ASSERT_EQ(View_matrix.forward, matrix.forward);
        g3_done_instance();
    }
}

TEST_F(Pipeline, ClipCodesFollowThePyramidForAnyValues) {
    std::mt19937 random(5);
    constexpr fix EXTREMES[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX};
    // One value in three comes from the ends of the range or from around zero, where points fall
    // exactly on a plane. Those get no code, as the comparisons are strict. Behind the eye,
    // opposite codes can meet: x = 0 with z = -1 is both left and right.
    const auto value = [&] { return random() % 3 ? fix(random()) : EXTREMES[random() % std::size(EXTREMES)]; };
    for (int i = 0; i < 20000; ++i) {
        const vms_vector position{value(), value(), value()};
        const auto [x, y, z] = position;
        const int expected = (x < -z ? G3_CLIP_LEFT : 0) | (x > z ? G3_CLIP_RIGHT : 0) | (y < -z ? G3_CLIP_BOTTOM : 0) |
                             (y > z ? G3_CLIP_TOP : 0) | (z < 0 ? G3_CLIP_BEHIND : 0);
        g3_point point{};
        ASSERT_EQ(g3_place_point(point, position), expected) << x << " " << y << " " << z;
        ASSERT_EQ(point.codes, expected);
    }
}

TEST_F(Pipeline, InstancesNestUpToALimit) {
    const vms_angvec turn{0, 0, QUARTER_TURN};
    g3_start_instance_angles({0, 0, 10_fx}, &turn);
    g3_start_instance_angles({0, 0, 4_fx}, nullptr);
    g3_point point;
    g3_rotate_point(point, {1_fx, 2_fx, 0});
    // The inner instance moves the point to (1, 2, 4), the quarter turn makes that (4, 2, -1), and
    // the outer position adds 10 to z. The view then scales x by 0.75, giving (3, 2, 9).
    EXPECT_EQ(vms_vector(point), (vms_vector{3_fx, 2_fx, 9_fx}));
    g3_done_instance();
    g3_done_instance();
    EXPECT_EQ(View_position, vmd_zero_vector);

    // Sixteen levels are accepted and the next is fatal.
    for (int i = 0; i < 16; ++i)
        g3_start_instance_matrix({}, nullptr);
    EXPECT_FALSE(fatal_error_of([] { g3_start_instance_matrix({}, nullptr); }).empty());
}

TEST_F(Pipeline, ClippingPutsNewCornersOnThePlaneWithTheirShareOfTexture) {
    // At depth 2 the left plane is at x = -2, halfway along both edges that lead to the corner at
    // -4.
    const g3_polygon triangle = in_view({{0, 1_fx, 2_fx}, {0, -1_fx, 2_fx}, {-4_fx, 1_fx, 2_fx}});
    // Only corner 0 is marked as having texture. The new corner between 1 and 2 is therefore just
    // G3_TEMP, and the one between 2 and 0 gets u halfway from 1 to 0.
    points_[0].flags = G3_HAS_UV;
    points_[2].u = 1_fx;
    clip_summary codes{G3_CLIP_LEFT, 0};
    const g3_polygon clipped = clip_polygon(triangle, codes);

    ASSERT_EQ(clipped.size(), 4u);
    EXPECT_EQ(vms_vector(*clipped[1]), (vms_vector{-2_fx, 0, 2_fx}));
    EXPECT_EQ(clipped[1]->flags, G3_TEMP);
    EXPECT_EQ(vms_vector(*clipped[2]), (vms_vector{-2_fx, 1_fx, 2_fx}));
    EXPECT_EQ(clipped[2]->u, 0.5_fx);
    EXPECT_EQ(codes.any, 0);
}

TEST_F(Pipeline, ReportsWhatItDidNotDraw) {
    const OwnedBitmap texture(64, 64);
    const uvl uvls[3]{};
    // The first triangle lies wholly above the view, where y exceeds z. The second is inside it
    // but faces away, and the third has a corner at the eye that cannot be projected.
    EXPECT_EQ(g3_draw_poly(in_view({{0, 3_fx, 1_fx}, {1_fx, 2_fx, 1_fx}, {0, 2_fx, 1_fx}})), G3_NOT_DRAWN);
    EXPECT_EQ(g3_check_and_draw_poly(in_view({{0, 0, 4_fx}, {1_fx, 0, 4_fx}, {0, 1_fx, 4_fx}})), G3_REJECTED);
    EXPECT_EQ(g3_draw_tmap(in_view({{0, 0, 0}, {0, 1_fx, 4_fx}, {1_fx, 0, 4_fx}}), uvls, texture), G3_REJECTED);
    EXPECT_EQ(g3_draw_poly({}), G3_NOT_DRAWN);
    EXPECT_EQ(g3_draw_bitmap({0, 0, -1_fx}, 1_fx, 1_fx, texture), G3_NOT_DRAWN);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(Pipeline, DrawsWhatIsInFrontOfShapesThatReachBehindTheEye) {
    // The front edge is 1 below the eye at depth 4, so it falls on row 120 + 120 / 4 = 150 and the
    // floor fills the 90 rows beneath.
    g3_draw_poly(in_view({{-99_fx, -1_fx, 4_fx}, {99_fx, -1_fx, 4_fx}, {99_fx, -1_fx, -9_fx}, {-99_fx, -1_fx, -9_fx}}));
    EXPECT_NEAR(drawn(), 320 * 90, 320 * 2); // a floor, from row 150 down

    gr_clear_canvas(0);
    gr_setcolor(1);
    in_view({{1_fx, 0, 4_fx}, {1_fx, 0, -0.5_fx}});
    g3_draw_line(points_[0], points_[1]);
    EXPECT_EQ(drawn(), 120); // from column 200 to the edge
    EXPECT_EQ(free_point_num, 0);
}

TEST_F(Pipeline, RodsSpritesAndSpheresHaveTheirSizeInTheWorld) {
    OwnedBitmap picture = bitmap_of({64, 64, 2});
    // Only the upper half of the picture has the counted colour, so a picture drawn upside down
    // misses the pixel checked below. Without lighting the colours arrive unchanged.
    std::fill_n(picture.data, 64 * 32, 1);
    picture.flags = BMF_NO_LIGHTING;
    in_view({{0, -1_fx, 4_fx}, {0, 1_fx, 4_fx}, {0, 0, 4_fx}});
    // A unit at depth 4 is 30 pixels, so full shapes are about 61 across and the picture counts
    // for half its height. The flat rod narrows to a point, which halves its area too, and the
    // sphere is a disc with a radius near 30.5.
    const std::pair<std::function<void()>, int> cases[] = {
        {[&] { g3_draw_rod_tmap(picture, points_[0], 1_fx, points_[1], 1_fx, 1_fx); }, 61 * 30},
        {[&] { g3_draw_rod_flat(points_[0], 0, points_[1], 1_fx); }, 61 * 31},
        {[&] {
             g3_draw_bitmap({0, 0, 4_fx}, 1_fx, 1_fx, picture);
         },
         61 * 31},
        {[&] { g3_draw_sphere(points_[2], 1_fx); }, 2920},
    };
    for (const auto& [draw, pixels] : cases) {
        gr_clear_canvas(0);
        gr_setcolor(1);
        draw();
        EXPECT_NEAR(drawn(), pixels, 65);
        EXPECT_EQ(screen_pixel(160, 100), 1);
    }
}

TEST_F(Pipeline, PolygonsOfManyCornersAreDrawnOrDroppedWhole) {
    // With both radii at 1.2 the 25 corners form a plain round shape that the edges cut a few
    // times. The 98 corners alternate between 1.2 and 0.5, and their many spikes cross the edges
    // so often that clipping adds more corners than can be handled.
    for (auto [corners, inner_radius, result] : {std::tuple{25, 1.2, G3_DRAWN}, {98, 0.5, G3_NOT_DRAWN}}) {
        std::vector<vms_vector> star;
        for (int i = 0; i < corners; ++i) {
            const double angle = 2 * M_PI * i / corners, radius = (i % 2 ? inner_radius : 1.2) * FIX_ONE;
            star.push_back({fix(radius * std::sin(angle)), fix(radius * std::cos(angle)), FIX_ONE});
        }
        EXPECT_EQ(g3_draw_poly(in_view(star)), result);
        EXPECT_EQ(free_point_num, 0);
    }
}

TEST_F(Pipeline, FlyingInsideACubeLeavesNoGapsAndNothingOutsideTheCanvas) {
    constexpr int SIDES[6][4] = {{6, 7, 5, 4}, {3, 2, 0, 1}, {7, 3, 1, 5}, {2, 6, 4, 0}, {2, 3, 7, 6}, {4, 5, 1, 0}};
    constexpr uvl UVLS[] = {{0, 0, 1_fx}, {2_fx, 0, 0.5_fx}, {2_fx, -2_fx, 0.2_fx}, {0, -2_fx, 1_fx}};
    OwnedBitmap texture(64, 64);
    // Squares of 8x8 texels in two colours: i / 8 changes along a row and i / 512 after eight
    // rows.
    for (int i = 0; i < TEXTURE_PIXELS; ++i)
        texture.data[i] = test_color((i / 8 + i / 512) % 2 ? HUE_RED : HUE_BLUE);
    const GuardedCanvas canvas(120, 90);
    std::mt19937 random(7);
    // Seven times in eight the eye is within 9 units of the centre on this axis, otherwise less
    // than 300 / 65536 of a unit from the wall at 10.
    const auto coordinate = [&] { return random() % 8 ? fix(random() % 18_fx) - 9_fx : 10_fx - fix(random() % 300); };
    const auto angle = [&] { return fixang(random()); };
    int gaps = 0;

    for (int frame = 0; frame < 3000; ++frame) {
        // The cycles of 3 and 5 have no common factor, so each drawer meets both interpolations
        // within 15 frames.
        select_tmap(std::array{"c", "fp", "quad"}[frame % 3]);
        Interpolation_method = frame % 5 ? INTERPOLATE_PERSPECTIVE : INTERPOLATE_LINEAR;
        const vms_vector eye{coordinate(), coordinate(), coordinate()};
        gr_clear_canvas(0);
        g3_start_frame();
        g3_set_view_angles(eye, {angle(), angle(), angle()}, 0.5625_fx);
        g3_point p[8];
        // The bits of the corner number choose the sides: 1 for x, 2 for y, 4 for z. SIDES relies
        // on this, and 7 - i below is the opposite corner.
        for (int i = 0; i < 8; ++i)
            g3_rotate_point(p[i], {i & 1 ? 10_fx : -10_fx, i & 2 ? 10_fx : -10_fx, i & 4 ? 10_fx : -10_fx});

        for (const auto& [a, b, c, d] : SIDES) {
            g3_draw_tmap(std::array{&p[a], &p[b], &p[c], &p[d]}, UVLS, texture);
            ASSERT_EQ(free_point_num, 0);
        }
        // Gaps count only while the eye keeps its distance from the walls; very close to one, only
        // the guard and the temporary points are checked.
        if (std::max({eye.x, eye.y, eye.z}) < 9_fx)
            gaps += count_pixels(canvas.bitmap(), 0);
        if (frame == 3)
            screenshot("cube");
        for (int i = 0; i < 8; ++i) {
            g3_draw_line(p[i], p[7 - i]);
            ASSERT_EQ(free_point_num, 0);
        }
        // Less than a unit ahead and often far closer, so the sprite can be many times larger than
        // the canvas.
        g3_draw_bitmap(eye + Unscaled_matrix.forward * fix(random() % 1_fx >> random() % 12), 3_fx, 3_fx, texture);
        g3_end_frame();
    }
    EXPECT_LT(gaps, 3000);
    EXPECT_TRUE(canvas.guard_is_intact());
}

} // namespace
