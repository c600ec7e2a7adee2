/*
 * Assembles small models as byte code with ModelList, draws them through the interpreter and
 * checks single pixels, the rotated points or the whole picture. The Model fixture sets up the
 * screen, the point buffer, the joint angles and one green texture, and its view makes model units
 * easy to turn into pixels. Other tests run the code through chunk listing, validation and reach
 * without drawing it. Byte offsets in those tests follow the layout that jointed_model and
 * add_textured_plate produce, so a change to either model has to be carried over to them.
 */
#include "datagen/format/model_code.h"
#include "graphics2d/draw.h"
#include "graphics3d/draw.h"
#include "graphics3d/interpreter.h"
#include "graphics3d/model_code.h"
#include "graphics3d/view.h"
#include "support/process.h"
#include "support/test_screen.h"
#include "texmap/texmap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using datagen::Bytes;
using datagen::ModelList;
using datagen::Vec3;

constexpr uint8_t RED = test_color(HUE_RED), BLUE = test_color(HUE_BLUE), GREEN = test_color(HUE_GREEN);
// Listed in the same order as the corners from square(), so each corner gets its own corner of the
// texture.
const std::vector<datagen::TexturePoint> WHOLE_TEXTURE{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Two units across, facing the viewer of a model that is not turned.
std::vector<Vec3> square(Vec3 center) {
    return {center + Vec3{-1, 1, 0}, center + Vec3{1, 1, 0}, center + Vec3{1, -1, 0}, center + Vec3{-1, -1, 0}};
}

// A polygon shows from one side only, so the same four points are used twice with the corners in
// opposite order.
ModelList two_sided_plate(Vec3 center, int color) {
    const auto points = square(center);
    return ModelList()
        .points(points)
        .flat_polygon(face_of(points, {0, 1, 2, 3}), color)
        .flat_polygon(face_of(points, {3, 2, 1, 0}), color);
}

// The points are numbered from 10, clear of the 0 to 3 of the flat plates. Several plates in one
// list reuse these numbers, which works because each polygon is drawn before the next list of
// points replaces them. Returns the list passed in, not a copy.
ModelList& add_textured_plate(ModelList& list, Vec3 center, bool facing = true) {
    const auto points = square(center);
    const auto corners = facing ? std::vector{10, 11, 12, 13} : std::vector{13, 12, 11, 10};
    return list.points(points, 10).textured_polygon(face_of(points, corners, 10), 0, WHOLE_TEXTURE);
}

// A red plate before a blue one, and above them a joint with a green plate to its right.
Bytes jointed_model() {
    ModelList arm;
    add_textured_plate(arm, {3, 0, 0});
    // Red at z = -1 is on the side the sorting normal points to, blue at z = 1 behind it. The arm
    // hangs on angle 1 at (0, 3, 0), so its plate centres on (3, 3, 0) when not turned.
    return ModelList()
        .sort({}, {0, 0, -1}, two_sided_plate({0, 0, -1}, RED), two_sided_plate({0, 0, 1}, BLUE))
        .call(1, {0, 3, 0}, arm)
        .rod(0, {-4, 1, 0}, 0.4, {-4, -1, 0}, 0.4)
        .assemble()
        .bytes;
}

// The interpreter writes rotated points into points_, which the tests read afterwards, so the
// buffer has to be set before the first draw and live as long as the fixture.
class Model : public testing::Test {
protected:
    Model() {
        open_test_screen();
        g3_start_frame();
        g3_set_interp_points(points_.data());
        look_from_heading(0);
    }

    // From 12 units away, where a unit is 10 pixels.
    static void look_from_heading(fixang heading) {
        gr_clear_canvas(test_color(HUE_GRAY));
        const vms_matrix orientation = vm_angles_2_matrix({0, 0, heading});
        // The eye is moved back along its own forward axis, so the origin stays in the middle at
        // any heading. On the 320x240 screen a unit covers 120 pixels divided by the depth, hence
        // 10 at depth 12.
        g3_set_view_matrix(orientation.forward * -12_fx, orientation, FIX_ONE);
    }

    // Takes model units with y upwards, while rows count downwards: (3, 3) is pixel (190, 90).
    // Exact only for parts at depth 12.
    static uint8_t seen_at(int x, int y) { return screen_pixel(160 + 10 * x, 120 - 10 * y); }

    void draw(const Bytes& code, fix light = FIX_ONE, const fix* glow = nullptr) {
        g3_draw_polygon_model(code.data(), bitmaps_, angles_.data(), light, glow);
    }

    std::array<g3_point, MAX_MODEL_POINTS> points_{};
    std::array<vms_angvec, MAX_MODEL_ANGLES> angles_{};
    OwnedBitmap texture_ = bitmap_of({64, 64, GREEN});
    const raster_bitmap* bitmaps_[1] = {&texture_};
};

TEST_F(Model, TheNearerPartCoversTheFartherFromEitherSide) {
    draw(jointed_model());
    EXPECT_EQ(seen_at(0, 0), RED);
    EXPECT_EQ(seen_at(-4, 0), GREEN); // the rod
    // The eye is now at z = 12, where the blue plate at z = 1 is the nearer one.
    look_from_heading(HALF_TURN);
    draw(jointed_model());
    EXPECT_EQ(seen_at(0, 0), BLUE);
}

TEST_F(Model, AJointTurnsItsArm) {
    draw(jointed_model());
    EXPECT_EQ(seen_at(3, 3), GREEN);
    // Clears the first picture as well, so green left over from it cannot satisfy the checks
    // below.
    look_from_heading(0);
    angles_[1].bank = QUARTER_TURN;
    draw(jointed_model());
    EXPECT_NE(seen_at(3, 3), GREEN);
    // A quarter bank swings the plate from 3 units right of the joint at (0, 3) to 3 units above
    // it.
    EXPECT_EQ(seen_at(0, 6), GREEN);
}

TEST_F(Model, AsAShadowDarkensWhatIsBehindIt) {
    Gr_scanline_darkening_level = 14;
    g3_set_special_render(draw_tmap_flat, nullptr, nullptr);
    draw(jointed_model());
    // The textured plate leaves no green: it darkens the grey behind it to level 14.
    EXPECT_EQ(seen_at(3, 3), test_color(HUE_GRAY, 14));
}

TEST_F(Model, AGlowLightsTheNextFaceThatIsSeen) {
    // The first plate faces away and does not use up the glow. The middle one takes it, 0.25 * 32
    // = level 8, and the last is back at the light of 0.5, level 16.
    ModelList list = ModelList().glow();
    add_textured_plate(list, {-3, 0, 0}, false);
    add_textured_plate(list, {0, 0, 0});
    add_textured_plate(list, {3, 0, 0});
    const fix glow = 0.25_fx;
    draw(list.assemble().bytes, 0.5_fx, &glow);
    EXPECT_EQ(seen_at(0, 0), test_color(HUE_GREEN, 8));
    EXPECT_EQ(seen_at(3, 0), test_color(HUE_GREEN, 16));
    draw(list.assemble().bytes, 0.5_fx);
    EXPECT_EQ(seen_at(0, 0), test_color(HUE_GREEN, 16));
}

TEST_F(Model, MorphingTestsEachTriangleOnItsOwn) {
    const auto points = square({});
    const auto face = face_of(points, {0, 1, 2, 3});
    for (const ModelList& list : {ModelList().points(points).flat_polygon(face, GREEN),
                                  ModelList().points(points).textured_polygon(face, 0, WHOLE_TEXTURE)}) {
        // Clears the picture of the flat model before the textured one is tested.
        look_from_heading(0);
        // The last corner has crossed the diagonal, which turns its triangle over.
        const vms_vector positions[] = {{-4_fx, 4_fx, 0}, {4_fx, 4_fx, 0}, {4_fx, -4_fx, 0}, {6_fx, 6_fx, 0}};
        // The corners make the triangles 0-1-2 and 0-2-3. Corner 3 at (6, 6) lies on the same side
        // of the diagonal as corner 1, so the second triangle faces away. It would cover (5, 5),
        // which the first does not reach, so that pixel shows whether it was dropped.
        g3_draw_morphing_model(list.assemble().bytes.data(), bitmaps_, nullptr, FIX_ONE, positions);
        EXPECT_EQ(seen_at(3, 2), GREEN);
        EXPECT_NE(seen_at(-1, -1), GREEN);
        EXPECT_NE(seen_at(5, 5), GREEN);
    }
}

TEST_F(Model, PreparationTurnsColorsIntoPaletteIndices) {
    ModelList textured;
    add_textured_plate(textured, {5, 0, 0});
    // The colour is 15-bit with red 20 in the top five bits. Both plates sit in branches of a
    // sort, so preparation has to follow its offsets to reach them.
    Bytes code = ModelList().sort({}, {1, 0, 0}, textured, two_sided_plate({}, 20 << 10)).assemble().bytes;
    // Rewrites the colours inside the code, which is why the bytes are not const.
    g3_init_polygon_model(code.data());
    EXPECT_EQ(highest_texture_num, 0);
    draw(code);
    EXPECT_EQ(seen_at(0, 0), test_color(HUE_RED, 20));
}

TEST_F(Model, CodeAtAnyAddressIsDrawnAlike) {
    const Bytes code = jointed_model();
    // The extra bytes leave room to shift the code by each offset below the alignment of a fix.
    std::vector<uint8_t> buffer(code.size() + alignof(fix));
    const raster_bitmap& screen = grd_curcanv->bitmap;
    std::vector<uint8_t> first_picture;
    std::array<g3_point, MAX_MODEL_POINTS> first_points;
    for (size_t offset = 0; offset < alignof(fix); ++offset) {
        look_from_heading(QUARTER_TURN / 3);
        std::ranges::copy(code, buffer.begin() + offset);
        g3_draw_polygon_model(&buffer[offset], bitmaps_, angles_.data(), FIX_ONE, nullptr);
        std::vector<uint8_t> picture(screen.data, screen.data + screen.rowsize * screen.h);
        if (offset == 0) {
            first_picture = picture;
            first_points = points_;
            // Makes sure the reference picture shows something; otherwise blank pictures would
            // agree with each other.
            EXPECT_GT(count_pixels(screen, GREEN), 100);
            continue;
        }
        EXPECT_EQ(picture, first_picture) << offset;
        for (size_t i = 0; i < points_.size(); ++i)
            ASSERT_EQ(vms_vector(points_[i]), vms_vector(first_points[i])) << offset;
    }
}

// Points far out, whose differences from the eye wrap around, are rotated and coded as g3_rotate_point does it,
// however many a list holds, wherever it starts, and whether a morph replaces some of them.
TEST_F(Model, ListsOfPointsAreRotatedAsEachPointAlone) {
    std::mt19937 random(3);
    const auto anywhere = [&] { return std::uniform_real_distribution<double>(-32000, 32000)(random); };
    for (int count = 1; count <= 13; ++count) {
        for (const bool morphing : {false, true}) {
            // Lists start at point 0, 5 or 10.
            const int first = count % 3 * 5;
            std::vector<Vec3> world(size_t(count), Vec3{});
            for (Vec3& point : world)
                point = {anywhere(), anywhere(), anywhere()};
            const Bytes code = ModelList().points(world, first).assemble().bytes;
            // A morph replaces the first count / 2 points: of 7 points, 3 come from here and 4
            // from the model. With one point there is nothing to replace.
            const std::vector<vms_vector> replacements(size_t(morphing ? count / 2 : 0),
                                                       vms_vector{fix(random()), fix(random()), fix(random())});
            const vms_angvec angles{fixang(random()), fixang(random()), fixang(random())};
            g3_set_view_matrix({fix(random()), fix(random()), fix(random())}, vm_angles_2_matrix(angles), FIX_ONE);
            // Wipes the previous round, so a point that is not written shows up as a difference.
            points_.fill({});
            if (morphing)
                g3_draw_morphing_model(code.data(), bitmaps_, angles_.data(), FIX_ONE, replacements);
            else
                draw(code);

            const ModelOp op(code.data());
            for (int i = 0; i < count; ++i) {
                g3_point expected{};
                // op.point(i) reads the coordinate back from the code, so the expected value
                // starts from the same rounded fix as the drawing.
                g3_rotate_point(expected, size_t(i) < replacements.size() ? replacements[size_t(i)] : op.point(i));
                const g3_point& found = points_[size_t(first + i)];
                ASSERT_EQ(vms_vector(found), vms_vector(expected)) << count << " points, point " << i;
                ASSERT_EQ(found.codes, expected.codes) << count << " points, point " << i;
                ASSERT_EQ(found.flags, 0) << count << " points, point " << i;
            }
        }
    }
}

TEST(ModelCode, ChunksAreTheOffsetsOfOneList) {
    Bytes code = jointed_model(), copy = code;
    std::vector<model_chunk> chunks;
    // The result is the length of the top list with its end mark: sort 32, call 20, rod 36, end 2.
    // Each chunk's offset counts from the start of its own operation, so the call's field at byte
    // 48 has base 32 and offset 16.
    EXPECT_EQ(get_chunks(code.data(), copy.data(), chunks), 32 + 20 + 36 + 2);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[1].offset, 30);
    EXPECT_EQ(chunks[2].offset, 16);
    EXPECT_EQ(chunks[2].new_base, &copy[32]);
    code[0] = 9;
    EXPECT_TRUE(
        contains(fatal_error_of([&] { get_chunks(code.data(), copy.data(), chunks); }), "invalid polygon model"));
}

