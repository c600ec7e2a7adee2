// Triggers, and the stations that they and the ship set to work.
#include "support/listener.h"

#include "main/demo/demo_state.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "support/corridor.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

// The five segments are 20 long with centres at z = 0 to 80, so the front sides between them lie
// at 10, 30, 50 and 70. Drag is off so that fly covers exact distances.
struct Stations : testing::Test {
    Stations() {
        build_corridor(5);
        FrameTime = 0x1000;
        ship.physics.drag = 0;
    }

    // On the front side of `segnum`, linked to the front side of `target`.
    static trigger& add_trigger(int segnum, int flags, int target, fix value = 0) {
        add_wall(segnum, SIDE_FRONT, WALL_TYPE_OPEN).trigger = static_cast<int8_t>(Num_triggers);
        trigger& t = Triggers[Num_triggers++];
        t.flags = static_cast<uint16_t>(flags);
        t.value = value;
        t.link_count = 1;
        t.link_segments[0] = static_cast<int16_t>(target);
        t.link_sides[0] = SIDE_FRONT;
        return t;
    }

    // The new centre is the last in RobotCenters, while its station is found through the segment's
    // value, and the two indices can differ. Bit n of robot_flags allows robot type n, so 1 << 2 |
    // 1 << 5 gives types 2 and 5.
    static station& add_maker(int segnum, uint32_t robot_flags) {
        fuelcen_activate(Segments[segnum], SEGMENT_SPECIAL_ROBOT_MAKER);
        RobotCenters[Num_robot_centers - 1].robot_flags = robot_flags;
        init_all_matcens();
        return Station[Segments[segnum].value];
    }

    // In one frame.
    static void fly(object& obj, int distance) {
        // A frame is a sixteenth of a second, so a distance of 40 needs a speed of 640.
        obj.physics.velocity = at(0, 0, distance * 16);
        move_objects();
        obj.physics.velocity = {};
    }

    // Returns the robots made, which it takes out of the maker's way.
    static std::vector<object> run_stations(int seconds) {
        std::vector<object> made;
        for (int frame = 0; frame < seconds * 16; ++frame) {
            fuelcen_update_all();
            for (object& obj : Objects) {
                // Robots already counted are parked in segment 4, so one found elsewhere is new.
                // It is copied as it was made and stays alive, so it still counts against its
                // maker.
                if (obj.type == OBJECT_TYPE_ROBOT && obj.segnum != 4) {
                    made.push_back(obj);
                    move_to(obj, at(0, 0, 80));
                }
            }
        }
        return made;
    }

    object& ship = Objects[0];
};

TEST_F(Stations, EveryTriggerCrossedFiresEveryTimeButOnlyOnTheWayOut) {
    const trigger& once = add_trigger(0, TRIGGER_SHIELD_DRAIN | TRIGGER_ONE_SHOT | TRIGGER_ON, 0, 60_fx);
    add_trigger(1, TRIGGER_ENERGY_DRAIN | TRIGGER_ILLUSION_OFF, 3, 10_fx);
    const wall& illusion = add_wall(3, SIDE_FRONT, WALL_TYPE_ILLUSION);

    fly(add_object(OBJECT_TYPE_PLAYER, 1, at(6, 0, 0)), 40);
    EXPECT_EQ(illusion.flags, 0);

    for (const int distance : {40, -40, 20})
        fly(ship, distance);
    // The first flight crosses both triggers, the way back neither, and the third only the first
    // trigger. That one fires again although it has lost TRIGGER_ON, so shields go 100 - 60 - 60 =
    // -20 and energy 100 - 10 = 90.
    EXPECT_EQ(local_player().shields, -20_fx);
    EXPECT_EQ(local_player().energy, 90_fx);
    EXPECT_EQ(illusion.flags, WALL_FLAG_ILLUSION_OFF);
    EXPECT_FALSE(once.flags & TRIGGER_ON);

    Newdemo_state = DEMO_STATE_PLAYBACK;
    check_trigger(1, SIDE_FRONT, 0);
    EXPECT_EQ(local_player().energy, 90_fx);
}

TEST_F(Stations, AnotherPlayersTriggerActsOnTheMineAlone) {
    Game_mode = GAME_MODE_NETWORK;
    const station& maker = add_maker(3, 1);
    const wall& door = add_wall(3, SIDE_FRONT, WALL_TYPE_DOOR, WALL_FLAG_DOOR_LOCKED);
    add_trigger(0, TRIGGER_DOORS | TRIGGER_SHIELD_DRAIN | TRIGGER_SECRET_EXIT | TRIGGER_ROBOT_MAKER, 3, 10_fx);
    // Player 1, who is not the local player, sets off trigger 0.
    EXPECT_FALSE(check_trigger_sub(0, 1));
    EXPECT_EQ(door.state, DOOR_STATE_OPENING);
    EXPECT_EQ(local_player().shields, 100_fx);
    EXPECT_FALSE(maker.enabled) << "a game without robots";
}

