/*
 * Drives the firing code frame by frame and counts the weapon objects that appear. The fusion
 * cannon is followed through its charge, which builds up over many calls with the trigger held,
 * and the last test covers the waits between shots.
 */
#include "main/game/player_fire.h"

#include "main/game/controls.h"
#include "main/game/game_clock.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_info.h"
#include "main/weapons/weapon_select.h"
#include "support/corridor.h"
#include "support/short_mission.h"

#include <gtest/gtest.h>

namespace {

class Fusion : public testing::Test {
protected:
    void SetUp() override {
        build_corridor();
        GameTime = i2f(10);
        me.primary_owned = 1 << PRIMARY_FUSION;
        Primary_weapon = PRIMARY_FUSION;
        Weapon_info[WEAPON_FUSION].firings_per_press = 1;
        Weapon_info[WEAPON_FUSION].refire_delay = FIX_ONE;
        Next_laser_fire_time = Last_laser_fired_time = GameTime;
    }

    // Moves the time before each call, as the charge grows by FrameTime. The count covers all
    // weapon objects present, not just those of this call.
    static int shots_after(int frames, bool trigger) {
        Controls.fire_primary_held = trigger;
        for (int frame = 0; frame < frames; ++frame) {
            GameTime += FrameTime;
            fire_primary_weapon();
        }
        return count_objects_of_type(OBJECT_TYPE_WEAPON);
    }

    player& me = local_player();
};

TEST_F(Fusion, ChargesWhileHeldHurtsWhenOverchargedAndFiresOnRelease) {
    EXPECT_EQ(shots_after(128, true), 0);
    // The 128 frames make two seconds. Starting costs 2 units of energy and each second of charge
    // one more, so 100 falls to 96.
    EXPECT_EQ(std::tuple(Fusion_charge, me.energy, me.shields), std::tuple(i2f(2), i2f(96), i2f(100)));
    EXPECT_EQ(PaletteBlueAdd, MAX_PALETTE_ADD);
    EXPECT_EQ(shots_after(64, true), 0);
    EXPECT_LT(me.shields, i2f(100));
    EXPECT_EQ(shots_after(1, false), 2);
    EXPECT_EQ(Fusion_charge, 0);
}

TEST_F(Fusion, NeedsTwoUnitsToStartAndFiresByItselfWhenTheEnergyIsGone) {
    me.energy = i2f(2) - 1;
    EXPECT_EQ(shots_after(8, true), 0);
    EXPECT_EQ(Fusion_charge, 0);
    // After the 2 for the start, 0.25 is left, enough for 16 frames of 1/64 second. The sixteenth
    // uses it up and fires with the trigger still held.
    me.energy = 2.25_fx;
    EXPECT_EQ(shots_after(15, true), 0);
    EXPECT_EQ(shots_after(1, true), 2);
}

TEST(FiringWaits, EndOnTimeOrWhenTheyAreLeftOverFromAnotherClock) {
    // A wait too long to be real is taken as left over and ignored: 2 seconds for the laser, 5 for
    // the missile.
    for (const auto& [wait, laser, missile] :
         {std::tuple{0, true, true}, {1, false, false}, {i2f(2), true, false}, {i2f(5), true, true}}) {
        Next_laser_fire_time = Next_missile_fire_time = wait;
        EXPECT_EQ(allowed_to_fire_laser(), laser) << wait;
        EXPECT_EQ(allowed_to_fire_missile(), missile) << wait;
    }
    int flares = 0;
    // The call that allows a flare also starts the next wait, a quarter of a second.
    for (GameTime = 0; GameTime < FIX_ONE; GameTime += FIX_ONE / 64)
        flares += allowed_to_fire_flare();
    EXPECT_EQ(flares, 4);
}

} // namespace
