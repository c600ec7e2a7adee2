/*
 * Fires missiles in a test arena, lets game time run and checks which target they take and whom
 * they hurt. The helpers return objects just created, so a test can read their laser data and then
 * play on. What the ship's missiles can lock on to depends on the rendered object list, which the
 * tests fill by hand in place of the renderer. Object 0 is the ship, so children that chase it
 * have 0 as their target.
 */
#include "main/ai/robot_info.h"
#include "main/game/game_clock.h"
#include "main/render/object_lists.h"
#include "main/weapons/homing.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"
#include "support/arena.h"

#include <gtest/gtest.h>

namespace {

struct Homing : testing::Test {
    Homing() {
        build_arena();
        local_player().secondary_owned = 0xFF;
        local_player().secondary_ammo.fill(5);
    }

    // A shot must really be created, since back() of an empty list is undefined; the fixture
    // therefore hands out five rounds of each secondary weapon.
    static object& fire(SecondaryWeapon secondary) {
        Secondary_weapon = secondary;
        do_missile_firing();
        return *new_objects_of(OBJECT_TYPE_WEAPON).back();
    }

    static object& robot_fires(const object& robot, int type, const vms_vector& direction) {
        return Objects.at(Laser_create_new_easy(direction, robot.pos, object_number(robot), type, Audible::no));
    }

    static void appears_on_screen(const object& obj) {
        Ordered_rendered_object_list[Num_rendered_objects++] = static_cast<int16_t>(object_number(obj));
    }

    static std::vector<object*> wait_for_children(int type) {
        EXPECT_GT(play_until([&] { return count_of(OBJECT_TYPE_WEAPON, type) > 0; }), 0);
        return objects_of(OBJECT_TYPE_WEAPON, type);
    }
};

TEST_F(Homing, HitsARobotThatAStandardMissileMisses) {
    move_to(*ConsoleObject, at(-5, 0, 0));
    // A full turn is 0x10000, so this is a heading of 15 degrees. Over the 100 units to the robot
    // a straight shot drifts about 27 units sideways.
    ConsoleObject->orient = vm_angles_2_matrix({0, 0, 0x10000 * 15 / 360});
    const object& robot = add_dummy(at(-5, 0, 100));
    appears_on_screen(robot);

    fire(SECONDARY_STANDARD);
    play_seconds(3);
    EXPECT_EQ(robot.shields, 20_fx);

    EXPECT_EQ(fire(SECONDARY_HOMING).laser.homing_target, object_number(robot));
    play_seconds(3);
    EXPECT_EQ(robot.shields, 10_fx);
}

TEST_F(Homing, LocksOnToTheVisibleRobotNearestItsAxis) {
    add_wall(5, SIDE_FRONT, WALL_TYPE_CLOSED);
    object& cloaked = add_dummy(at(1, -1, 50));
    cloaked.ai.cloaked = 1;
    // Sideways distance over range is 4/80 = 0.05 here and 8/30 = 0.27 for the robot at -8. The
    // others lie nearer the axis, but one is cloaked, one is at 150 behind the closed wall and one
    // is not in the rendered list.
    const object& best = add_dummy(at(4, 0, 80));
    for (const object* robot : {&std::as_const(cloaked), &best, &std::as_const(add_dummy(at(-8, 0, 30))),
                                &std::as_const(add_dummy(at(1, -1, 150)))})
        appears_on_screen(*robot);
    add_dummy(at(1, -1, 70)); // not drawn
    EXPECT_EQ(fire(SECONDARY_HOMING).laser.homing_target, object_number(best));
}

TEST_F(Homing, WithoutATargetItSearchesEveryFourthFrame) {
    const object& robot = add_dummy(at(5, 0, 200));
    object& missile = fire(SECONDARY_HOMING);
    for (const int target : {-1, 350, -7, 32767}) {
        int finds = 0;
        // The comma plays one frame after each query, so the four queries fall in successive
        // frames and one of them must find the robot.
        for (int frame = 0; frame < 4; ++frame, play_frames(1))
            finds += track_track_goal(target, missile) == object_number(robot);
        EXPECT_EQ(finds, 1) << target;
    }
}

TEST_F(Homing, ARobotsShotFollowsTheShipAndSetsOffTheWarningUntilItCloaks) {
    const object& shot = robot_fires(add_dummy(at(0, 0, 200)), WEAPON_HOMING_MISSILE, at(0, 0, -1));
    move_to(*ConsoleObject, at(6, 0, 0));
    play_frames(4);
    EXPECT_LT(local_player().homing_distance, 0);

    fix last_distance = 200_fx;
    play_seconds(0.5, [&] {
        EXPECT_GT(local_player().homing_distance, 0);
        // std::exchange hands back the previous distance, so this bounds the earlier values and
        // leaves the last one to the check after the loop.
        EXPECT_LT(std::exchange(last_distance, local_player().homing_distance), 200_fx + 1);
    });
    EXPECT_LT(last_distance, 150_fx);
    EXPECT_GT(shot.physics.velocity.x, FIX_ONE);
    // Four frames of 1/32 s and the half second make 0.625 s; the other 0.5 s is the extra ageing.
    EXPECT_EQ(shot.lifeleft, 10_fx - 0.625_fx - 0.5_fx) << "it ages twice as fast while it steers";

    local_player().flags |= PLAYER_FLAG_CLOAKED;
    play_seconds(0.5, [] { EXPECT_LT(local_player().homing_distance, 0); });
}

TEST_F(Homing, ASmartMissileGivesSixChildrenOfTheShipAtAWallOrInFlight) {
    // With 10 seconds to live the missile reaches a wall first; with half a second it bursts in
    // flight.
    for (const fix lifetime : {10_fx, 0.5_fx}) {
        Weapon_info[WEAPON_SMART_MISSILE].lifetime = lifetime;
        fire(SECONDARY_SMART);
        const auto children = wait_for_children(WEAPON_PLAYER_SMART_CHILD);
        EXPECT_EQ(children.size(), 6u);
        for (const object* child : children) {
            EXPECT_EQ(child->laser.parent_type, OBJECT_TYPE_PLAYER);
            EXPECT_TRUE(laser_are_related(object_number(*child), 0));
        }
        // Called only to mark the present weapons as seen, so that the next line notices children
        // that have children of their own.
        new_objects_of(OBJECT_TYPE_WEAPON);
        play_seconds(11, [] { EXPECT_TRUE(new_objects_of(OBJECT_TYPE_WEAPON).empty()); });
    }
}

TEST_F(Homing, TheChildrenOfADeadRobotsMissileGoForTheShip) {
    Weapon_info[WEAPON_SMART_MISSILE].lifetime = 0.5_fx;
    const object& robot = add_dummy(at(0, 0, 150));
    const int slot = object_number(robot);
    robot_fires(robot, WEAPON_SMART_MISSILE, at(0, 0, -1));
    // Added while the first robot still holds its slot, so this one cannot take over the number
    // that the missile keeps as its parent.
    add_dummy(at(5, 5, 90));
    obj_delete(slot);

    const auto children = wait_for_children(WEAPON_ROBOT_SMART_CHILD);
    EXPECT_EQ(children.size(), 6u);
    for (const object* child : children) {
        EXPECT_EQ(child->laser.parent_type, OBJECT_TYPE_ROBOT);
        EXPECT_EQ(child->laser.homing_target, 0);
    }
    play_seconds(5);
    EXPECT_LT(local_player().shields, 100_fx);
}

} // namespace
