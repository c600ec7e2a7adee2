/*
 * Calls the collision handlers directly and checks what they leave behind in objects, player
 * records, walls, palette tints and the sounds played. The fixture builds a corridor of segments
 * 20 units long along z and starts recording sounds; the tests then place objects and hand them to
 * the pair, wall-hit or scrape handler. The state is global, so later steps of a test build on
 * what earlier ones left. Reading sounds_heard also empties the record, so an expectation covers
 * just the sounds since the previous reading.
 */
#include "support/listener.h"

#include "main/ai/ai_state.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/exit_sequence.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/weapons/powerup.h"
#include "main/weapons/weapon_info.h"
#include "main/world/collide.h"
#include "main/world/damage.h"
#include "main/world/effects.h"
#include "main/world/hostage.h"
#include "support/corridor.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

struct Collisions : testing::Test {
    Collisions() {
        build_corridor();
        start_listening();
    }

    // The contact point is the position of `other`. Some tests swap the two arguments, because a
    // collision must come out the same whichever object is named first.
    static void touch(object& mover, object& other) { collide_two_objects(mover, other, other.pos); }
    // The struck side joins segment 0 to segment 1 at z = 10, so a wall added at segment 0,
    // SIDE_FRONT is what the object meets.
    static void hit_back_side(object& obj, fix speed = FIX_ONE) {
        collide_object_with_wall(obj, speed, 0, SIDE_FRONT, at(0, 0, 10));
    }
    static object& shot_by(const object& parent, int type = WEAPON_LASER_1, fix damage = 8_fx) {
        return add_shot(parent, type, at(0, 0, 5), at(0, 0, 1), damage);
    }

    object& ship = Objects[0];
};

TEST_F(Collisions, OnlyTheListedPairsCollide) {
    // Row n lists the types that type n collides with, in ascending order because the loop below
    // collects them that way. The table is symmetric: row 5 lists 8 and row 8 lists 5. A new pair
    // therefore needs an entry in both rows.
    const std::vector<int> partners[NUM_OBJECT_TYPES]{{2, 4, 5, 7},
                                                      {},
                                                      {0, 2, 4, 5, 9},
                                                      {4, 5},
                                                      {0, 2, 3, 4, 5, 7, 9, 11},
                                                      {0, 2, 3, 4, 5, 8, 9, 11},
                                                      {},
                                                      {0, 4},
                                                      {5},
                                                      {2, 4, 5},
                                                      {},
                                                      {4, 5}};
    for (int type = 0; type < NUM_OBJECT_TYPES; ++type) {
        std::vector<int> actual;
        // The bound is inclusive so that OBJECT_TYPE_NONE is tried as a partner too.
        for (int other = 0; other <= OBJECT_TYPE_NONE; ++other) {
            if (types_collide(type, other))
                actual.push_back(other);
        }
        EXPECT_EQ(actual, partners[type]) << type;
    }
}

TEST_F(Collisions, OnlyAPlayersShotsHurtARobotAndOnlyTheKillScores) {
    Robot_info[0].score_value = 300;
    object& robot = add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 6));
    object& own = shot_by(robot);
    object& comrades = shot_by(add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 40)));
    object& harmless = shot_by(ship);
    harmless.flags = OBJECT_FLAG_HARMLESS;
    // None of the three may cost the robot any of its 20 shields. Its own shot flies on, while the
    // shot of another robot is used up without doing harm.
    for (object* shot : {&own, &comrades, &harmless})
        touch(*shot, robot);
    EXPECT_EQ(robot.shields, 20_fx);
    EXPECT_FALSE(should_be_dead(own));
    EXPECT_TRUE(should_be_dead(comrades));

    // Damage 8 times the multiplier 2 takes 16 of the 20 shields and leaves 4. A persistent shot
    // survives the hit and stays in contact, so the second touch, with the arguments swapped, must
    // not take another 16.
    object& piercing = shot_by(ship, WEAPON_FUSION);
    piercing.physics.flags = PHYSICS_FLAG_PERSISTENT;
    piercing.laser.damage_multiplier = 2_fx;
    touch(piercing, robot);
    touch(robot, piercing);
    EXPECT_EQ(robot.shields, 4_fx);
    EXPECT_FALSE(should_be_dead(piercing));

    // The first shot takes 8 from the remaining 4 and kills the robot. The second meets a robot
    // that is already beaten, and must not add another 300 points or a second kill.
    touch(shot_by(ship), robot);
    touch(shot_by(ship), robot);
    EXPECT_EQ(local_player().score, 300);
    EXPECT_EQ(local_player().level_robot_kills, 1);
}

