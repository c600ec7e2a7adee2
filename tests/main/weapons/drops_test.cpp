/*
 * Tests what robots and players leave behind and where a drop may be placed. Drops are created
 * through call_object_create_egg(), which gives an object number or -1, or come from a robot that
 * is blown up. The drop() helper adds a new carrier robot with each call, so tests that count
 * robots clear the carriers away first. Trimming is random, so outcomes() repeats it and collects
 * the results in a set.
 */
#include "main/ai/boss.h"
#include "main/ai/robot_info.h"
#include "main/multi/events.h"
#include "main/weapons/drops.h"
#include "main/weapons/net_drops.h"
#include "main/weapons/object_death.h"
#include "main/weapons/powerup.h"
#include "support/arena.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Drops : testing::Test {
    Drops() { build_arena(30); }
    player& pilot = local_player();

    static object& drop(int type, int id) {
        // The carrier is in segment 5, and the object number that comes back is the index into
        // Objects.
        return Objects.at(call_object_create_egg(add_dummy(at(0, 0, 100)), 1, type, id));
    }

    // What two such powerups may turn into, as ids; -1 is nothing.
    static std::set<int> outcomes(object robot, int id) {
        // The robot is passed by value, so the caller's object keeps its own contents.
        std::set<int> ids;
        for (int attempt = 0; attempt < 30; ++attempt) {
            // The contents are set afresh on each attempt, because the call below changes them in
            // place.
            robot.contains_type = OBJECT_TYPE_POWERUP;
            robot.contains_id = static_cast<uint8_t>(id);
            robot.contains_count = 2;
            maybe_replace_powerup_with_energy(robot);
            ids.insert(robot.contains_count > 0 ? robot.contains_id : -1);
        }
        return ids;
    }
};

TEST_F(Drops, CommonPowerupsPerishAndRobotsComeOutFighting) {
    // Allows a lifetime from 12 to 44 seconds.
    EXPECT_NEAR(units(drop(OBJECT_TYPE_POWERUP, POWERUP_STANDARD_MISSILE).lifeleft), 28, 16);
    EXPECT_EQ(drop(OBJECT_TYPE_POWERUP, POWERUP_MEGA_MISSILE).lifeleft, LIFELEFT_IMMORTAL);
    // Carriers left alive could fire the shot awaited at the end. The one that the next drop adds
    // has id 0 and is deleted after it.
    for (const object* carrier : objects_of(OBJECT_TYPE_ROBOT))
        obj_delete(object_number(*carrier));

    const object& robot = drop(OBJECT_TYPE_ROBOT, 4);
    obj_delete(object_number(*objects_of(OBJECT_TYPE_ROBOT, 0).at(0)));
    EXPECT_NEAR(units(vm_vec_mag(robot.physics.velocity)), 64, 0.01);
    EXPECT_GT(play_until([] { return count_of(OBJECT_TYPE_WEAPON) > 0; }, 5), 0);
}

TEST_F(Drops, ARobotTypesOwnDropComesAsOftenAsItsChanceSays) {
    robot_info& type = Robot_info[0];
    type.contains_type = OBJECT_TYPE_POWERUP;
    type.contains_id = POWERUP_SMART_MISSILE;
    type.contains_count = 3;
    // A chance of 0 never drops anything, while 16 drops on every kill. The number then varies
    // from 1 to contains_count, so 20 kills should show 1, 2 and 3.
    for (const int8_t chance : {0, 16}) {
        type.contains_chance = chance;
        std::set<size_t> counts;
        for (int kill = 0; kill < 20; ++kill) {
            // A delay of 1 is the smallest step of a fix and not a second, so the robot bursts
            // well within the second played next.
            explode_object(add_dummy(at(0, 0, 300)), 1);
            play_seconds(1);
            counts.insert(new_objects_of(OBJECT_TYPE_POWERUP).size());
        }
        EXPECT_EQ(counts, (chance ? std::set<size_t>{1, 2, 3} : std::set<size_t>{0}));
    }
}

