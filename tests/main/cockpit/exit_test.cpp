/*
 * Flying through a mine's exit starts a sequence of phases that ends in the bonus screen and the
 * next level. The ExitSequence tests fly a short mine with a tunnel behind its exit and check the
 * order and length of the phases, and the cases where the sequence is skipped or cut short.
 * Whichever way it goes, expect_one_bonus_screen checks the same ending. The ExitData tests need
 * no flight: they write small data files and pictures, load them through load_endlevel_data and
 * inspect Exit_scene and the terrain.
 */
#include "datagen/format/picture.h"
#include "datagen/format/texts.h"
#include "flight.h"
#include "graphics3d/view.h"
#include "main/cockpit/exit_data.h"
#include "main/cockpit/exit_explosions.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/flythrough.h"
#include "main/data/mission.h"
#include "main/game/game_clock.h"
#include "main/game/screen.h"
#include "main/game/sequence.h"
#include "main/world/geometry.h"
#include "main/world/trigger.h"
#include "support/corridor.h"
#include "support/front_end.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/test_screen.h"
#include "support/virtual_clock.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The exit is the far side of segment 1.
datagen::Level mine_with_tunnel(int tunnel_length = 9, int far_end = datagen::OUTSIDE) {
    using namespace datagen;
    // Segments 0 and 1 are the mine and the tunnel follows, so a tunnel of 9 runs from segment 2
    // to segment 10.
    Level level = corridor(2 + tunnel_length);
    add_trigger(level, {1, FRONT}, {.flags = Trigger::EXIT});
    level.side({1 + tunnel_length, FRONT}).child = far_end;
    return level;
}

bool bonus_screen_shows() { return screen_shows("Total bonus"); }

// The wait has two ways to end: the sequence starts, or it is skipped and the game goes straight
// to a screen that pauses the timer. Waiting for the sequence alone would fail in the tests where
// it is skipped.
void fly_through_exit(Flight& game) {
    game.press(BUTTON_Y);
    EXPECT_TRUE(game.wait_until([] { return Endlevel_sequence || timer_paused; }));
    game.release(BUTTON_Y);
}

// One press of B has to be enough. A second bonus screen would still be waiting for a button, and
// level 2 would not be reached.
void expect_one_bonus_screen(Flight& game) {
    game.wait(500);
    EXPECT_EQ(Endlevel_sequence, ENDLEVEL_OFF);
    EXPECT_TRUE(bonus_screen_shows());
    game.tap(BUTTON_B);
    game.skip_briefing();
    game.wait(500);
    EXPECT_EQ(Current_level_num, 2);
}

void put_picture(const std::string& name, const datagen::Image& image) {
    datagen::write_file(name, datagen::write_iff(image, test_palette()));
}

struct ExitData : testing::Test {
    // The order of the lines matters: ground picture, height picture, the exit's place on the
    // ground, an angle, then the satellite's picture, direction and size, and last the station's
    // direction. The comments, the blank line and the leading spaces must be skipped.
    static constexpr const char* WHOLE_FILE =
        "ground.bbm ; a comment\n\n   ; another\nflat.bbm\n  3,4\n90\nground.bbm\n0,90\n100\n90,0\n";

    ExitData() {
        open_test_screen();
        build_corridor(2);
        Segments[1].children[SIDE_FRONT] = SEGMENT_EXIT;
        // The name of the data file is the level's name with another extension, such as one.end or
        // two.txb.
        std::strcpy(Level_names[0], "one.rkl");
        std::strcpy(Level_names[1], "two.r");
        put_picture("ground.bbm", {64, 64, 40});
        put_picture("flat.bbm", {8, 8, 40});
    }

    // Loading reports its result only through the global flag.
    static bool loads(int level) {
        load_endlevel_data(level);
        return endlevel_data_loaded;
    }
};

} // namespace

