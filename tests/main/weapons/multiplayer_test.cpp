/*
 * Checks what weapons do in a network game with one silent peer: which shots are announced, what
 * they carry, and how a peer's own shots are played here. The tests call the firing functions
 * directly and then read the messages sent. Both messages_sent and new_objects_of report only what
 * is new since they were last asked, so the order of these calls matters and some are made just to
 * discard earlier entries.
 */
#include "core/random.h"
#include "main/game/game_clock.h"
#include "main/game/player_fire.h"
#include "main/multi/events.h"
#include "main/multi/version_exchange.h"
#include "main/weapons/alt_vulcan.h"
#include "main/weapons/explosion.h"
#include "main/weapons/powerup.h"
#include "main/weapons/ship_guns.h"
#include "main/weapons/weapon_select.h"
#include "support/arena.h"
#include "support/silent_peer.h"

#include <gtest/gtest.h>

namespace {

struct NetWeapons : testing::Test {
    NetWeapons() {
        build_arena(30);
        peer = &add_silent_peer(at(6, 6, 100));
        pilot.primary_owned = pilot.secondary_owned = 0xFF;
        pilot.secondary_ammo.fill(5);
    }
    // Initialised before the constructor's body runs, which is why the body can already use it.
    player& pilot = local_player();
    object* peer;

    static std::vector<int> guns_announced() {
        // The latest shot is held back until this call, so without it the last gun would be absent
        // from the list.
        multi_send_fire(EVERYBODY); // as at the end of a frame
        std::vector<int> guns;
        for (const SentMessage& message : messages_sent(NETMSG_FIRE_WITH_POS))
            guns.push_back(message[2]);
        return guns;
    }

