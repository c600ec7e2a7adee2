/*
 * Checks how weapons are picked up, chosen and put away, by key, by priority or when one runs dry.
 * The choice is left in Primary_weapon or Secondary_weapon, with a message and a sound to explain
 * it. The priority table also has entries for laser levels beyond the five cannons; these affect
 * the ranking, but are selected and recorded as the plain laser. Picking something up can switch
 * weapons by itself, so several tests depend on what was selected before.
 */
#include "core/safe_file.h"
#include "main/demo/demo_format.h"
#include "main/demo/demo_record.h"
#include "main/game/controls.h"
#include "main/game/game_clock.h"
#include "main/pilot/weapon_order.h"
#include "main/weapons/powerup.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"
#include "support/arena.h"
#include "support/listener.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Selection : testing::Test {
    Selection() { build_arena(); }
    player& pilot = local_player();
};

TEST_F(Selection, AVulcanCannonIsTakenInFlightEmptiedAndPutAway) {
    add_powerup(POWERUP_VULCAN, at(0, 0, 6));
    ConsoleObject->physics.velocity = at(0, 0, 40);
    ASSERT_GT(play_until([] { return Primary_weapon == PRIMARY_VULCAN; }), 0);
    EXPECT_EQ(pilot.primary_ammo[PRIMARY_VULCAN], 196);
    EXPECT_EQ(count_of(OBJECT_TYPE_POWERUP), 0);

    Controls.fire_primary_held = true;
    // The cannon needs a full second to be ready after it is selected, although the trigger is
    // held from the start.
    EXPECT_EQ(play_until([] { return !new_objects_of(OBJECT_TYPE_WEAPON).empty(); }), 1.0);
    // The wait above has already taken the first shot off the list of new objects, so it is
    // counted here.
    int shots = 1;
    play_until(
        [&] {
            shots += std::ssize(new_objects_of(OBJECT_TYPE_WEAPON));
            return Primary_weapon != PRIMARY_VULCAN;
        },
        60);
    EXPECT_EQ(shots, 196);
    EXPECT_EQ(Primary_weapon, PRIMARY_LASER);
    EXPECT_EQ(last_hud_message(), "Laser cannon ready");
    EXPECT_EQ(pilot.energy, 100_fx);
}

TEST_F(Selection, AutomaticChoiceFollowsThePrioritiesButPrefersALoadedVulcan) {
    struct Case {
        std::array<int, 5> priorities;
        uint16_t rounds;
        int chosen;
    };
    pilot.primary_owned = 0xFF;
    pilot.energy = 1.9_fx; // too little for the fusion cannon
    // In the first row a loaded vulcan wins despite the lowest rank. Without rounds plasma wins
    // with 4, as fusion's 5 is out of reach. In the third row 0 rules the vulcan out, and of two
    // equal ranks the earlier cannon wins. In the last row no usable cannon has a positive rank,
    // which leaves the laser.
    for (const Case& c : {Case{{2, 1, 3, 4, 5}, 1, PRIMARY_VULCAN},
                          {{2, 1, 3, 4, 5}, 0, PRIMARY_PLASMA},
                          {{1, 0, 3, 3, 5}, 1, PRIMARY_SPREADFIRE},
                          {{0, -1, -2, -3, 5}, 1, PRIMARY_LASER}}) {
        std::ranges::copy(c.priorities, primary_order.begin());
        pilot.primary_ammo[PRIMARY_VULCAN] = c.rounds;
        Primary_weapon = PRIMARY_FUSION;
        auto_select_weapon(WeaponKind::primary);
        EXPECT_EQ(Primary_weapon, c.chosen);
    }
}

