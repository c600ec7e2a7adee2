/*
 * Runs the movement code a frame at a time and checks positions, speeds, lifetimes and sounds,
 * often to the exact fixed-point unit. Each test starts in a new corridor with the ship in slot 0,
 * sets fields by hand, and then either steps one object with do_physics_sim or runs the full pass
 * over the table with move_objects. A frame lasts 1/64 second unless a test changes FrameTime, so
 * a speed of 64 covers one unit per frame and 64 frames make a second. The ship's radius is 2 and
 * the walls stand 10 from the axis, which explains many of the resting places.
 */
#include "support/listener.h"

#include "main/ai/ai_state.h"
#include "main/ai/robot_info.h"
#include "main/game/controls.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/pilot/player_file.h"
#include "main/weapons/vclip.h"
#include "main/weapons/weapon_info.h"
#include "main/world/movement.h"
#include "main/world/physics.h"
#include "main/world/slew.h"
#include "main/world/stuck_objects.h"
#include "support/corridor.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

struct Physics : testing::Test {
    Physics() { build_corridor(); }
    object& ship = Objects[0];
};

TEST_F(Physics, AShipFliesDownTheCorridorAndHitsItsEnd) {
    start_listening();
    ship.physics.thrust = at(0, 0, 8);
    move_objects(64);
    // Raw values, about 35.9 along and 53.9 a second, so a change in rounding or in the order of
    // the steps shows up here. The ship has also been refiled, since segment 2 starts at 30.
    EXPECT_EQ(ship.pos.z, 2352554);
    EXPECT_EQ(ship.physics.velocity.z, 3529856);
    EXPECT_EQ(Segments[2].objects, 0);

    for (int frame = 0; frame < 200; ++frame) {
        move_objects();
        // The end wall is at 70, so a ship of radius 2 must stop at 68, with a little slack for
        // rounding.
        ASSERT_LE(ship.pos.z, 68.01_fx);
    }
    EXPECT_GT(ship.pos.z, 67_fx);
    EXPECT_LT(local_player().shields, 100_fx);
    // The ship goes on thrusting against the wall for many frames, yet the hit is heard once.
    EXPECT_EQ(sounds_heard(), SoundList{SOUND_SHIP_HITS_WALL});
}

TEST_F(Physics, DragIsAppliedByTheTickAndThrustNeedsIt) {
    struct Case {
        fix frame_time, drag;
        int flags;
        double speed;
    };
    // A tick is 0x400. One tick at drag 0.5 halves 64 to 32, half a tick takes off a quarter, and
    // two ticks halve it twice. With the thrust flag a tick first adds 4 and then applies drag, so
    // 68 becomes 34; the other order would give 36. With no drag the thrust is not applied at all.
    for (const Case c : {Case{0x400, 0.5_fx, 0, 32},
                         {0x200, 0.5_fx, 0, 48},
                         {0x800, 0.5_fx, 0, 16},
                         {0x400, 0.5_fx, PHYSICS_FLAG_USES_THRUST, 34},
                         {0x400, 0, PHYSICS_FLAG_USES_THRUST, 64}}) {
        FrameTime = c.frame_time;
        ship.physics.drag = c.drag;
        ship.physics.flags = static_cast<uint16_t>(c.flags);
        ship.physics.velocity = at(0, 0, 64);
        ship.physics.thrust = at(0, 0, 16);
        do_physics_sim(ship);
        EXPECT_EQ(ship.physics.velocity, at(0, 0, c.speed));
    }
}