    static int vulcan_shots_in(double seconds) {
        int shots = 0;
        play_seconds(seconds, [&] {
            // Called by hand in each frame, since this is what turns a held alternate trigger or a
            // peer's notice into shots.
            vulcanframe();
            shots += std::ssize(new_objects_of(OBJECT_TYPE_WEAPON));
        });
        return shots;
    }
};

TEST_F(NetWeapons, EveryShotOfAFrameReachesThePeers) {
    Flare_create(*ConsoleObject);
    do_missile_firing();
    do_drop_bomb();
    do_laser_firing_player();
    EXPECT_EQ(guns_announced(), (std::vector{15, 6, 8, 0}));

    // Shots fired on behalf of a peer must not be sent out again, or they would echo between the
    // machines. They still create their objects here: four plasma bolts and a mega missile.
    do_laser_firing(object_number(*peer), PRIMARY_PLASMA, 0, 0, 2);
    net_missile_firing(1, 10, 0);
    EXPECT_EQ(guns_announced(), std::vector<int>{});
    EXPECT_EQ(count_of(OBJECT_TYPE_WEAPON, WEAPON_PLASMA), 4);
    EXPECT_EQ(count_of(OBJECT_TYPE_WEAPON, WEAPON_MEGA_MISSILE), 1);
}

TEST_F(NetWeapons, FusionIsHalvedAndItsChargeIsSent) {
    for (const auto& [version, multiplier] : {std::pair{'v', 1.25_fx}, {'\0', 1_fx}}) {
        Net_Q3vPlayer[0].version_text[0] = version;
        Fusion_charge = 3_fx;
        do_laser_firing(0, PRIMARY_FUSION, 0, 0, 1);
        EXPECT_EQ(new_objects_of(OBJECT_TYPE_WEAPON).at(0)->laser.damage_multiplier, multiplier);
        // The charge travels in sixteenths: 3.0 is 0x30000 in fixed point, and shifted right by 12
        // bits that gives 48.
        EXPECT_EQ(Network_laser_flags, 48);
    }
}

TEST_F(NetWeapons, AHomingMissileChoosesOnlyEnemies) {
    Secondary_weapon = SECONDARY_HOMING;
    // The peer is nearer the ship's axis, about 8.5 units off at 100 against 12.7 at 60 for the
    // robot. The robot is therefore chosen only where the peer counts as a friend.
    const int ship = object_number(*peer), robot = object_number(add_dummy(at(-9, -9, 60)));
    for (const auto& [mode, target] : {std::pair{0, ship}, {GAME_MODE_TEAM, robot}, {GAME_MODE_COOP, robot}}) {
        Game_mode = GAME_MODE_NETWORK | mode;
        do_missile_firing();
        EXPECT_EQ(Network_laser_track, target) << mode;
    }
}

TEST_F(NetWeapons, SpentWeaponsComeBackFarAwayExceptInACooperativeGame) {
    for (int bomb = 0; bomb < 5; ++bomb)
        do_drop_bomb();
    ASSERT_EQ(count_of(OBJECT_TYPE_POWERUP, POWERUP_PROXIMITY_PACK), 1);
    EXPECT_GE(objects_of(OBJECT_TYPE_POWERUP)[0]->segnum, 10);
    EXPECT_EQ(messages_sent(NETMSG_CREATE_POWERUP).size(), 1u);

    Laser_drop_vulcan_ammo = true;
    Primary_weapon = PRIMARY_VULCAN;
    pilot.primary_ammo[PRIMARY_VULCAN] = 300;
    // Moving the clock on by a second for each call keeps the reload time from blocking a shot,
    // without playing any frames.
    for (int round = 0; round < 200; ++round, GameTime += FIX_ONE)
        do_laser_firing_player();
    EXPECT_EQ(count_of(OBJECT_TYPE_POWERUP, POWERUP_VULCAN_AMMO), 1) << "the second time, too few were left";

    Game_mode |= GAME_MODE_COOP;
    Secondary_weapon = SECONDARY_MEGA;
    do_missile_firing();
    // The bomb pack and the ammunition from before are still the only two; the mega missile left
    // nothing behind.
    EXPECT_EQ(count_of(OBJECT_TYPE_POWERUP), 2);
}

TEST_F(NetWeapons, SmartChildrenFlyAlikeWhateverWasDrawnBefore) {
    const auto children_after = [](uint32_t seed) {
        object& missile = add_shot(*ConsoleObject, WEAPON_SMART_MISSILE, at(0, 0, 60), {}, 0);
        // Takes the missile itself off the list of new weapons, so that the loop below sees only
        // its children.
        new_objects_of(OBJECT_TYPE_WEAPON);
        kv_srand(seed);
        explode_badass_weapon(missile);
        std::vector<vms_vector> velocities;
        for (const object* child : new_objects_of(OBJECT_TYPE_WEAPON))
            velocities.push_back(child->physics.velocity);
        EXPECT_EQ(velocities.size(), 6u);
        return velocities;
    };
    // Equal velocities after different seeds mean that the explosion does not depend on the
    // generator's earlier state, so each machine can work out the same children.
    EXPECT_EQ(children_after(1), children_after(2));
}

TEST_F(NetWeapons, AlternateVulcanFireIsAnnouncedInsteadOfItsShots) {
    Primary_weapon = PRIMARY_VULCAN;
    pilot.primary_ammo[PRIMARY_VULCAN] = 17;
    // Gives the list of announced guns one known entry, 8, against which the vulcan's silence can
    // be told from a list that is simply broken.
    do_drop_bomb();
    new_objects_of(OBJECT_TYPE_WEAPON);

    do_vulcan_fire(true);
    EXPECT_EQ(vulcan_shots_in(1), 16) << "every other frame";
    do_vulcan_fire(false);
    EXPECT_EQ(guns_announced(), std::vector{8});
    EXPECT_EQ(messages_sent(NETMSG_VULCAN_ON).size(), 8u) << "every fourth frame";
    EXPECT_EQ(messages_sent(NETMSG_VULCAN_OFF), (std::vector<SentMessage>{{47, 0}}));

    // One version too old for the notices, so none may be sent to this peer. Of the 17 rounds, 16
    // are gone and one is left.
    Net_Q3vPlayer[1].version_number = PEER_VERSION_VULCAN_NOTICES - 1;
    do_vulcan_fire(true);
    EXPECT_EQ(vulcan_shots_in(1), 2) << "the last round, and the shot that finds the cannon empty";
    EXPECT_EQ(Primary_weapon, PRIMARY_FUSION);
    EXPECT_TRUE(messages_sent(NETMSG_VULCAN_ON).empty());
}

TEST_F(NetWeapons, APeersVulcanFiresUntilItsAnnouncementsStop) {
    got_vulcan_info(true, 1);
    // No notice to stop was received: the fire dies out by itself after three shots, so a lost
    // message cannot leave a peer firing for good.
    EXPECT_EQ(vulcan_shots_in(1), 3);

    // 0 is the local ship's own number, and 8 and 255 have no peer behind them; such notices must
    // be ignored.
    for (const int sender : {0, 8, 255})
        got_vulcan_info(true, sender);
    EXPECT_EQ(vulcan_shots_in(1), 0);
}

} // namespace