// Each turn wraps the list so far in one more call, so depth calls lie inside each other.
// Validation below accepts 9 levels and refuses 16.
Bytes nested_calls(int depth) {
    ModelList list;
    while (depth-- > 0)
        list = ModelList().call(1, {}, list);
    return list.assemble().bytes;
}

TEST(ModelCode, ValidationRefusesWhatCouldNotBeDrawn) {
    const auto changed = [](Bytes code, size_t offset, int value) {
        code.patch_u16(offset, uint16_t(value));
        return code;
    };
    ModelList list;
    const Bytes plate = add_textured_plate(list, {}).assemble().bytes, model = jointed_model();
    // The polygon follows a header of 8 bytes and four points of 12, so it starts at byte 56. Its
    // bitmap number is 28 bytes in and its first corner 30 bytes in.
    constexpr size_t POLYGON = 8 + 4 * 12;
    Bytes doubling; // each level leads to the next one twice
    // A level is 2 + 26 + 2 + 2 + 2 = 34 bytes, so both offsets of 34 lead to the next level. Each
    // offset is in range, but following every path through 40 levels would take 2 to the 40th
    // visits.
    for (int level = 0; level < 40; ++level)
        doubling.u16(pm_sort_normal).zeros(26).u16(34).u16(34).u16(pm_end);

    // A glow number of -1 is accepted, unlike a bitmap or angle number of -1 below.
    const Bytes odd_glow = changed(ModelList().glow().assemble().bytes, 2, -1);
    for (const Bytes& good : {plate, model, nested_calls(9), odd_glow})
        EXPECT_TRUE(g3_validate_polygon_model(good, 1));
    // In order: code that is empty or lacks its end, an unknown operation, counts and numbers out
    // of range, and a polygon cut short. The changes to model make a sort lead to itself and
    // backwards, then spoil the call's angle and the rod's bitmap. The last cases are a huge
    // corner count and too deep nesting.
    const Bytes bad[] = {
        {},
        Bytes(plate.begin(), plate.end() - 2),
        changed(plate, 0, 9),
        changed(plate, 2, -1),
        changed(plate, 4, 997),
        changed(plate, POLYGON + 28, 1),
        changed(plate, POLYGON + 30, 1000),
        Bytes().u16(pm_flat_poly).u16(26).zeros(100),
        changed(model, 28, 0),
        changed(model, 30, -2),
        changed(model, 32 + 2, 10),
        changed(model, 32 + 2, -1),
        changed(model, 32 + 20 + 2, 1),
        changed(model, 32 + 20 + 2, -1),
        Bytes().u16(pm_flat_poly).u16(0xFFFF).zeros(100),
        nested_calls(16),
        doubling.u16(pm_end),
    };
    for (const Bytes& code : bad)
        EXPECT_FALSE(g3_validate_polygon_model(code, 1)) << "case " << &code - bad;
}