TEST_F(Collisions, AShotHurtsFlashesAndFinallyKillsTheShip) {
    const object& robot = add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 40));
    local_player().flags = PLAYER_FLAG_INVULNERABLE;
    touch(shot_by(robot), ship);
    EXPECT_EQ(sounds_heard(), SoundList{SOUND_SHOT_DEFLECTED});
    EXPECT_EQ(PaletteRedAdd, 0);

    local_player().flags = 0;
    touch(shot_by(robot, WEAPON_LASER_1, 3.5_fx), ship);
    EXPECT_EQ(sounds_heard(), SoundList{SOUND_SHIP_HIT});
    EXPECT_EQ(ship.shields, 96.5_fx);
    EXPECT_EQ(std::tuple(PaletteRedAdd, PaletteGreenAdd, PaletteBlueAdd), std::tuple(12, -1, -1));

    // This brings the shields to exactly 0, which the ship survives; it takes the next hit,
    // pushing them below 0, to kill it.
    apply_damage_to_player(ship, nullptr, 96.5_fx);
    EXPECT_FALSE(should_be_dead(ship));
    touch(shot_by(robot), ship);
    EXPECT_TRUE(should_be_dead(ship));
    EXPECT_EQ(local_player().killer, object_number(robot));
    // Even one raw unit of damage after death rewrites the killer. With no source object the entry
    // becomes -1, so the robot's number is lost.
    apply_damage_to_player(ship, nullptr, 1);
    EXPECT_EQ(local_player().killer, -1);
}

TEST_F(Collisions, RammingExchangesMomentumAndHurtsBothButScoresNothing) {
    Robot_info[0].score_value = 300;
    object& robot = add_object(OBJECT_TYPE_ROBOT, 0, at(0, 0, 3));
    robot.physics.mass = 4_fx;
    // A single shield lets the ramming drive the robot below 0, from 1 to -1. That makes the score
    // check below meaningful: the robot is beaten, yet ramming earns nothing.
    robot.shields = FIX_ONE;
    ship.physics.velocity = at(0, 0, 32);
    touch(ship, robot);
    EXPECT_EQ(robot.physics.velocity, at(0, 0, 32));
    EXPECT_EQ(ship.physics.velocity, at(0, 0, 24));
    EXPECT_EQ(robot.shields, -FIX_ONE);
    EXPECT_EQ(ship.shields, 99_fx);
    EXPECT_EQ(local_player().score, 0);

    object& fixture = add_object(OBJECT_TYPE_CLUTTER, 0, at(0, 0, 3));
    // An object that cannot move takes up no speed, so the ship is stopped dead instead of sharing
    // its motion. Its shields stay at 99, as this contact does no damage.
    fixture.movement_type = MOVEMENT_TYPE_NONE;
    touch(ship, fixture);
    EXPECT_EQ(ship.physics.velocity, vmd_zero_vector);
    EXPECT_EQ(ship.shields, 99_fx);
}

TEST_F(Collisions, BombsCanBeShotButNotByTheirOwnKind) {
    Weapon_info[WEAPON_PROXIMITY_BOMB].shootable = 1;
    Weapon_info[WEAPON_PROXIMITY_BOMB].blast_radius = FIX_ONE;
    object& bomb = shot_by(ship, WEAPON_PROXIMITY_BOMB);
    touch(shot_by(ship, WEAPON_PROXIMITY_BOMB), bomb);
    EXPECT_FALSE(should_be_dead(bomb));

    object& bolt = shot_by(ship);
    // The bolt now sits 40 units from the bomb. At that range the bomb does not go off at once but
    // has its life cut to 40 / 64 = 0.625, and the bolt flies on with its shields down from 8 to
    // 4.
    bolt.pos.z += 40_fx;
    touch(bolt, bomb);
    EXPECT_EQ(bomb.lifeleft, 0.625_fx);
    EXPECT_EQ(bolt.shields, 4_fx);
    EXPECT_FALSE(should_be_dead(bomb) || should_be_dead(bolt));

    // With no distance between them there is no delay, and both are destroyed on contact.
    bolt.pos = bomb.pos;
    touch(bomb, bolt);
    EXPECT_TRUE(should_be_dead(bomb) && should_be_dead(bolt));
}