TEST_F(Physics, ShotsBounceAndOtherThingsSlide) {
    object& shot = add_shot(ship, WEAPON_PLAYER_SMART_CHILD, at(8.5, 0, 0), at(64, 0, 16), FIX_ONE);
    shot.physics.flags = PHYSICS_FLAG_BOUNCE;
    do_physics_sim(shot);
    EXPECT_FALSE(should_be_dead(shot));
    // The shot meets the wall at x 9 halfway through its one-unit move and spends the other half
    // coming back, while z gets the whole frame.
    EXPECT_EQ(shot.pos, at(8.5, 0, 0.25));
    EXPECT_EQ(shot.physics.velocity, at(-64, 0, 16));

    object& powerup = add_object(OBJECT_TYPE_POWERUP, 0, at(8.5, 0, 0));
    powerup.physics.velocity = at(64, 0, 16);
    do_physics_sim(powerup);
    EXPECT_EQ(powerup.pos, at(9, 0, 0.25));
    // Sliding leaves the speed that matches the distance covered: half a unit in 1/64 second is
    // 32. In the next frame x does not change, so that part falls to 0.
    EXPECT_EQ(powerup.physics.velocity, at(32, 0, 16));
    do_physics_sim(powerup);
    EXPECT_EQ(powerup.physics.velocity, at(0, 0, 16));
}

TEST_F(Physics, AFlareSticksToADoorUntilThatOpens) {
    add_wall(2, SIDE_FRONT, WALL_TYPE_DOOR);
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR, WALL_FLAG_DOOR_LOCKED);
    object& flare = add_shot(ship, WEAPON_FLARE, at(0, 0, 5), at(0, 0, 100), FIX_ONE);
    flare.physics.flags = PHYSICS_FLAG_STICK;
    for (int frame = 0; frame < 64; ++frame) {
        move_objects();
        remove_obsolete_stuck_objects();
    }
    // Stuck one radius short of the door at 10, and still there after a second of frames and
    // clean-ups.
    EXPECT_EQ(flare.pos, at(0, 0, 9));
    EXPECT_EQ(Num_stuck_objects, 1);

    // The same door is worked from its other side, in segment 1. The flare is not removed at once
    // but given a quarter of a second, and its stuck record is released.
    wall_toggle(1, SIDE_BACK);
    wall_frame_process();
    EXPECT_EQ(flare.lifeleft, 0.25_fx);
    EXPECT_EQ(Num_stuck_objects, 0);
}

TEST_F(Physics, AnOpeningDoorSparesTheShotThatHasTakenAFlaresSlot) {
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR);
    object& flare = add_shot(ship, WEAPON_FLARE, at(0, 0, 9), {}, FIX_ONE);
    add_stuck_object(flare, 0, SIDE_FRONT);
    obj_delete(object_number(flare));

    const object& shot = add_shot(ship, WEAPON_LASER_1, at(0, 0, 40), {}, FIX_ONE);
    // The test means something only if the shot has taken the very slot the flare left. A slot
    // number alone therefore cannot tell whether the stuck object is still the same one.
    ASSERT_EQ(&shot, &flare);
    kill_stuck_objects(0);
    EXPECT_EQ(shot.lifeleft, LIFELEFT_IMMORTAL);
}

TEST_F(Physics, APiercingShotPloughsThroughAnyNumberOfBombs) {
    const object& robot = add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 60));
    object& shot = add_shot(ship, WEAPON_FUSION, at(5, 0, 0), at(0, 0, 512), FIX_ONE);
    shot.physics.flags = PHYSICS_FLAG_PERSISTENT;
    // The rest of the table is filled with bombs in one spot, so the shot has to get past all of
    // them within a single frame's move of 512 / 64 = 8.
    while (num_objects < MAX_OBJECTS)
        add_shot(robot, WEAPON_PROXIMITY_BOMB, at(5, 0, 4), {}, FIX_ONE);
    do_physics_sim(shot);
    EXPECT_NEAR(shot.pos.z, 8_fx, 0.01_fx);
}

