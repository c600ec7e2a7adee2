/*
 * Checks polygon model code on its way from a file or the assembler to the screen. jointed_model
 * supplies the code, and model_file wraps it in the chunks of a model file, which
 * load_polygon_model reads into Polygon_models together with a robot's guns and joints.
 * align_polygon_model_data pads the code so that its lists start at multiples of 4, and ends in a
 * fatal error for code that cannot be drawn.
 */
#include "fixtures.h"

#include "datagen/format/model_code.h"
#include "graphics2d/screen.h"
#include "main/ai/robot_info.h"
#include "main/data/model_file.h"
#include "main/data/polymodel.h"
#include "main/render/draw_model.h"
#include "support/test_screen.h"

using namespace datagen;

namespace {

polymodel model_of(const Bytes& code, int texture_count = 0) {
    return {.submodel_count = 1, .data_size = int(code.size()), .data = code, .texture_count = uint8_t(texture_count)};
}

// The operation is 32 bytes long, with the two offsets at 28 and 30; they count from its own
// start.
Bytes sort_op(int front, int back) { return Bytes().u16(pm_sort_normal).zeros(26).u16(front).u16(back); }

std::vector<uint8_t> picture_of(int model_num) {
    draw_model_picture(model_num, {0x0800, 0, 0x0400});
    return image_of(grd_curscreen->canvas.bitmap).pixels;
}

TEST(Models, DrawTheSameAfterRealignment) {
    open_test_screen();
    GameData data = test_game_data();
    data.models[1] = jointed_model();
    data.object_bitmaps = {data.add_bitmap(plain_bitmap("skin", patterned_image(64, 64, 0)))};
    load_game_tables(data);

    polymodel& model = Polygon_models[1];
    EXPECT_GT(model.data_size, std::ssize(data.models[1].code));
    EXPECT_EQ(model.reach, g3_model_reach(model.data)); // found once the code is in its place
    EXPECT_EQ(model.submodel_reach[1], g3_model_reach(model.data, model.submodel_data_offset[1]));
    EXPECT_GT(model.submodel_reach[1], 0);
    EXPECT_EQ(model_of(data.models[1].code).reach, UNKNOWN_REACH);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(model.submodel_data_offset[i] % 4, 0);
        EXPECT_EQ(ModelOp(&model.data[model.submodel_data_offset[i]]).first_point(), 4 * i);
    }
    const auto aligned = picture_of(1);
    // Two blank pictures would be equal too, so first make certain that the last limb is visible.
    EXPECT_GT(std::ranges::count(aligned, test_color(HUE_BLUE)), 100);
    // Only the code goes back to its unpadded form; the table of submodel offsets keeps the padded
    // values.
    model.data = data.models[1].code;
    EXPECT_EQ(picture_of(1), aligned);
}

TEST(Models, PaddingGoesInOnlyWhereAListNeedsIt) {
    // Two lists of a glow and an end, both at positions of the form 4k + 2; the first is named twice.
    const Bytes list = Bytes().u16(pm_glow).u16(0).u16(pm_end);
    // The first list starts at 66 and the second at 74. Two bytes in front of the first move it to
    // 68 and carry the second to 76, which then needs no padding of its own. The sort operation at
    // 32 names the first list as 32 + 34, which becomes 32 + 36, and the size grows from 80 to 82.
    polymodel model = model_of(sort_op(66, 74).append(sort_op(34, 34)).u16(pm_end).append(list).zeros(2).append(list));
    model.submodel_count = 2;
    model.submodel_data_offset[1] = 74;
    align_polygon_model_data(model);
    const Bytes expected =
        sort_op(68, 76).append(sort_op(36, 36)).u16(pm_end).zeros(2).append(list).zeros(2).append(list);
    EXPECT_EQ(model.data, expected);
    EXPECT_EQ(std::tuple(model.data_size, model.submodel_data_offset[1]), std::tuple(82, 76));

    align_polygon_model_data(model);
    EXPECT_EQ(model.data, expected);
}

TEST(Models, ThatCannotBeDrawnSafelyAreFatal) {
    polymodel circular_parents = model_of(Bytes().u16(pm_end));
    circular_parents.submodel_count = 3;
    // Submodels 1 and 2 name each other as parent, so a walk to the root would not end.
    circular_parents.submodel_parent = {0, 2, 1};
    polymodel offset_outside = model_of(Bytes().u16(pm_end));
    offset_outside.submodel_data_offset[0] = 2;
    // The code has 32768 bytes. Padding the list at 34 pushes the one at 32766 to 32768, which a
    // signed 16-bit offset cannot hold.
    const polymodel offset_overflows = model_of(sort_op(34, 32766).zeros(32736));

    // The second model has a sort operation that names itself as both its lists, and the third
    // uses a texture although it has none.
    for (polymodel model : {model_of(Bytes().u16(9)), model_of(sort_op(0, 0).u16(pm_end)),
                            model_of(jointed_model().code, 0), circular_parents, offset_outside, offset_overflows})
        EXPECT_TRUE(contains(fatal_error_of([&] { align_polygon_model_data(model); }), "invalid polygon model"));
}