TEST(ExitSequence, RunsThroughItsPhasesToTheBonusScreen) {
    Flight game({"-320x200"}, mine_with_tunnel());
    game.select_view(COCKPIT_FULL);
    fly_through_exit(game);
    EXPECT_EQ(Endlevel_sequence, ENDLEVEL_FLYTHROUGH);
    EXPECT_EQ(Cockpit_mode, COCKPIT_FULL);
    // Waits for a phase and returns the time it was reached, so that the lengths of phases can be
    // compared below.
    const auto reach = [&](int phase) {
        EXPECT_TRUE(game.wait_until([&] { return Endlevel_sequence == phase; })) << phase;
        return virtual_milliseconds();
    };

    reach(ENDLEVEL_LOOKING_BACK);
    // The view changes after a third of the tunnel: it starts at segment 2, and 9 / 3 = 3 segments
    // further is 5.
    EXPECT_EQ(ConsoleObject->segnum, 2 + 9 / 3);
    EXPECT_EQ(Cockpit_mode, COCKPIT_LETTERBOX);
    game.wait(1000);
    game.screenshot("exit_tunnel");

    const int64_t outside = reach(ENDLEVEL_OUTSIDE);
    game.wait(1500);
    game.screenshot("exit_outside");
    const int64_t turning = reach(ENDLEVEL_TURNING);
    game.wait(1000);
    game.screenshot("exit_turning");
    EXPECT_TRUE(is_exit_destroyed());
    EXPECT_GT(count_color({56, 56, 56}), 0) << "stars";
    // The area is 11 rows of 320 pixels. Fewer than 320 black ones mean that the ground covers
    // nearly all of it.
    EXPECT_LT(count_color({0, 160, 319, 170}, 0), 320) << "ground";

    const int64_t ended = reach(ENDLEVEL_OFF);
    EXPECT_NEAR(turning - outside, 2000, 100);
    EXPECT_NEAR(ended - turning, 3000, 100);
    expect_one_bonus_screen(game);
    EXPECT_EQ(Cockpit_mode, COCKPIT_FULL);
}