TEST_F(Physics, StraysAreBroughtBackIntoTheMine) {
    object& misfiled = add_object(OBJECT_TYPE_POWERUP, 0, at(0, 0, 40));
    obj_relink(object_number(misfiled), 1);
    object& lost = add_shot(ship, WEAPON_LASER_1, at(0, 0, 60), {}, FIX_ONE);
    lost.pos.x = 50_fx;
    ship.last_pos = at(1, 2, 23);
    ship.pos = at(0, 50, 0);
    for (object* obj : {&misfiled, &lost, &ship}) {
        obj->physics.velocity = at(1, 0, 0);
        do_physics_sim(*obj);
    }
    EXPECT_EQ(misfiled.segnum, 2);
    // The shot goes back to the centre of its segment, shifted in x by its slot number in raw
    // units, so strays from different slots do not land on the same point.
    EXPECT_EQ(lost.pos, (vms_vector{object_number(lost), 0, 60_fx}));
    EXPECT_TRUE(should_be_dead(lost));
    // The ship, unlike the shot, returns to its last position, and is filed in segment 1, which
    // holds z 23.
    EXPECT_EQ(ship.pos, at(1, 2, 23));
    EXPECT_EQ(ship.segnum, 1);

    // Filed where it lies, it flies on.
    do_physics_sim(misfiled);
    EXPECT_EQ(misfiled.pos, at(1 / 64.0, 0, 40));
}

// The spheres meet on the robot's skin, 2 from its centre, found without rounding the ratio of the sizes first.
TEST_F(Physics, AShotFlashesWhereItMeetsARobot) {
    Robot_info[0].hit_vclip = VCLIP_SMALL_EXPLOSION;
    add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 6), 2_fx);
    object& shot = add_shot(ship, WEAPON_LASER_1, at(0, 0, 1), at(0, 0, 512), FIX_ONE);
    shot.size = FIX_ONE;
    do_physics_sim(shot);
    // The centres stop 3 apart, the radii 2 and 1 added together: 6 - 3 = 3. The flash belongs 2
    // from the robot, at 4.
    ASSERT_EQ(shot.pos, at(0, 0, 3));
    int flash = Highest_object_index;
    while (flash > 0 && Objects[flash].type != OBJECT_TYPE_FIREBALL)
        --flash;
    ASSERT_EQ(Objects[flash].type, OBJECT_TYPE_FIREBALL);
    EXPECT_EQ(Objects[flash].pos, at(0, 0, 4));
}

TEST_F(Physics, AShipThatSeepsThroughAClosedDoorIsPutBack) {
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR);
    ship.physics.drag = 0;
    // The centre is 250 raw units past the door, and one frame adds just 2 more. The ship is put
    // back at 10 less its radius.
    ship.pos.z = 10_fx + 250;
    ship.physics.velocity.z = 128; // too slow for the cast to place the hit
    do_physics_sim(ship);
    EXPECT_EQ(ship.pos, at(0, 0, 8));
    EXPECT_EQ(ship.segnum, 0);
}

TEST_F(Physics, AWedgedShipCreepsTowardsTheCentre) {
    move_to(ship, at(8, 0, 0));
    ship.physics.thrust = at(8, 0, 0);
    move_objects();
    // Pressed against the wall the ship cannot move, so it is nudged 0.4 towards the centre of the
    // segment to free it.
    EXPECT_EQ(ship.pos, (vms_vector{8_fx - 2_fx / 5, 0, 0}));
}

TEST_F(Physics, ATurnBanksTheShipWithoutTiltingItsCourse) {
    ship.physics.flags = PHYSICS_FLAG_TURNROLL;
    ship.physics.drag = 0;
    ship.physics.rotvel = at(0, 0.25, 0);
    move_objects(64);
    // The bank goes with the rate of turn, here a quarter of a full turn a second. It must not
    // leak into the turn itself, or the pitch would no longer stay near 0.
    EXPECT_EQ(ship.physics.turnroll, -0x2762 / 4);
    const vms_angvec angles = vm_extract_angles_matrix(ship.orient);
    EXPECT_NEAR(angles.heading, QUARTER_TURN, 64);
    EXPECT_NEAR(angles.pitch, 0, 64);
    EXPECT_NEAR(angles.bank, ship.physics.turnroll, 128);
}

TEST_F(Physics, AMovingShipLevelsWithTheNearestFloor) {
    Auto_leveling_on = true;
    ship.physics.drag = 0;
    // Levelling stops 0x400 short of level. A bank of 0x2800 is more than an eighth of a turn, so
    // the nearest level is a quarter turn, 0x4000, and it ends at 0x3C00. A ship at rest is left
    // alone.
    for (const auto& [bank, speed, result] :
         {std::tuple{0x1800, 1, 0x400}, {-0x1800, 1, -0x400}, {0x2800, 1, 0x3C00}, {0x1800, 0, 0x1800}}) {
        ship.orient = vm_angles_2_matrix({.pitch = 0, .bank = static_cast<fixang>(bank), .heading = 0});
        ship.physics.velocity = at(0, 0, speed);
        move_objects(64);
        EXPECT_NEAR(vm_extract_angles_matrix(ship.orient).bank, result, 0x90) << bank;
    }
}