TEST_F(Model, DamagedCodeThatPassesValidationIsSafeToDraw) {
    const GuardedCanvas canvas(60, 40);
    // The view takes its scale from the canvas, which has just become a smaller one.
    g3_start_frame();
    std::mt19937 random(8);
    const Bytes model = jointed_model();
    for (int i = 0; i < 5000; ++i) {
        Bytes code = model;
        // The shift by 0 to 31 bits favours small values, which are more likely to pass as counts
        // and numbers.
        for (int damage = 0; damage < 3; ++damage)
            code[random() % code.size()] = uint8_t(random() >> random() % 32);
        if (!g3_validate_polygon_model(code, 1))
            continue;
        draw(code);
        g3_draw_morphing_model(code.data(), bitmaps_, nullptr, FIX_ONE, {});
    }
    EXPECT_TRUE(canvas.guard_is_intact());
}

} // namespace

TEST(ModelCode, ReachIsTheFarthestThatAnyPartCanSwingOut) {
    // The joint is 3 from the origin and the far corner of the plate sqrt(17) from the joint,
    // about 7.12 together. The untouched arm reaches only (4, 4, 0), about 5.66, so the sum covers
    // any turn of the joint.
    const fix to_arm_corner = fix(std::lround((3 + std::sqrt(17.0)) * FIX_ONE)); // the joint, then (4, 1, 0)
    const fix reach = g3_model_reach(jointed_model());
    EXPECT_GE(reach, to_arm_corner);
    EXPECT_LE(reach, to_arm_corner + 4);

    // Three coordinates at the bottom of the range: the squares pass 64 bits between them.
    const Bytes farthest = ModelList().points({{-32768, -32768, -32768}}).assemble().bytes;
    // The true length, about 56756 units, does not fit a fix, so the result stops at the largest
    // one.
    EXPECT_EQ(g3_model_reach(farthest), FIX_MAX);
    EXPECT_EQ(g3_model_reach(ModelList().points({{3, -4, 0}}).assemble().bytes) - 5_fx, 1); // rounded up

    const auto points = square({});
    const Bytes unplaced = ModelList().flat_polygon(face_of(points, {0, 1, 2, 3}), RED).assemble().bytes;
    // The polygon refers to points that no list has placed, so there is no reach to compute, and
    // such a model is not skipped even far behind the eye.
    EXPECT_EQ(g3_model_reach(unplaced), UNKNOWN_REACH);
    EXPECT_FALSE(g3_is_out_of_view({0, 0, -1000_fx}, UNKNOWN_REACH));
}

