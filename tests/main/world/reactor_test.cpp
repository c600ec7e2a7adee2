/*
 * Puts a reactor two segments away from the ship in a short corridor and checks its shields, its
 * guns, its fall and the countdown that follows. The fixture builds the level and then has
 * init_controlcen_for_level set the reactor up, so a test that changes the level or adds a boss
 * calls it again. Tests drive time by hand, with move_objects for flight and gunfire and
 * fuelcen_update_all for the countdown. Results are read from globals, HUD messages and recorded
 * sounds.
 */
#include "support/listener.h"

#include "main/ai/robot_info.h"
#include "main/ai/visibility.h"
#include "main/cockpit/hud_message.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/weapons/weapon_info.h"
#include "main/world/damage.h"
#include "main/world/reactor.h"
#include "main/world/stations.h"
#include "main/world/trigger.h"
#include "net/protocol/records.h"
#include "support/corridor.h"
#include "support/test_screen.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Reactor : testing::Test {
    Reactor() {
        build_corridor();
        // 0x1000 is a sixteenth of a second in 16.16 fixed point, and the frame counts below rest
        // on it.
        FrameTime = RealFrameTime = 0x1000;
        Current_level_num = 1;
        N_controlcen_guns = 2;
        controlcen_gun_points = {at(0, 0, 4), at(0, 0, -4)};
        // Gun 0 points away from the ship and gun 1 towards it, so a reactor left with one gun
        // cannot bear on the ship.
        controlcen_gun_dirs = {at(0, 0, 1), at(0, 0, -1)};
        fuelcen_activate(Segments[2], SEGMENT_SPECIAL_REACTOR);
        add_object(OBJECT_TYPE_REACTOR, 0, at(0, 0, 40), 3_fx).movement_type = MOVEMENT_TYPE_NONE;
        init_controlcen_for_level();
    }

    // At 100 units a second the shot covers 6.25 in a frame, from 33 to 39.25, and so meets the
    // reactor, whose surface begins at 37, within the single move_objects call.
    void shoot_reactor(const object& shooter) {
        add_shot(shooter, WEAPON_LASER_1, at(0, 0, 33), at(0, 0, 100), 100_fx);
        move_objects();
    }

    // The frames, of so many, in which the reactor fires.
    int count_volleys(int frames) {
        reactor.control_type = CONTROL_TYPE_REACTOR;
        int volleys = 0;
        for (int frame = 0; frame < frames; ++frame) {
            move_objects();
            volleys += std::ranges::count(Objects, OBJECT_TYPE_WEAPON, &object::type) > 0;
            // Without this a shot still in flight would count again in the next frame.
            clear_transient_objects(true);
        }
        return volleys;
    }

    // These bind to slots before the constructor body fills them, so the reactor must stay the
    // first object added after the corridor is built.
    object& ship = Objects[0];
    object& reactor = Objects[1];
};

TEST_F(Reactor, GrowsTougherWithTheLevelAndGivesWayToABoss) {
    // Levels 1 and 5 fit 200 plus 50 a level, which would give level -2 only 100 instead of the
    // 400 wanted here.
    for (const auto& [level, shields] : {std::pair{1, 250}, {5, 450}, {-2, 400}}) {
        Current_level_num = level;
        init_controlcen_for_level();
        EXPECT_EQ(reactor.shields, i2f(shields));
    }

    Robot_info[3].boss_kind = BOSS_KIND_BOSS;
    const object& boss = add_object(OBJECT_TYPE_ROBOT, 3, at(0, 0, 60));
    init_controlcen_for_level();
    EXPECT_EQ(reactor.type, OBJECT_TYPE_GHOST);
    EXPECT_FALSE(Control_center_present);

    obj_delete(object_number(boss));
    // Set by hand so that the call has something to clear: the reactor is a ghost by now and the
    // boss is gone.
    Control_center_present = 1;
    init_controlcen_for_level();
    EXPECT_FALSE(Control_center_present) << "a level with neither";
}

TEST_F(Reactor, FiresOnceItHasSeenTheShipAndHasAGunThatBears) {
    Believed_player_pos = ship.pos;
    wall& door = add_wall(1, SIDE_BACK, WALL_TYPE_DOOR);
    EXPECT_EQ(count_volleys(32), 0);

    door.type = WALL_TYPE_OPEN;
    EXPECT_EQ(count_volleys(10), 1);
    // One volley in 22 frames gives 220 / 22 = 10 wherever in the cycle the count begins.
    EXPECT_EQ(count_volleys(220), 10) << "1.25 s are 20 frames, one more to go negative and one to fire";

    N_controlcen_guns = 1;
    EXPECT_EQ(count_volleys(64), 0);
}

