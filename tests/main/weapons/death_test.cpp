/*
 * Tests how objects and walls blow up, and what that does to score, shields and drops. The fixture
 * builds an arena and the tests place robots along its z axis, in segments 20 units long.
 * Explosions are set off by a shot or by calling the explosion functions directly, and the clock
 * is then played forward to see the delayed effects. Timing matters here: a dying robot first
 * waits, then bursts, and is removed later still.
 */
#include "main/ai/robot_info.h"
#include "main/data/polymodel.h"
#include "main/game/game_clock.h"
#include "main/weapons/exploding_wall.h"
#include "main/weapons/explosion.h"
#include "main/weapons/object_death.h"
#include "main/weapons/powerup.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/vclip.h"
#include "support/arena.h"

#include <gtest/gtest.h>

namespace {

struct Death : testing::Test {
    Death() { build_arena(); }
    player& pilot = local_player();
};

TEST_F(Death, ARobotIsShotBurstsDropsItsLoadAndLeavesNothingElse) {
    object& robot = add_dummy(at(0, 0, 40));
    // Three bolts of 10 take 25 to 15, 5 and -5, and only the last one kills. The score must still
    // be 0 before each shot.
    robot.shields = 25_fx;
    robot.contains_type = OBJECT_TYPE_POWERUP;
    robot.contains_id = POWERUP_SHIELD_BOOST;
    robot.contains_count = 1;
    // A clip number that tells this robot's own explosion from other fireballs.
    Robot_info[robot.id].death_vclip = 30;

    for (const fix shields_left : {15_fx, 5_fx, -5_fx}) {
        EXPECT_EQ(pilot.score, 0);
        Laser_create_new(at(0, 0, 1), {}, 0, 0, WEAPON_LASER_1, Audible::no);
        ASSERT_GT(play_until([&] { return robot.shields == shields_left; }), 0);
    }
    // play_until() gives the time that passed, so the burst comes a quarter second after the kill,
    // and the robot goes half a second after that, give or take a frame.
    EXPECT_NEAR(play_until([] { return count_of(OBJECT_TYPE_FIREBALL, 30) == 1; }), 0.25, units(FrameTime));
    EXPECT_EQ(count_of(OBJECT_TYPE_DEBRIS), 2);
    // Only the lowest bit is left: the parts that flew off as debris are no longer drawn on the
    // body.
    EXPECT_EQ(robot.polyobj.subobj_flags, 1);
    ASSERT_EQ(count_of(OBJECT_TYPE_POWERUP), 1);
    EXPECT_NEAR(play_until([] { return count_of(OBJECT_TYPE_ROBOT) == 0; }), 0.5, units(FrameTime));

    play_seconds(4);
    EXPECT_EQ(count_of(OBJECT_TYPE_FIREBALL) + count_of(OBJECT_TYPE_DEBRIS), 0);
    EXPECT_EQ(pilot.score, 100);

    const vms_vector boost = objects_of(OBJECT_TYPE_POWERUP).at(0)->pos;
    move_to(*ConsoleObject, at(0, 0, units(boost.z) - 8));
    // Four times the distance per second covers the 8 units to the powerup in about a quarter
    // second.
    ConsoleObject->physics.velocity = (boost - ConsoleObject->pos) * 4_fx;
    play_until([] { return count_of(OBJECT_TYPE_POWERUP) == 0; }, 1);
    EXPECT_EQ(pilot.shields, 112_fx);
}

TEST_F(Death, ABlastFadesWithDistanceStopsAtWallsAndSparesItsMakersKind) {
    // The wall stands at z = 70, between the blast at 60 and the sheltered robot at 75, which is
    // otherwise well within reach.
    add_wall(3, SIDE_FRONT, WALL_TYPE_CLOSED);
    const object& maker = add_robot(3, at(0, 5, 200));
    const object& kin = add_robot(3, at(5, 0, 60));
    const object& halfway = add_robot(0, at(0, 0, 40));
    const object& at_the_rim = add_robot(0, at(0, 0, 20));
    const object& sheltered = add_robot(0, at(0, 0, 75));

    object_create_badass_explosion(nullptr, 3, at(0, 0, 60), FIX_ONE, -1, {10_fx, 40_fx, 80_fx, object_number(maker)});
    // The robot is 20 units away, half the reach of 40, so half of the 10 damage arrives: 20 - 5 =
    // 15.
    EXPECT_EQ(halfway.shields, 15_fx);
    EXPECT_EQ(halfway.physics.velocity, at(0, 0, -10));
    // The kin is only 5 units away but of the maker's type 3, and at the rim, 40 units out, the
    // damage has faded to nothing.
    for (const object* spared : {&kin, &at_the_rim, &sheltered})
        EXPECT_EQ(spared->shields, 20_fx);
    EXPECT_EQ(count_of(OBJECT_TYPE_FIREBALL, VCLIP_SMALL_EXPLOSION), 1) << "in place of the missing clip";
}

TEST_F(Death, OnlyTheBlastOfThePlayersOwnWeaponScores) {
    const Blast blast{100_fx, 40_fx, 0, 0};
    add_dummy(at(0, 0, 20));
    // No weapon object is given, so the robot's death earns nothing. The ship is hit as well, at
    // 20 of 40 units, where half of the 100 damage is left.
    object_create_badass_explosion(nullptr, 1, at(0, 0, 20), FIX_ONE, 0, blast);
    EXPECT_EQ(pilot.score, 0);
    EXPECT_EQ(pilot.shields, 50_fx);

    add_dummy(at(0, 0, 100));
    object& missile = add_shot(*ConsoleObject, WEAPON_MEGA_MISSILE, at(0, 0, 100), {}, 0);
    // The second blast meets a robot that is already dying and must not pay the 100 points again.
    for (int twice = 0; twice < 2; ++twice)
        object_create_badass_explosion(&missile, 5, missile.pos, FIX_ONE, 0, blast);
    EXPECT_EQ(pilot.score, 100);
}

TEST_F(Death, WithNoRoomForAnExplosionARobotStillStopsFighting) {
    object& wreck = add_robot(0, at(0, 0, 40));
    object& plain = add_robot(0, at(0, 0, 60));
    // Both robots have to exist before the table is filled, since nothing can be created
    // afterwards.
    fill_object_table();

    explode_object(plain, 0);
    EXPECT_TRUE(should_be_dead(plain));

    // Set only now, so that the robot before it had no wreck to turn into.
    Dead_modelnums[ARENA_ROBOT_MODEL] = 0;
    explode_object(wreck, 0.25_fx);
    // An exact comparison: the wreck is destroyed but not marked for removal.
    EXPECT_EQ(wreck.flags, OBJECT_FLAG_DESTROYED);
    EXPECT_EQ(wreck.polyobj.model_num, 0);
    EXPECT_EQ(wreck.control_type, CONTROL_TYPE_NONE);
}

TEST_F(Death, WhatHasNoModelOrIsAlreadyGoneLeavesNoWreck) {
    // Every model has a wreck now, so what follows cannot be put down to a missing table entry.
    Dead_modelnums.fill(ARENA_ROBOT_MODEL);
    object& sprite = add_powerup(POWERUP_ENERGY, at(0, 0, 20));
    object& damaged = add_dummy(at(0, 0, 40));
    damaged.polyobj.model_num = 5000;
    for (object* obj : {&sprite, &damaged}) {
        explode_object(*obj, 0);
        EXPECT_TRUE(should_be_dead(*obj));
    }
    play_seconds(2);

    object& robot = add_dummy(at(0, 0, 60));
    add_dummy(at(0, 0, 80));
    explode_object(robot, 0.25_fx);
    // The robot is deleted while its explosion still waits, and the delay must then run out
    // without producing debris.
    obj_delete(object_number(robot));
    play_seconds(1, [] { EXPECT_EQ(count_of(OBJECT_TYPE_DEBRIS), 0); });
}

TEST_F(Death, AWallExplodesInThirtyTwoFireballsOfWhichEightHurt) {
    add_wall(2, SIDE_FRONT, WALL_TYPE_BLASTABLE);
    const object& bystander = add_dummy(at(0, 0, 45));
    // Without movement the blasts cannot push it away from the wall.
    Objects[object_number(bystander)].movement_type = MOVEMENT_TYPE_NONE;
    const auto texture = [](int segnum, int side) { return Segments[segnum].sides[side].tmap_num; };

    explode_wall(2, SIDE_FRONT);
    int fireballs = 0, hurts = 0;
    // Two seconds of 128 frames. After half a second, at frame 64, a quarter of the 32 fireballs
    // are out, so they come faster towards the end. The texture changes after frame 96, at three
    // quarters of a second.
    for (int frame = 1; frame <= 2 * 128; ++frame) {
        FrameTime = FIX_ONE / 128; // at most one fireball a frame
        const fix shields = bystander.shields;
        do_exploding_wall_frame();
        fireballs += std::ssize(new_objects_of(OBJECT_TYPE_FIREBALL));
        hurts += bystander.shields < shields;
        if (frame == 64) {
            EXPECT_EQ(fireballs, 8);
        }
        EXPECT_EQ(texture(2, SIDE_FRONT), CORRIDOR_WALL_TEXTURE + (frame > 96 ? 4 : 0));
        // Refilled each frame, so that the bystander outlives the blasts and each harmful one
        // shows as a loss.
        Objects[object_number(bystander)].shields = 20_fx;
    }
    EXPECT_EQ(fireballs, 32);
    EXPECT_EQ(hurts, 8);
    // The same wall seen from the next segment has to change along with the front.
    EXPECT_EQ(texture(3, SIDE_BACK), CORRIDOR_WALL_TEXTURE + 4);

    explode_wall(5, SIDE_FRONT); // as if left over from another mine
    play_seconds(1);
    EXPECT_TRUE(new_objects_of(OBJECT_TYPE_FIREBALL).empty());
}

} // namespace