Bytes model_file(int version, int gun_submodel = 1, int frames = 2) {
    const ModelInfo model = jointed_model();
    Bytes file = Bytes().text("SVPO").u16(version);
    const auto chunk = [&](const char* id, Bytes body) {
        // Version 8 gets three spare bytes at the end of chunks other than IDTA, and the length
        // counts them, so a reader must move on by the length and not by what it has used.
        body.zeros(version == 8 && id != std::string("IDTA") ? 3 : 0);
        file.text(id).u32(std::ssize(body)).append(body);
    };
    chunk("OHDR", Bytes().u32(3).fixed(5).zeros(12).fixed(2).fixed(4.5).fixed(1));
    for (int n = 0; n < 3; ++n) {
        const SubmodelInfo& part = model.submodels[n];
        chunk("SOBJ", Bytes()
                          .u16(n)
                          .u16(n - 1)
                          .zeros(24)
                          .fixed(part.offset.x)
                          .fixed(part.offset.y)
                          .fixed(0)
                          .fixed(1)
                          .u32(part.code_offset));
    }
    chunk("JUNK", Bytes().text("skipped"));
    chunk("GUNS", Bytes().u32(1).u16(0).u16(gun_submodel).fixed(7).zeros(version >= 7 ? 20 : 8));
    chunk("ANIM", Bytes().u16(frames).append(Bytes(3 * frames * 6, uint8_t{1})));
    chunk("TXTR", Bytes().u16(1).text("skin").u8(0));
    chunk("IDTA", model.code);
    return file;
}

TEST(ModelFiles, OfEveryVersionGiveTheModelAndItsRobot) {
    for (int version : {6, 7, 8}) {
        write_file("arm.svo", model_file(version));
        robot_info robot{};
        const int number = load_polygon_model("arm.svo", 1, 12, &robot);
        const polymodel& model = Polygon_models[number];
        EXPECT_EQ(std::tuple(number, model.submodel_count, model.radius, model.first_texture_slot),
                  std::tuple(version - 6, 3, 5_fx, 12));
        // The last square reaches 1 beyond its joint at (3, 3, 0), hence 4.
        EXPECT_EQ(model.max_point, (vms_vector{4_fx, 4_fx, 0}));
        EXPECT_EQ(model.submodel_min[2], (vms_vector{-FIX_ONE, -FIX_ONE, 0}));
        EXPECT_EQ(std::tuple(robot.gun_count, robot.gun_submodels[0], robot.gun_points[0].x), std::tuple(1, 1, 7_fx));
        EXPECT_GT(robot.joint_lists[0][1].joint_count, 0);
    }

    std::array<vms_vector, 2> points, directions;
    std::array<int, 2> submodels;
    EXPECT_EQ(read_model_guns("arm.svo", points, directions, submodels), 1);
    EXPECT_EQ(std::tuple(points[0].x, submodels[0]), std::tuple(7_fx, 1));
    EXPECT_EQ(fatal_error_of([&] { read_model_guns("arm.svo", points, directions); }),
              "Invalid gun submodel in file <arm.svo>");

    set_options({"-bspgen"});
    testing::internal::CaptureStderr();
    load_polygon_model("arm.svo", 1, 0, nullptr);
    // The 4.500 is the largest of the three values that end the OHDR chunk in model_file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bspgen -c1 -l4.500 -a arm.3ds\n");
}

TEST(ModelFiles, ThatAreDamagedAreFatal) {
    Bytes cut = model_file(7);
    cut.pop_back();
    const std::pair<Bytes, const char*> cases[]{
        {Bytes().text("OPVS").u16(7), "Bad ID in model file <m.svo>"},
        {model_file(9), "Bad version (9) in model file <m.svo>"},
        {model_file(7).zeros(32768), "too long"},
        {cut, "cut short"},
        {model_file(7, 10), "Bad sub-model number (10)"},
        {model_file(7, 1, 6), "Bad frame count (6)"},
        {model_file(7), "Model <m.svo> references 1 textures but specifies 2."},
    };
    for (const auto& [file, message] : cases) {
        write_file("m.svo", file);
        robot_info robot{};
        // Two textures are announced while the files name one. The other faults have to be found
        // before that count is compared, or their messages would not appear.
        EXPECT_TRUE(contains(fatal_error_of([&] { load_polygon_model("m.svo", 2, 0, &robot); }), message)) << message;
    }
}

TEST(ModelFiles, CannotPutAMissingTextureOnARod) {
    const Bytes code = ModelList().rod(0, {0, 1, 0}, 0.1, {}, 0.1).assemble().bytes;
    // No TXTR chunk is written and the caller announces no texture, while the rod uses number 0.
    Bytes file = Bytes().text("SVPO").u16(7).text("OHDR").u32(32).u32(1).zeros(28);
    write_file("m.svo", file.text("IDTA").u32(std::ssize(code)).append(code));
    EXPECT_TRUE(contains(fatal_error_of([] { load_polygon_model("m.svo", 0, 0, nullptr); }), "does not have"));
}

} // namespace