TEST(ExitSequence, EndsEvenWhenFramesSkipWholeSegments) {
    Flight game({}, mine_with_tunnel());
    fly_through_exit(game);
    // Frames of a second carry the ship past whole segments, so a phase must not depend on the
    // ship being seen in each of them.
    maxfps = 1;
    EXPECT_TRUE(game.wait_until([] { return Endlevel_sequence == ENDLEVEL_OFF; }, 15'000));
    maxfps = 30;
    expect_one_bonus_screen(game);
}

TEST(ExitSequence, IsSkippedWithoutExitData) {
    // The file exists but holds nothing except a comment, so no exit data is loaded.
    put_file("level01.end", "; nothing here\n");
    Flight game({}, mine_with_tunnel());
    fly_through_exit(game);
    expect_one_bonus_screen(game);
}

TEST(ExitSequence, IsSkippedInADeadEnd) {
    datagen::Level level = mine_with_tunnel(5, datagen::SOLID);
    // Without any side that leads outside, the exit data would not load at all. This opening
    // elsewhere makes the closed tunnel the reason for the skip.
    level.side({0, datagen::TOP}).child = datagen::OUTSIDE;
    Flight game({}, level);
    fly_through_exit(game);
    expect_one_bonus_screen(game);
}

TEST(ExitSequence, IsSkippedInARing) {
    Flight game({}, mine_with_tunnel());
    // The last tunnel segment leads back to the first of the mine, so a search for the tunnel's
    // end would go round forever if it did not notice. The links are changed after the start, when
    // the level is already loaded.
    Segments[10].children[SIDE_FRONT] = 0;
    Segments[0].children[SIDE_BACK] = 10;
    fly_through_exit(game);
    expect_one_bonus_screen(game);
}

TEST(ExitSequence, StartButtonCutsItShort) {
    Flight game({}, mine_with_tunnel());
    fly_through_exit(game);
    game.wait(1500);
    game.tap(BUTTON_START);
    expect_one_bonus_screen(game);
}

TEST(LongExitSequence, EveryStarterLevelLeadsOutside) {
    GameDriver game({"-maxfps", "10"});
    game.start_flying();
    for (int level = Last_secret_level; level <= Last_level; ++level) {
        // Secret levels have negative numbers, and there is no level 0.
        if (level == 0)
            continue;
        game.call([=] { StartNewLevelSub(level, true); });
        // The trigger number is checked first, as a wall without a trigger has a negative one.
        const wall& exit = *std::ranges::find_if(std::span(Walls).first(Num_walls), [](const wall& w) {
            return w.trigger >= 0 && Triggers[w.trigger].flags & TRIGGER_EXIT;
        });
        const segment& before = Segments[exit.segment_num];
        // Puts the ship just behind the exit with its last position just before it, as if it had
        // flown through.
        move_to(*ConsoleObject, compute_segment_center(Segments[before.children[exit.side_num]]));
        ConsoleObject->last_pos = compute_segment_center(before);
        game.call(start_endlevel_sequence);
        ASSERT_TRUE(game.wait_until([] { return Endlevel_sequence == ENDLEVEL_TURNING; })) << level;
        EXPECT_TRUE(is_exit_destroyed()) << level;
        game.screenshot("exit_of_level_" + std::to_string(level));
        // Ends the sequence by hand, without a bonus screen, before the next level is started.
        Endlevel_sequence = ENDLEVEL_OFF;
    }
}

TEST(ExitSequence, AnglesAreChasedTheShortWayRound) {
    FrameTime = FIX_HALF;
    vms_angvec angles{0, 0x7F00, 100};
    // Half a second allows a turn of 0x800. Pitch and heading move by that much towards their
    // goals. Bank is only 0x200 away across the half turn, so it arrives.
    EXPECT_EQ(chase_angles(angles, {-0x2000, -0x7F00, 0x2000}), BANK_REACHED);
    EXPECT_EQ(angles, (vms_angvec{-0x800, -0x7F00, 100 + 0x800}));

    angles = {0x7000, HALF_TURN, HALF_TURN}; // the same as a pitch of 0x1000
    chase_angles(angles, {0, 0, 0});
    // The angles are first brought to the equal pitch of 0x1000, which then drops by 0x800. Taken
    // singly, bank and heading would each have half a turn to go.
    EXPECT_EQ(angles, (vms_angvec{0x800, 0, 0}));
}

TEST_F(ExitData, LevelOneServesLevelsWithoutTheirOwn) {
    // Level 2 has no file, and neither has level 1 to stand in for it yet.
    EXPECT_FALSE(loads(2));
    put_file("one.end", WHOLE_FILE);
    ASSERT_TRUE(loads(2));
    EXPECT_EQ(Exit_scene.exit_segnum, 1);
    EXPECT_EQ(Exit_scene.mine_side_exit_point, at(0, 0, 30));
    EXPECT_EQ(Exit_scene.ground.exit_point_bmx, 3);
    EXPECT_EQ(Exit_scene.ground.exit_point_bmy, 4);
    const auto along = [](const vms_vector& place, const vms_vector& axis) {
        return f2i_rounded(vm_vec_dotprod(place - Exit_scene.mine_exit_point, axis));
    };
    // The satellite's direction of 0,90 points straight up and the station's 90,0 to the right,
    // each at a distance of 1024.
    EXPECT_NEAR(along(Exit_scene.satellite_pos, Exit_scene.ground.surface_orient.up), 1024, 1);
    EXPECT_NEAR(along(Exit_scene.station_pos, Exit_scene.ground.surface_orient.right), 1024, 1);

    // Once level 2 has a file of its own, here an encoded one, it goes before that of level 1.
    datagen::write_file("two.txb", datagen::encode_text(datagen::Bytes().text("ground.bbm\nflat.bbm\n5,6\n")));
    ASSERT_TRUE(loads(2));
    EXPECT_EQ(Exit_scene.ground.exit_point_bmx, 5);
}

TEST_F(ExitData, WhatCannotBeDrawnIsNoExitData) {
    put_file("one.end", "ground.bbm\nflat.bbm\n");
    EXPECT_FALSE(loads(1)) << "no satellite";

    put_file("one.end", WHOLE_FILE);
    // Refused are a grid that is not square, one of a single point and one that is too large; 2 by
    // 2 is accepted below.
    for (const datagen::Image& heights : {datagen::Image(8, 9), datagen::Image(1, 1), datagen::Image(65, 65)}) {
        put_picture("flat.bbm", heights);
        EXPECT_FALSE(loads(1));
    }
    put_picture("flat.bbm", {2, 2});
    EXPECT_TRUE(loads(1));
    Segments[1].children[SIDE_FRONT] = SEGMENT_NONE;
    EXPECT_FALSE(loads(1)) << "no way out";

    put_file("one.end", "absent.bbm\n");
    // A missing picture is not treated like unusable data: it ends the program with a message.
    EXPECT_TRUE(contains(fatal_error_of([] { loads(1); }), "File absent.bbm - IFF error"));
}

TEST_F(ExitData, FlatGroundIsLoweredAndLitEvenly) {
    ASSERT_TRUE(load_terrain("flat.bbm"));
    // Every height is 40, and the lowest is taken off, which leaves 0.
    EXPECT_EQ(terrain_height(3, 3), 0);
    EXPECT_EQ(terrain_light(0, 0), 255);
    EXPECT_EQ(terrain_light(4, 5), 255);
    // Light drops only along the last row and column of the 8 by 8 grid.
    EXPECT_EQ(terrain_light(7, 3), 63);
    EXPECT_EQ(terrain_light(7, 7), 0);
}

TEST_F(ExitData, MineIsDrawnOnceWhereverTheViewerIs) {
    put_file("one.end", WHOLE_FILE);
    ASSERT_TRUE(loads(1));
    for (const vms_vector viewer : {at(0, 30, 0), at(-5000, 30, -5000), at(5000, 30, 40)}) {
        int mines = 0;
        g3_start_frame();
        g3_set_view_matrix(viewer, vmd_identity_matrix, FIX_ONE);
        // The mine is drawn by a callback in the middle of the terrain. Views from above and from
        // far off on either side must not miss it or draw it twice.
        render_terrain(Exit_scene.ground, Exit_scene.terrain_bitmap, viewer, [&] { ++mines; });
        EXPECT_EQ(mines, 1);
    }
}
