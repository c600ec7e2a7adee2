/*
 * Checks how a robot's model grows from a shrunken shape to its full one, and what happens when
 * that cannot start or is cut short. morph_start claims a morph record and puts the robot under
 * morph control; frames then move the points outwards, one part after another, until the robot is
 * handed to its AI and the record is released. Some tests edit the shared arena robot's model
 * data, which affects robots materialised afterwards.
 */
#include "graphics3d/view.h"
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/weapons/morph.h"
#include "main/weapons/object_death.h"
#include "main/world/stations.h"
#include "support/arena.h"
#include "support/screenshot.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

namespace {

struct Morph : testing::Test {
    Morph() { build_arena(); }

    static object& materialise(const vms_vector& pos) {
        object& robot = add_robot(0, pos);
        morph_start(robot);
        return robot;
    }
};

TEST_F(Morph, ARobotMakersRobotGrowsPartByPartAndOnlyThenFires) {
    add_wall(4, SIDE_FRONT, WALL_TYPE_CLOSED); // so that its way out leads towards the ship
    fuelcen_activate(Segments[4], SEGMENT_SPECIAL_ROBOT_MAKER);
    // Bit 0 stands for robot type 0, the one type this maker may build. It has to be set before
    // the maker is triggered.
    RobotCenters[0].robot_flags = 1;
    init_all_matcens();
    trigger_matcen(4);
    ASSERT_GT(play_until([] { return count_of(OBJECT_TYPE_ROBOT) == 1; }), 0);
    // Stops further robots, which would upset the counts of robots and shots below.
    disable_matcens();
    object& robot = *objects_of(OBJECT_TYPE_ROBOT)[0];
    // The reference stays usable after the morph ends, because the record is only marked free by
    // clearing its obj; find_morph_data would no longer find it then.
    const morph_data& morph = *find_morph_data(robot);
    EXPECT_EQ(morph.points[7], at(1, 1, 1));

    // The body's corners have the root of 3 to go, and the longest points of arm and hand 3, at 3 a second.
    for (const auto& [submodel, seconds] : {std::pair{0, 0.577}, {1, 1.0}, {2, 1.0}}) {
        EXPECT_EQ(morph.submodel_active[submodel], Growth::growing);
        EXPECT_EQ(morph.active_count, 1);
        const auto is_whole = [&morph, part = submodel] { return morph.submodel_active[part] == Growth::complete; };
        // Time passes in whole frames of 1/32 s, about 0.031, so the tolerance of 0.04 covers one
        // frame of rounding.
        EXPECT_NEAR(play_until(is_whole), seconds, 0.04);
    }
    EXPECT_EQ(morph.points[7], at(2, 2, 2));
    EXPECT_EQ(robot.control_type, CONTROL_TYPE_AI);
    EXPECT_EQ(robot.render_type, RENDER_TYPE_POLYGON_MODEL);
    EXPECT_EQ(morph.obj, nullptr);

    // It has been lined up for some time, and fires in the very frame that it is whole.
    EXPECT_EQ(count_of(OBJECT_TYPE_WEAPON), 1);
    EXPECT_EQ(objects_of(OBJECT_TYPE_WEAPON).at(0)->laser.created_at, GameTime);
    EXPECT_EQ(local_player().shields, 100_fx);
}

TEST_F(Morph, IsDrawnGrowing) {
    open_test_screen();
    object& robot = materialise(at(0, 0, 9));
    const auto pixels_drawn = [&] {
        // A fixed pose and view leave the growth of the model as the only thing that can change
        // the pixel count.
        robot.orient = vmd_identity_matrix;
        gr_clear_canvas(0);
        g3_start_frame();
        g3_set_view_matrix({}, vmd_identity_matrix, FIX_ONE);
        draw_morph_object(robot);
        g3_end_frame();
        return 320 * 240 - count_pixels(grd_curcanv->bitmap, 0);
    };

    int last = 0;
    for (int step = 0; step < 6; ++step) {
        const int now = pixels_drawn();
        screenshot("morph" + std::to_string(step));
        // The comparison adds 1 for the first three pictures, so they must each gain at least one
        // pixel, the first over zero. Later ones need only not shrink, as small parts may grow in
        // front of the body.
        EXPECT_GE(now, std::exchange(last, now) + (step < 3)) << step;
        for (int frame = 0; frame < 15; ++frame)
            do_morph_frame(robot);
    }
}

TEST_F(Morph, ARobotThatCannotMorphIsWholeAtOnce) {
    std::vector<object*> robots;
    for (int i = 1; i <= 6; ++i)
        robots.push_back(&materialise(at(0, 0, 20 * i)));
    // Five robots can morph at a time; the sixth finds no free record and is complete from the
    // start.
    EXPECT_EQ(robots[4]->control_type, CONTROL_TYPE_MORPH);
    EXPECT_EQ(robots[5]->control_type, CONTROL_TYPE_AI);

    // Frees one record, so that the next refusal can only come from the model's point numbers. The
    // refused robot takes no record, which leaves this one for the robot after it.
    obj_delete(object_number(*robots[0]));
    polymodel& model = Polygon_models[ARENA_ROBOT_MODEL];
    uint8_t& hands_first_point = model.data[model.submodel_data_offset[2] + 4];
    // This byte is the number of the hand's first point. From 198 its points run past what a
    // record can hold, while from 197 they just fit.
    hands_first_point = 198;
    EXPECT_EQ(materialise(at(0, 0, 160)).control_type, CONTROL_TYPE_AI);
    hands_first_point = 197;
    EXPECT_EQ(materialise(at(0, 0, 180)).control_type, CONTROL_TYPE_MORPH);
}

TEST_F(Morph, EndsEvenWhenPartsShareTheirPoints) {
    polymodel& model = Polygon_models[ARENA_ROBOT_MODEL];
    // Hangs the hand on the body instead of the arm, and the next line makes its point numbers
    // start at 8, so that two parts write to the same points.
    model.submodel_parent[2] = 0;
    model.data[model.submodel_data_offset[2] + 4] = 8;
    const object& robot = materialise(at(0, 0, 40));
    EXPECT_GT(play_until([&] { return robot.control_type == CONTROL_TYPE_AI; }, 3), 0);
}

TEST_F(Morph, ARobotKilledWhileMorphingStaysDead) {
    object& robot = materialise(at(0, 0, 40));
    Dead_modelnums[ARENA_ROBOT_MODEL] = 0;
    explode_object(robot, 0.25_fx);
    // Longer than a whole morph of about 2.6 s, so a morph that went on after the explosion would
    // have given the robot back to its AI by now.
    play_seconds(3);
    EXPECT_EQ(robot.control_type, CONTROL_TYPE_NONE);
    EXPECT_EQ(robot.render_type, RENDER_TYPE_POLYGON_MODEL);
    EXPECT_EQ(find_morph_data(robot), nullptr);
}

} // namespace