TEST_F(Physics, AHardPushTurnsARobotTheShortWayRoundAndStunsIt) {
    object& robot = add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 40));
    phys_apply_rot(robot, at(0.01, 0, 0));
    EXPECT_EQ(robot.physics.rotvel, at(0, 1 / 16.0, 0));
    EXPECT_EQ(robot.ai.skip_frames, 0);

    // The heading is 0x6000 and the push points to 0xA000, a quarter turn further on. Subtracting
    // the two as signed angles would give three quarters the other way, so the positive sign
    // matters.
    robot.orient = vm_angles_2_matrix({.pitch = 0, .bank = 0, .heading = 0x6000});
    phys_apply_rot(robot, at(-100, 0, -100));
    EXPECT_NEAR(robot.physics.rotvel.y, FIX_ONE, 0x100);
    EXPECT_EQ(robot.ai.skip_frames, 2);
}

TEST_F(Physics, SuspendedRobotsStandStillWhileTheRestGoesOn) {
    object& robot = add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 40));
    robot.control_type = CONTROL_TYPE_AI;
    robot.physics.velocity = at(1, 0, 0);
    object& fan = add_object(OBJECT_TYPE_CLUTTER, 0, at(0, 0, 60));
    fan.movement_type = MOVEMENT_TYPE_SPINNING;
    fan.spin_rate = at(0, 1, 0);
    Game_suspended = SUSPEND_ROBOTS;
    move_objects(16);
    EXPECT_EQ(robot.pos, at(0, 0, 40));
    // One turn a second for 16 of 64 frames is a quarter turn, which brings forward onto x.
    EXPECT_NEAR(fan.orient.forward.x, FIX_ONE, 16);
}

TEST_F(Physics, ABombThatRunsOutOfLifeExplodesOnce) {
    Weapon_info[WEAPON_PROXIMITY_BOMB].blast_radius = 5_fx;
    for (const ControlType control : {CONTROL_TYPE_WEAPON, CONTROL_TYPE_NONE}) {
        object& bomb = add_shot(ship, WEAPON_PROXIMITY_BOMB, at(0, 0, 60), {}, FIX_ONE);
        bomb.control_type = control;
        bomb.lifeleft = 1;
        // The second frame gives a repeated explosion the chance to show up in the count.
        move_objects(2);
        EXPECT_EQ(num_objects, 2) << "the ship and one fireball";
        // Takes the fireball away, so the next round starts with the ship alone.
        clear_transient_objects(true);
    }
}

TEST_F(Physics, ASlewedObjectFliesFreelyButIsFatalToTheMovementPass) {
    add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR);
    EXPECT_FALSE(slew_frame(0));
    slew_init(ship);
    EXPECT_FALSE(slew_frame(0));

    FrameTime = FIX_ONE;
    Controls.forward = FIX_ONE / 4;
    EXPECT_TRUE(slew_frame(0));
    // Full control for a second covers 110, so a quarter gives 27.5, straight through the closed
    // door at 10.
    EXPECT_EQ(ship.pos, at(0, 0, 27.5));
    EXPECT_EQ(ship.segnum, 1);

    EXPECT_TRUE(slew_stop());
    Controls.forward = FIX_ONE / 16;
    Controls.heading = 2_fx;
    // Stopping does not end the mode, as this frame still moves the ship. The turn comes before
    // the move: after a quarter turn the 110 / 16 = 6.875 is covered along x.
    slew_frame(0);
    EXPECT_EQ(ship.pos, at(6.875, 0, 27.5));

    EXPECT_EQ(fatal_error_of(object_move_all), "Unknown control type 5 in object 0, sig/type/id = 0/4/0");
}

} // namespace
