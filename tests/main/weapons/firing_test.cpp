/*
 * Tests firing from the trigger down to the single shot: rate and cost, shot patterns, missiles,
 * bombs, flares and odd weapon data. shots_while_holding_fire() goes through the controls and the
 * frame loop, while other tests call the firing functions directly and advance GameTime by hand to
 * let the refire delay pass. launch() skips the trigger and its costs and creates one shot at the
 * parent's position. New shots are picked up with new_objects_of(), so a test sees just those of
 * its latest step.
 */
#include "core/random.h"
#include "main/game/cheats.h"
#include "main/game/controls.h"
#include "main/game/game_clock.h"
#include "main/game/player_fire.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"
#include "support/arena.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

struct Firing : testing::Test {
    Firing() { build_arena(); }
    player& pilot = local_player();

    static int shots_while_holding_fire(double seconds) {
        int shots = 0;
        Controls.fire_primary_held = true;
        play_seconds(seconds, [&] { shots += std::ssize(new_objects_of(OBJECT_TYPE_WEAPON)); });
        Controls.fire_primary_held = false;
        return shots;
    }

    static object& launch(int type, const object& parent = *ConsoleObject) {
        // The result is used as an index, so this is only for shots that do get created.
        return Objects.at(
            Laser_create_new(at(0, 0, 1), parent.pos, parent.segnum, object_number(parent), type, Audible::no));
    }
};

TEST_F(Firing, AHeldTriggerFiresAtTheRefireDelayAndPaysByDifficulty) {
    struct Case {
        int difficulty;
        bool quad;
        int bolts;
        fix energy_left;
    };
    // Four firings in a second give 8 bolts from two guns or 16 from four. A firing costs 0.5 on
    // difficulty 2, with or without quad lasers, 0.375 on 1 and 0.25 on 0.
    for (const Case c :
         {Case{2, false, 8, 98_fx}, {2, true, 16, 98_fx}, {0, false, 8, 99_fx}, {1, false, 8, 98.5_fx}}) {
        Difficulty_level = c.difficulty;
        pilot.flags = c.quad ? PLAYER_FLAG_QUAD_LASERS : 0;
        pilot.energy = 100_fx;
        EXPECT_EQ(shots_while_holding_fire(1), c.bolts);
        EXPECT_EQ(pilot.energy, c.energy_left);
        // Lets the refire delay run out, so that the next case starts with a shot at once.
        play_seconds(3);
    }
}

TEST_F(Firing, ALongFrameMakesUpItsFiringsButAPauseDoesNot) {
    FrameTime = FIX_ONE;
    // The trigger was idle before this, so the long frame earns a single firing and no backlog.
    EXPECT_EQ(do_laser_firing_player(), 1);
    GameTime += FrameTime;
    // One second at 0.25 s per firing.
    EXPECT_EQ(do_laser_firing_player(), 4);

    Laser_rapid_fire = 1;
    GameTime += FrameTime;
    // The first comes at 0.25 s, still under the old delay, and 18 more follow up to 0.25 + 18 *
    // 0.04 = 0.97 s.
    EXPECT_EQ(do_laser_firing_player(), 19) << "0.04 s apart, once the last quarter second is over";
}

TEST_F(Firing, AFreeWeaponWithoutADelayFiresOnceAFrame) {
    Weapon_info[WEAPON_LASER_1].energy_cost = 0;
    // With no positive delay, dividing time by it or catching up would have no end, so each frame
    // fires once: 8 frames of two bolts.
    for (const fix delay : {0_fx, -1_fx}) {
        Weapon_info[WEAPON_LASER_1].refire_delay = delay;
        EXPECT_EQ(shots_while_holding_fire(0.25), 2 * 8);
    }
    // Even with no firings per press, the trigger yields one.
    Weapon_info[WEAPON_LASER_1].firings_per_press = 0;
    GameTime += FrameTime;
    EXPECT_EQ(do_laser_firing_player(), 1);
}