TEST_F(Collisions, PickUpsGoToTheLocalShipButKeysToTeamMatesToo) {
    object& mate = add_object(OBJECT_TYPE_PLAYER, 1, at(0, 0, 20));
    object& key = add_object(OBJECT_TYPE_POWERUP, POWERUP_RED_KEY, at(0, 0, 3));
    object& hostage = add_object(OBJECT_TYPE_HOSTAGE, 9, at(0, 0, 3));
    // In a cooperative game a team mate's touch gives that player the key, but the same mate
    // touching the hostage changes nothing. The key itself stays in place for the others.
    Game_mode = GAME_MODE_NETWORK | GAME_MODE_COOP;
    touch(mate, key);
    touch(mate, hostage);
    EXPECT_EQ(Players[1].flags, PLAYER_FLAG_RED_KEY);

    Game_mode = GAME_MODE_NORMAL;
    // During the exit sequence the ship picks nothing up. This check also covers the mate's
    // touches above, since neither object may have been used up by them.
    Endlevel_sequence = ENDLEVEL_FLYTHROUGH;
    touch(ship, key);
    EXPECT_FALSE(should_be_dead(key) || should_be_dead(hostage));

    Endlevel_sequence = ENDLEVEL_OFF;
    touch(ship, hostage);
    // MAX_HOSTAGES is one past the last slot and must be ignored: a single sound, 1000 points and
    // one hostage aboard all come from the touch before it.
    hostage_rescue(MAX_HOSTAGES);
    EXPECT_EQ(sounds_heard(), SoundList{SOUND_HOSTAGE_RESCUED});
    EXPECT_EQ(local_player().score, 1000);
    EXPECT_EQ(local_player().hostages_aboard, 1);
    touch(key, ship);
    EXPECT_TRUE(should_be_dead(key) && should_be_dead(hostage));
}

TEST_F(Collisions, HostageSlotsAreFreeAgainOnceTheirObjectIsGone) {
    hostage_init_all();
    const int first = object_number(add_object(OBJECT_TYPE_HOSTAGE, 7, {}));
    const int second = object_number(add_object(OBJECT_TYPE_HOSTAGE, 7, {}));
    EXPECT_EQ(hostage_init_info(first), 0);
    EXPECT_EQ(hostage_init_info(second), 1);
    obj_delete(first);
    // The new hostage carries id 0 but is not registered through hostage_init_info, so slot 0
    // still counts as free once its first owner is deleted.
    add_object(OBJECT_TYPE_HOSTAGE, 0, {});
    EXPECT_TRUE(hostage_object_is_valid(second));
    EXPECT_EQ(hostage_get_next_slot(), 0);
}

TEST_F(Collisions, AWallHurtsAFastShipButNeverBelowTenShields) {
    struct Case {
        fix speed, shields, left;
        SoundList sounds;
    };
    // At speed 64 the ship loses 64 / 128 = 0.5 shields, while 42 is still too slow to hurt or to
    // be heard. At 10 shields the impact keeps its sound but takes nothing more.
    for (const Case& c : {Case{42_fx, 50_fx, 50_fx, {}},
                          {64_fx, 50_fx, 49.5_fx, {SOUND_SHIP_HITS_WALL}},
                          {64_fx, 10_fx, 10_fx, {SOUND_SHIP_HITS_WALL}}}) {
        local_player().shields = c.shields;
        hit_back_side(ship, c.speed);
        EXPECT_EQ(local_player().shields, c.left);
        EXPECT_EQ(sounds_heard(), c.sounds);
    }
}