TEST_F(Drops, WhatThePlayerHasNoUseForIsTrimmed) {
    using Ids = std::set<int>;
    object& robot = add_dummy(at(0, 0, 100));
    // The robot is in segment 5. The cloak in 7 and the quad lasers in 3 are two segments away,
    // near enough to make another one pointless.
    add_powerup(POWERUP_CLOAK, at(0, 0, 140));
    add_powerup(POWERUP_QUAD_LASERS, at(0, 0, 60));
    add_powerup(POWERUP_FUSION, at(0, 0, 160)); // three segments away
    pilot.primary_owned |= weapon_bit(PRIMARY_VULCAN) | weapon_bit(PRIMARY_PLASMA);

    // A cloak nearby means no second one, while the fusion cannon lies too far off to count.
    EXPECT_EQ(outcomes(robot, POWERUP_CLOAK), Ids{-1});
    EXPECT_EQ(outcomes(robot, POWERUP_FUSION), Ids{POWERUP_FUSION});
    // A weapon the player owns, or one lying nearby, becomes energy or nothing. An owned vulcan
    // becomes ammunition instead.
    EXPECT_EQ(outcomes(robot, POWERUP_PLASMA), (Ids{-1, POWERUP_ENERGY}));
    EXPECT_EQ(outcomes(robot, POWERUP_QUAD_LASERS), (Ids{-1, POWERUP_ENERGY}));
    EXPECT_EQ(outcomes(robot, POWERUP_VULCAN), (Ids{-1, POWERUP_VULCAN_AMMO}));

    pilot.primary_ammo[PRIMARY_VULCAN] = VULCAN_AMMO_MAX;
    EXPECT_EQ(outcomes(robot, POWERUP_VULCAN_AMMO), Ids{-1});
    // The same plasma cannon gave energy at times before; from a robot that a boss made, it gives
    // nothing.
    robot.matcen_creator = MATCEN_CREATOR_BOSS;
    EXPECT_EQ(outcomes(robot, POWERUP_PLASMA), Ids{-1});
}

TEST_F(Drops, BadContentsMakeNothing) {
    object& robot = add_dummy(at(0, 0, 100));
    // The limits themselves are one past the last valid id.
    EXPECT_EQ(call_object_create_egg(robot, 1, OBJECT_TYPE_POWERUP, MAX_POWERUP_TYPES), -1);
    EXPECT_EQ(call_object_create_egg(robot, 1, OBJECT_TYPE_ROBOT, MAX_ROBOT_TYPES), -1);
    // The ship and the robot, so neither failed call has left an object behind.
    EXPECT_EQ(num_objects, 2);
    EXPECT_TRUE(contains(fatal_error_of([&] { call_object_create_egg(robot, 1, OBJECT_TYPE_HOSTAGE, 0); }),
                         "Illegal type (3) in object spawning"));
}

TEST_F(Drops, InAMultiplayerGameADropIsListedUpToTwentyAndKeysStayPut) {
    Game_mode = GAME_MODE_NETWORK;
    EXPECT_EQ(drop(OBJECT_TYPE_POWERUP, POWERUP_EXTRA_LIFE).id, POWERUP_INVULNERABILITY);
    const object& key = drop(OBJECT_TYPE_POWERUP, POWERUP_BLUE_KEY);
    EXPECT_EQ(key.physics.velocity, vmd_zero_vector);
    // The extra life took entry 0 of the list, so the key is in entry 1.
    EXPECT_EQ(Net_create_objnums[1], object_number(key));

    for (const ObjectType type : {OBJECT_TYPE_POWERUP, OBJECT_TYPE_ROBOT}) {
        // Each batch starts with an empty list. Of the 25 asked for, 20 are made and listed, and
        // the call then gives -1.
        Net_create_loc = 0;
        EXPECT_EQ(call_object_create_egg(*ConsoleObject, 25, type, 3), -1);
        EXPECT_EQ(count_of(type, 3), 20);
    }
}

TEST_F(Drops, APlaceForADropLiesWhereAPlayerCanGet) {
    EXPECT_EQ(pick_connected_segment(*ConsoleObject, 0), 0);
    // The red door does not stop the search, which gets as far as segment 8, but the locked door
    // on the front of 8 keeps 9 out of reach.
    add_wall(3, SIDE_FRONT, WALL_TYPE_DOOR, 0, KEY_RED);
    add_wall(8, SIDE_FRONT, WALL_TYPE_DOOR, WALL_FLAG_DOOR_LOCKED);
    Segments[0].sides[SIDE_BACK].wall_num = 0; // a door with rock behind it
    EXPECT_EQ(pick_connected_segment(*ConsoleObject, 8), 8);
    EXPECT_EQ(pick_connected_segment(*ConsoleObject, 9), -1);

    Segments[8].special = SEGMENT_SPECIAL_REACTOR;
    // Segment 8 is ruled out by its reactor, which leaves 7 as the farthest place.
    EXPECT_EQ(choose_drop_segment(), 7);

    // A ship that is in no segment has no neighbourhood, but a drop still finds a place.
    ConsoleObject->segnum = -1;
    EXPECT_EQ(pick_connected_segment(*ConsoleObject, 3), -1);
    EXPECT_TRUE(is_valid_segment(choose_drop_segment()));
}

} // namespace