TEST_F(Firing, AGunStuckThroughTheWallCostsButDoesNotFire) {
    // The guns sit 1 unit to either side. The right one is at x = 10.5, past the wall, and the
    // left one at 8.5 can still fire.
    move_to(*ConsoleObject, at(9.5, 0, 0));
    do_laser_firing_player();
    ASSERT_EQ(count_of(OBJECT_TYPE_WEAPON), 1);
    EXPECT_EQ(objects_of(OBJECT_TYPE_WEAPON)[0]->pos, at(8.5, 0, 1));
    // The full price of 0.5 is due although one bolt is missing.
    EXPECT_EQ(pilot.energy, 99.5_fx);
}

TEST_F(Firing, SpreadfireAlternatesItsFan) {
    Primary_weapon = PRIMARY_SPREADFIRE;
    pilot.primary_owned |= weapon_bit(PRIMARY_SPREADFIRE);
    // The two outer shots swing from vertical to horizontal and back, one firing at a time.
    for (const vms_vector& fan : {at(0, 6.25, 0), at(6.25, 0, 0), at(0, 6.25, 0)}) {
        GameTime += FIX_ONE;
        do_laser_firing_player();
        const auto shots = new_objects_of(OBJECT_TYPE_WEAPON);
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(shots[0]->physics.velocity, at(0, 0, 100) + fan);
        EXPECT_EQ(shots[1]->physics.velocity, at(0, 0, 100) - fan);
        EXPECT_EQ(shots[2]->id, WEAPON_SPREADFIRE_SHOT);
        // The middle shot, created last, carries the sound.
        EXPECT_FALSE(shots[2]->flags & OBJECT_FLAG_SILENT);
    }
}

TEST_F(Firing, VulcanDrawsItsScatterRightThenUp) {
    kv_srand(0); // 0, 21468
    do_laser_firing(0, PRIMARY_VULCAN, 0, 0, 3);
    const auto shots = new_objects_of(OBJECT_TYPE_WEAPON);
    ASSERT_EQ(shots.size(), 3u);
    // Each random number is divided by 8 and lowered by 2047, the first for right and the second
    // for up. The draws 0 and 21468 give -2047 and 2683 - 2047 = 636, both scaled by the speed of
    // 100. Drawing them in the other order would swap the two.
    EXPECT_EQ(shots[0]->physics.velocity, (vms_vector{-2047 * 100, (21468 / 8 - 2047) * 100, 100_fx}));
}

TEST_F(Firing, FusionDamageFollowsTheChargeAndTheShipRecoils) {
    // Up to a charge of 4 the multiplier is 1 + charge / 2, so 3 gives 2.5. Anything above 4 gives
    // a flat 4.
    for (const auto& [charge, multiplier] : {std::pair{0_fx, 1_fx}, {3_fx, 2.5_fx}, {4_fx, 3_fx}, {4.1_fx, 4_fx}}) {
        Fusion_charge = charge;
        // Stopped before each shot, so that the recoil of 32 does not add up over the cases.
        ConsoleObject->physics.velocity = {};
        do_laser_firing(0, PRIMARY_FUSION, 0, 0, 1);
        EXPECT_EQ(new_objects_of(OBJECT_TYPE_WEAPON).at(1)->laser.damage_multiplier, multiplier);
        EXPECT_EQ(Fusion_charge, 0);
        EXPECT_EQ(ConsoleObject->physics.velocity, at(0, 0, -32));
    }
}

TEST_F(Firing, MissilesAlternateLaunchersAndTheNextKindIsSelectedWhenTheyRunOut) {
    pilot.secondary_owned = 0xFF;
    // Two presses empty the first kind. The second kind and the last have no ammunition, so
    // neither may be selected next.
    pilot.secondary_ammo = {2, 0, 1, 1, 0};
    for (int press = 0; press < 2; ++press)
        do_missile_firing();
    const auto missiles = new_objects_of(OBJECT_TYPE_WEAPON);
    ASSERT_EQ(missiles.size(), 2u);
    EXPECT_EQ(missiles[0]->pos, at(1, -1, 0));
    EXPECT_EQ(missiles[1]->pos, at(-1, -1, 0));
    EXPECT_EQ(Secondary_weapon, SECONDARY_SMART);
}