TEST_F(Collisions, AShotSoundsLikeWhatItHits) {
    constexpr int OWN_SOUND = 5;
    struct Case {
        WallType type;
        int flags;
        bool by_player;
        SoundList sounds;
        // Closed is the default, so just the case that opens its door has to name a state.
        DoorState state = DOOR_STATE_CLOSED;
    };
    // A player's shot opens a plain door, bounces its sound off a locked one and blasts a
    // blastable wall. A robot's shot leaves the door closed and makes the weapon's own sound in
    // both of its cases.
    for (const Case& c : {Case{WALL_TYPE_CLOSED, 0, true, {OWN_SOUND}},
                          {WALL_TYPE_DOOR, 0, true, {}, DOOR_STATE_OPENING},
                          {WALL_TYPE_DOOR, WALL_FLAG_DOOR_LOCKED, true, {SOUND_SHOT_DEFLECTED}},
                          {WALL_TYPE_BLASTABLE, 0, true, {SOUND_BLAST}},
                          {WALL_TYPE_DOOR, 0, false, {OWN_SOUND}},
                          {WALL_TYPE_BLASTABLE, 0, false, {OWN_SOUND}}}) {
        build_corridor();
        Weapon_info[WEAPON_LASER_1].wall_hit_sound = OWN_SOUND;
        const wall& w = add_wall(0, SIDE_FRONT, c.type, c.flags);
        object& shot = shot_by(c.by_player ? ship : add_object(OBJECT_TYPE_ROBOT, 0, {}));
        hit_back_side(shot);
        EXPECT_EQ(sounds_heard(), c.sounds);
        EXPECT_EQ(w.state, c.state);
        // Blastable walls lose the shot's damage, 100 - 8 = 92, whether a player or a robot fired
        // it; the shooter changes the sound, not the damage.
        EXPECT_EQ(w.hit_points, c.type == WALL_TYPE_BLASTABLE ? 92_fx : 100_fx);
        EXPECT_TRUE(should_be_dead(shot));
    }
}

TEST_F(Collisions, LavaBlowsUpShotsAndBurnsAndJoltsTheShip) {
    TmapInfo[0] = {.flags = TMAP_FLAG_VOLATILE, .lighting = 0, .damage = 64_fx, .eclip_num = -1};
    GameTime = 10_fx;
    // Twenty scrapes cost 1 shield each, from 100 down to 80. The hiss is limited by GameTime, so
    // these frames produce two of them and not twenty.
    for (int frame = 0; frame < 20; ++frame, GameTime += FrameTime)
        scrape_object_on_wall(ship, 0, SIDE_BOTTOM, at(0, -10, 0));
    EXPECT_EQ(local_player().shields, 80_fx);
    EXPECT_GT(ship.physics.velocity.y, 39_fx);
    EXPECT_EQ(sounds_heard(), SoundList(2, SOUND_LAVA_HISS));

    // The clock jumps back behind the time of the last hiss. The limit must not mistake that for a
    // recent hiss, or lava would stay silent until the clock caught up.
    GameTime = 0;
    scrape_object_on_wall(ship, 0, SIDE_BOTTOM, at(0, -10, 0));
    EXPECT_EQ(sounds_heard(), SoundList{SOUND_LAVA_HISS});

    // The shot bursts on the volatile wall and its blast reaches the ship that fired it, taking
    // the shields from 79 to below 75.
    hit_back_side(shot_by(ship));
    EXPECT_LT(local_player().shields, 75_fx);
    EXPECT_EQ(sounds_heard(), SoundList{SOUND_VOLATILE_WALL_HIT});
}

TEST_F(Collisions, OnlySomeRobotsOpenDoorsAndOnlyPlainOnes) {
    struct Case {
        int robot, behavior;
        DoorKey key;
        bool opens;
    };
    for (const Case c : {Case{0, AI_BEHAVIOR_NORMAL, KEY_NOT_NEEDED, false},
                         {0, AI_BEHAVIOR_RUN_FROM, KEY_NOT_NEEDED, true},
                         {ROBOT_DOOR_SEEKER, AI_BEHAVIOR_NORMAL, KEY_NOT_NEEDED, true},
                         {ROBOT_DOOR_SEEKER, AI_BEHAVIOR_NORMAL, KEY_GOLD, false}}) {
        // Rebuilding also has to clear the count of open doors; otherwise the third case would
        // find 2 open and the last one would not find 0.
        build_corridor();
        add_wall(0, SIDE_FRONT, WALL_TYPE_DOOR, 0, c.key);
        object& robot = add_object(OBJECT_TYPE_ROBOT, c.robot, {});
        robot.ai.behavior = static_cast<uint8_t>(c.behavior);
        hit_back_side(robot);
        EXPECT_EQ(Num_open_doors, c.opens);
    }
}

TEST_F(Collisions, PushedFixturesMayTouchAWallButALightMayNot) {
    hit_back_side(add_object(OBJECT_TYPE_REACTOR, 0, {}));
    hit_back_side(add_object(OBJECT_TYPE_CLUTTER, 0, {}));
    // The call ends in a fatal error, so it is run through fatal_error_of, which hands back the
    // message for checking.
    EXPECT_TRUE(contains(fatal_error_of([] { hit_back_side(add_object(OBJECT_TYPE_LIGHT, 0, {})); }),
                         "Unhandled object type hit wall"));
}

} // namespace