TEST_F(Stations, BadNumbersInATriggerAreSkipped) {
    const station& maker = add_maker(3, 1);
    trigger& t = add_trigger(0, TRIGGER_DOORS | TRIGGER_ROBOT_MAKER | TRIGGER_ILLUSION_ON, 3);
    // The first link still names the real maker, so it stays off only if a count of 11 makes the
    // call skip the links.
    t.link_count = 11;
    check_trigger_sub(0, 0);
    t.link_count = 3;
    // Segment 2 holds no maker and the other two lie outside the corridor. Of the trigger numbers
    // tried below, only 0 exists.
    t.link_segments = {2, -7, 900};
    for (const int trigger_num : {0, -1, 1, 127})
        check_trigger_sub(trigger_num, 0);
    EXPECT_FALSE(maker.enabled);
}

TEST_F(Stations, ATriggeredMakerMakesThreeRobotsAndStopsAfterThirtySeconds) {
    // Takes station 0, which makes the maker station 1 but robot centre 0, so a mix-up of the two
    // indices would show.
    fuelcen_activate(Segments[2], SEGMENT_SPECIAL_REPAIR_CENTER);
    const station& maker = add_maker(3, 1 << 2 | 1 << 5);
    add_trigger(0, TRIGGER_ROBOT_MAKER, 3);
    for (const int distance : {20, -20, 20})
        fly(ship, distance);

    // The second crossing finds the maker running, so it costs no further life and adds no second
    // light.
    EXPECT_EQ(maker.lives, 2);
    EXPECT_EQ(num_objects, 2);
    EXPECT_EQ(Objects[1].type, OBJECT_TYPE_LIGHT);
    EXPECT_EQ(Objects[1].pos, at(5, 5, 55));
    EXPECT_EQ(Objects[1].lifeleft, 30_fx - 3 * FrameTime);

    const auto robots = run_stations(29);
    EXPECT_TRUE(maker.enabled);
    EXPECT_TRUE(run_stations(1).empty());
    EXPECT_FALSE(maker.enabled);
    ASSERT_EQ(robots.size(), 3u);
    EXPECT_EQ(local_player().level_robots, 3);
    for (const object& robot : robots) {
        EXPECT_TRUE(robot.id == 2 || robot.id == 5);
        EXPECT_EQ(robot.matcen_creator, 0x81);
        EXPECT_EQ(robot.orient.forward, at(0, 0, -1));
    }
}

TEST_F(Stations, AMakerPausesForItsOwnRobotsAndHasThreeLives) {
    const station& maker = add_maker(3, 1);
    // The parked robots still count: three and then one make four, and at four the maker pauses.
    // Each start uses up a life, and 31 s outlast its 30.
    for (const size_t expected : {3, 1, 0}) {
        trigger_matcen(3);
        EXPECT_EQ(run_stations(31).size(), expected);
    }
    trigger_matcen(3);
    EXPECT_FALSE(maker.enabled);
}

TEST_F(Stations, AMakerThrowsOutAShipAndMakesNothingItDoesNotKnow) {
    add_maker(3, 1u << 31);
    move_to(ship, at(0, 0, 60));
    trigger_matcen(3);
    Game_suspended = SUSPEND_ROBOTS;
    fuelcen_update_all();
    EXPECT_EQ(local_player().shields, 100_fx);

    Game_suspended = 0;
    fuelcen_update_all();
    EXPECT_EQ(local_player().shields, 96_fx);
    EXPECT_LT(ship.physics.velocity.z, -15_fx);

    // With the ship out of the way, the lack of robots can only come from the unknown type 31.
    move_to(ship, {});
    EXPECT_TRUE(run_stations(30).empty());
}

TEST_F(Stations, AFuelCenterFillsTheShipAtTwentyFiveASecondUpToAHundred) {
    start_listening();
    fuelcen_activate(Segments[0], SEGMENT_SPECIAL_FUEL_CENTER);
    local_player().energy = 50_fx;
    move_objects(16);
    EXPECT_EQ(local_player().energy, 75_fx);
    EXPECT_EQ(sounds_heard(), SoundList(3, SOUND_REFUEL));

    local_player().energy = 99.5_fx;
    // A frame adds 25 / 16 = 1.5625, so without the cap the first would already take 99.5 to
    // 101.06.
    move_objects(16);
    EXPECT_EQ(local_player().energy, 100_fx);
    // Energy above the cap must be left alone, not cut back to 100.
    local_player().energy = 150_fx;
    move_objects();
    EXPECT_EQ(local_player().energy, 150_fx);
}

TEST_F(Stations, TheTablesRefuseWhatDoesNotFit) {
    build_corridor(60);
    for (int segnum = 0; segnum <= MAX_ROBOT_CENTERS; ++segnum)
        EXPECT_EQ(fuelcen_activate(Segments[segnum], SEGMENT_SPECIAL_ROBOT_MAKER), segnum < MAX_ROBOT_CENTERS);
    // Begins with the segment just refused. Had that refusal used up a station, the table would be
    // full one segment early.
    for (int segnum = MAX_ROBOT_CENTERS; segnum <= MAX_STATIONS; ++segnum)
        EXPECT_EQ(fuelcen_activate(Segments[segnum], SEGMENT_SPECIAL_FUEL_CENTER), segnum < MAX_STATIONS);
    EXPECT_TRUE(fuelcen_activate(Segments[59], SEGMENT_SPECIAL_NONE));
    EXPECT_TRUE(contains(fatal_error_of([] { fuelcen_activate(Segments[59], 5); }), "Invalid station type 5"));
}

} // namespace