TEST_F(Selection, AWeaponKeySelectsOrSaysWhyNot) {
    struct Case {
        int weapon;
        WeaponKind kind;
        const char* message;
        int sound;
    };
    constexpr auto primary = WeaponKind::primary, secondary = WeaponKind::secondary;
    start_listening();
    pilot.primary_owned |= weapon_bit(PRIMARY_VULCAN) | weapon_bit(PRIMARY_FUSION);
    pilot.secondary_owned = 0xFF;
    pilot.secondary_ammo[SECONDARY_MEGA] = 1;
    pilot.energy = 0;
    // The rows build on each other: the laser is still selected when its key is pressed, and
    // fusion replaces it. Fusion is accepted with no energy, whereas a vulcan without rounds is
    // refused.
    for (const Case& c : {Case{PRIMARY_PLASMA, primary, "This ship has no Plasma cannon!", SOUND_CANNOT_SELECT},
                          {PRIMARY_VULCAN, primary, "Nothing to load the Vulcan cannon!", SOUND_CANNOT_SELECT},
                          {PRIMARY_LASER, primary, "Laser cannon ready", SOUND_ALREADY_SELECTED},
                          {PRIMARY_FUSION, primary, "Fusion cannon ready", SOUND_PRIMARY_SELECTED},
                          {SECONDARY_SMART, secondary, "You are out of Smart missiles", SOUND_CANNOT_SELECT},
                          {SECONDARY_MEGA, secondary, "Mega missile ready", SOUND_SECONDARY_SELECTED}}) {
        do_weapon_select(c.weapon, c.kind);
        EXPECT_EQ(last_hud_message(), c.message);
        EXPECT_EQ(sounds_heard(), SoundList{c.sound});
    }
    // Selecting the mega missile also delays the next launch by a second.
    EXPECT_EQ(Next_missile_fire_time, GameTime + FIX_ONE);
}

TEST_F(Selection, ALaserLevelCanOutrankOtherCannons) {
    // Ranks the second laser level above the cannons. It has no effect while the ship has level
    // one, which is why the spreadfire cannon can still take over.
    primary_order[LASER_ENTRY_FIRST + 1] = 9;
    pick_up_primary(PRIMARY_SPREADFIRE);
    EXPECT_EQ(Primary_weapon, PRIMARY_SPREADFIRE);

    do_powerup(add_powerup(POWERUP_LASER, {}));
    EXPECT_EQ(Primary_weapon, PRIMARY_LASER);
    pick_up_primary(PRIMARY_FUSION);
    EXPECT_EQ(Primary_weapon, PRIMARY_LASER);

    EXPECT_EQ(player_has_weapon(LASER_ENTRY_FIRST + 1, WeaponKind::primary), HAS_ALL);
    EXPECT_EQ(player_has_weapon(QUAD_LASER_ENTRY_FIRST + 1, WeaponKind::primary), 0);
}

TEST_F(Selection, ADemoRecordsALaserLevelAsThePlainLaser) {
    Primary_weapon = PRIMARY_PLASMA;
    newdemo_start_recording();
    select_weapon(QUAD_LASER_ENTRY_FIRST, WeaponKind::primary, SELECT_QUIETLY);
    // The recording is still open, so its buffered bytes must reach the disk before the file is
    // read back; a null argument flushes all output streams.
    std::fflush(nullptr);

    const auto demo = read_file("tmpdemo.dem").value();
    // The last event is four bytes long and ends with the new weapon followed by the old one.
    const std::vector<uint8_t> event(demo.end() - 4, demo.end());
    EXPECT_EQ(event, (std::vector<uint8_t>{DEMO_EV_PLAYER_WEAPON, 0, PRIMARY_LASER, PRIMARY_PLASMA}));
}

TEST_F(Selection, APackIsTakenAsFarAsThereIsRoom) {
    pilot.secondary_ammo[SECONDARY_PROXIMITY] = 8;
    // Ten bombs are the limit, so two of the four are taken. That still counts as a pick-up; with
    // no room left the next call returns false.
    EXPECT_TRUE(pick_up_secondary(SECONDARY_PROXIMITY, 4));
    EXPECT_EQ(last_hud_message(), "2 Proximity bombs");
    EXPECT_EQ(Secondary_weapon, SECONDARY_STANDARD) << "bombs have no priority";
    EXPECT_FALSE(pick_up_secondary(SECONDARY_PROXIMITY, 4));
    EXPECT_EQ(last_hud_message(), "You already carry 10 Proximity bombs!");

    Allow_secondary_cycle = false;
    pick_up_secondary(SECONDARY_MEGA, 1);
    EXPECT_EQ(Secondary_weapon, SECONDARY_STANDARD);
    Allow_secondary_cycle = true;
    // Selects a launcher with no missiles, which the homing missile may replace whatever its rank.
    Secondary_weapon = SECONDARY_SMART;
    pick_up_secondary(SECONDARY_HOMING, 1);
    EXPECT_EQ(Secondary_weapon, SECONDARY_HOMING) << "anything beats an empty launcher";
}

} // namespace