// Whatever the view, the model's placement and its joint, a model said to be out of view draws nothing, and models
// clearly in view or behind are told apart.
TEST_F(Model, AModelOutOfViewWouldHaveDrawnNothing) {
    const Bytes code = jointed_model();
    const fix reach = g3_model_reach(code);
    const raster_bitmap& screen = grd_curcanv->bitmap;
    std::mt19937 random(7);
    const auto angle = [&] { return fixang(random()); };
    const auto coordinate = [&] { return fix(std::uniform_int_distribution(-30 * FIX_ONE, 30 * FIX_ONE)(random)); };
    int out_of_view = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        gr_clear_canvas(test_color(HUE_GRAY));
        g3_set_view_matrix({}, vm_angles_2_matrix({angle(), angle(), angle()}), trial % 2 ? FIX_ONE : 2 * FIX_ONE);
        angles_[1] = {angle(), angle(), angle()};
        const vms_vector position{coordinate(), coordinate(), coordinate()};
        if (!g3_is_out_of_view(position, reach))
            continue;
        ++out_of_view;
        const vms_matrix orientation = vm_angles_2_matrix({angle(), angle(), angle()});
        // The instance has to be ended after drawing, or the next trial would start from a view
        // already moved.
        g3_start_instance_matrix(position, &orientation);
        draw(code);
        g3_done_instance();
        ASSERT_EQ(count_pixels(screen, test_color(HUE_GRAY)), screen.w * screen.h) << trial;
    }
    // Guards against a test that passes because hardly any trial was judged out of view.
    EXPECT_GT(out_of_view, 1000);

    g3_set_view_matrix({}, vmd_identity_matrix, FIX_ONE);
    EXPECT_FALSE(g3_is_out_of_view({0, 0, 20_fx}, reach));
    EXPECT_FALSE(g3_is_out_of_view({0, 0, -5_fx}, reach)); // reaches past the eye
    EXPECT_TRUE(g3_is_out_of_view({0, 0, -30_fx}, reach));
    // At depth 20 the right edge of the view is at 20 / 0.75, about 26.7 units. A centre at 60
    // with a reach of 7.1 stays outside it.
    EXPECT_TRUE(g3_is_out_of_view({60_fx, 0, 20_fx}, reach));
    EXPECT_FALSE(g3_is_out_of_view({22_fx, 0, 20_fx}, reach)); // its arm may show at the edge
}