TEST_F(Reactor, FallsToThePlayerAloneAndOpensTheWayOut) {
    const wall& exit = add_wall(2, SIDE_FRONT, WALL_TYPE_DOOR, WALL_FLAG_DOOR_LOCKED);
    ControlCenterTriggers = {.link_count = 1, .link_segments = {2}, .link_sides = {SIDE_FRONT}};
    shoot_reactor(add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 20)));
    EXPECT_EQ(reactor.shields, 250_fx);

    shoot_reactor(ship);
    shoot_reactor(ship);
    EXPECT_FALSE(Fuelcen_control_center_destroyed);
    shoot_reactor(ship);
    shoot_reactor(ship);
    EXPECT_TRUE(Fuelcen_control_center_destroyed);
    EXPECT_EQ(local_player().score, 5000);
    EXPECT_EQ(exit.state, DOOR_STATE_OPENING);
}

TEST_F(Reactor, IsSafeForTheFirstMinutesOfAnAnarchyLevelButNotAgainAnHourLater) {
    Text_string[TXT_REACTOR_INVULNERABLE] = "Safe for";
    Game_mode = GAME_MODE_NETWORK;
    Netgame.control_invul_time = 300_fx;
    // 300 - 175 leaves 125 s, shown as 2:05. The same 175 s stay in place for the second hit, so
    // there the hour has to count.
    local_player().level_time = 175_fx;
    apply_damage_to_controlcen(reactor, 10_fx, 0);
    EXPECT_EQ(reactor.shields, 250_fx);
    EXPECT_STREQ(hud_shown_message(0), "Safe for 2:05.");

    local_player().level_hours = 1;
    apply_damage_to_controlcen(reactor, 10_fx, 0);
    EXPECT_EQ(reactor.shields, 240_fx);
}

TEST_F(Reactor, BurnsOnlyWhileThereIsAWreck) {
    do_controlcen_destroyed_stuff(&reactor);
    Fuelcen_seconds_left = 10;
    FrameTime = FIX_ONE;
    do_controlcen_dead_frame();
    EXPECT_NE(reactor.attached_obj, -1);

    // With the wreck gone, the fire must not pass to an object that takes over its number.
    obj_delete(1);
    const object& successor = add_object(OBJECT_TYPE_POWERUP, 0, {});
    do_controlcen_dead_frame();
    EXPECT_EQ(successor.attached_obj, -1);
}

TEST_F(Reactor, TheCountdownIsCalledOutAndEndsInWhite) {
    start_listening();
    net_destroy_controlcen(nullptr);
    fuelcen_update_all();
    EXPECT_EQ(Fuelcen_seconds_left, 50);

    std::vector<std::pair<int, int>> calls; // frame and sound
    int sirens = 0;
    for (int frame = 2; frame <= 865; ++frame) {
        fuelcen_update_all();
        for (const int sound : sounds_heard()) {
            if (sound == SOUND_SIREN)
                ++sirens;
            else
                calls.emplace_back(frame, sound);
        }
    }
    // Frame 1 shows 50 and a second is 16 frames, so n seconds are left at frame 801 - 16n: 49 at
    // 17, 9 at 657, 1 at 785. The order of the two sounds in frame 801 matters too.
    std::vector<std::pair<int, int>> expected{{17, SOUND_COUNTDOWN_BEGINS}, {597, SOUND_COUNTDOWN_WARNING}};
    for (int digit = 9; digit > 0; --digit)
        expected.emplace_back(801 - 16 * digit, SOUND_COUNTDOWN_ZERO + digit);
    expected.insert(expected.end(), {{801, SOUND_MINE_BLOWS_UP}, {801, SOUND_COUNTDOWN_ZERO}});
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(sirens, 76 - 7);
    // The screen has whitened by one step a frame since the mine blew up: 865 - 801 = 64.
    EXPECT_EQ(PaletteBlueAdd, 64);
    EXPECT_NE(ship.physics.rotvel, vmd_zero_vector);

    // Frame 866 takes the last life, in a mission that keeps no high scores.
    open_test_screen();
    local_player().lives = 1;
    Current_mission_num = BUILT_IN_MISSION + 1;
    EXPECT_THROW(fuelcen_update_all(), LeaveGame);
    EXPECT_EQ(PaletteBlueAdd, 0);
}

} // namespace