TEST_F(Firing, ABombIsLeftBehindAndArmsAgainstItsOwnShipAfterTwoSeconds) {
    pilot.secondary_ammo[SECONDARY_PROXIMITY] = 1;
    ConsoleObject->physics.velocity = at(0, 0, -5);
    do_drop_bomb();
    // The only bomb is gone, so this second press must do nothing.
    do_drop_bomb();
    ASSERT_EQ(count_of(OBJECT_TYPE_WEAPON), 1);
    const object& bomb = *objects_of(OBJECT_TYPE_WEAPON)[0];
    EXPECT_EQ(bomb.pos, at(0, -1, -3));
    EXPECT_EQ(bomb.physics.velocity, at(0, 0, -5));
    EXPECT_EQ(Laser_offset, 0);

    const int number = object_number(bomb);
    GameTime += 2_fx;
    // At exactly two seconds the bomb still spares its ship, and one fix step later it no longer
    // does. The order of arguments matters: asked from the ship's side, the two stay related.
    EXPECT_TRUE(laser_are_related(number, 0));
    GameTime += 1;
    EXPECT_FALSE(laser_are_related(number, 0));
    EXPECT_TRUE(laser_are_related(0, number));
    EXPECT_FALSE(laser_are_related(number, object_number(launch(WEAPON_PLASMA))));
}

TEST_F(Firing, TheLastEnergyBuysAFlareButNoneBuysNothing) {
    // Less than a flare costs. The first flare takes what is left, and the second finds 0 and only
    // brings up the message.
    pilot.energy = 0.1_fx;
    Flare_create(*ConsoleObject);
    Flare_create(*ConsoleObject);
    ASSERT_EQ(count_of(OBJECT_TYPE_WEAPON, WEAPON_FLARE), 1);
    EXPECT_EQ(pilot.energy, 0);
    EXPECT_EQ(last_hud_message(), "No primary weapon can fire!");

    play_seconds(5);
    EXPECT_EQ(count_of(OBJECT_TYPE_WEAPON, WEAPON_FLARE), 1) << "it sticks in the end wall, however slow";
}

TEST_F(Firing, AStalledShotGoesWithinFourFrames) {
    // At 1.9 units a second the plasma shot counts as stalled, whereas the bomb is meant to be
    // slow and stays.
    launch(WEAPON_PLASMA).physics.velocity = at(0, 0, 1.9);
    launch(WEAPON_PROXIMITY_BOMB);
    play_frames(4);
    EXPECT_EQ(count_of(OBJECT_TYPE_WEAPON, WEAPON_PLASMA), 0);
    EXPECT_EQ(count_of(OBJECT_TYPE_WEAPON, WEAPON_PROXIMITY_BOMB), 1);
}

TEST_F(Firing, SurvivesOddWeaponTypes) {
    // A type beyond the table falls back to the first laser.
    EXPECT_EQ(launch(99).id, WEAPON_LASER_1);

    weapon_info& odd = Weapon_info[WEAPON_PLASMA];
    odd.render_kind = WEAPON_RENDER_UNSET;
    EXPECT_EQ(launch(WEAPON_PLASMA).render_type, RENDER_TYPE_NONE);

    odd.render_kind = WEAPON_RENDER_MODEL;
    odd.model = -1;
    // Called directly, because launch() would use the -1 as an index.
    EXPECT_EQ(Laser_create_new(at(0, 0, 1), {}, 0, 0, WEAPON_PLASMA, Audible::no), -1);

    odd.render_kind = 4;
    EXPECT_TRUE(contains(fatal_error_of([] { launch(WEAPON_PLASMA); }), "Invalid weapon render type"));
}

} // namespace
