/*
 * Checks how events of a multiplayer game travel and what they do to the local world: shots,
 * drops, doors, the reactor, exits, kills and departures. One half of a test calls a send function
 * and compares the bytes that reach BOB and CAT. The other half feeds in such bytes and examines
 * objects, walls and player records. Object numbers differ between machines, so messages name an
 * object by its number and its owner, and the tests mix valid numbers with ones that must be
 * ignored.
 */
#include "main/multi/events.h"

#include "core/random.h"
#include "core/strings.h"
#include "main/game/player_fire.h"
#include "main/multi/allowed_powerups.h"
#include "main/multi/kills.h"
#include "main/multi/multi_game.h"
#include "main/multi/ships.h"
#include "main/weapons/powerup_count.h"
#include "main/weapons/weapon_info.h"
#include "main/weapons/weapon_select.h"
#include "main/world/player_drops.h"
#include "main/world/reactor.h"
#include "net/protocol/engine.h"
#include "scripted_peers.h"

namespace {

using Events = ScriptedPeers;

// The default target of -1 is written as 65535 and means that the shot follows nothing.
Bytes shot(int player, int gun, int level = 0, int flags = 0, int target = -1) {
    return Bytes().u8(NETMSG_FIRE).u8(player).u8(gun).u8(level).u8(flags).u8(1).u16(target);
}

// A ship that had the spreadfire cannon and a mega missile: with a shield boost and energy, four powerups.
Bytes explosion(int player, std::vector<int> dropped) {
    Bytes message = Bytes({NETMSG_PLAYER_EXPLODE}).u8(player).u8(0b101).u8(0b10000).u8(0);
    message.append(Bytes{0, 0, 0, 1, 0}).u16(0).u32(PLAYER_FLAG_INVULNERABLE).u8(dropped.size());
    // The message has room for 20 object numbers and is 57 bytes long whatever was dropped. The
    // count before them tells how many are real, and the rest are -1.
    dropped.resize(20, -1);
    for (const int objnum : dropped)
        message.u16(objnum);
    return message;
}

TEST_F(Events, AShotGoesInTheFormThatEachPeerKnows) {
    start();
    announce_version(BOB, 1340);
    announce_version(CAT, 1350);
    // Sending clears Network_laser_fired. That is why the second call below sends nothing and each
    // peer gets one shot.
    std::tie(Network_laser_gun, Network_laser_level, Network_laser_flags, Network_laser_fired) = std::tuple(0, 2, 1, 1);
    Network_laser_track = 9;
    multi_send_fire(EVERYBODY);
    multi_send_fire(EVERYBODY);
    EXPECT_EQ(types_sent_to(CAT), Types{NETMSG_FIRE_WITH_POS});
    const std::vector<Bytes> packets = packets_to(BOB);
    ASSERT_EQ(packets.size(), 1u);
    // BOB's version also knows message packets, but a shot still travels in the frame, behind its
    // first 87 bytes.
    EXPECT_EQ(Bytes(packets[0].begin() + 87, packets[0].end()), shot(ANN, 0, 2, 1, 9));
}

TEST_F(Events, APeersShotIsRepeatedWithoutTouchingTheLocalPlayer) {
    start();
    multi_make_player_ghost(BOB);
    Primary_weapon = PRIMARY_PLASMA;
    Fusion_charge = 1234;

    // Three values need care: level 200 is limited to the strongest laser, flag 1 makes it four
    // shots, and target 9999 becomes -1. The shot also turns BOB's ghost back into a ship.
    receive(shot(BOB, PRIMARY_LASER, 200, 1, 9999));
    EXPECT_EQ(ship_of(BOB)->type, OBJECT_TYPE_PLAYER);
    EXPECT_EQ(count_objects(OBJECT_TYPE_WEAPON, WEAPON_LASER_4), 4);
    EXPECT_EQ(Network_laser_track, -1);

    // None of these may fire: gun 5 is no weapon here, ANN is the local player, and player 3 is
    // not in the game.
    receive(shot(BOB, 5).append(shot(ANN, PRIMARY_LASER)).append(shot(3, PRIMARY_LASER)));
    EXPECT_EQ(count_objects(OBJECT_TYPE_WEAPON), 4);
    // The fusion cannon fires two shots at once. Gun 7 is a homing missile, because missiles share
    // one numbering with the guns.
    receive(shot(BOB, PRIMARY_FUSION, 0, 32).append(shot(CAT, 7, 0, 0, ANN)));
    EXPECT_EQ(count_objects(OBJECT_TYPE_WEAPON, WEAPON_FUSION), 2);
    EXPECT_EQ(count_objects(OBJECT_TYPE_WEAPON, WEAPON_HOMING_MISSILE), 1);
    // A peer's shot passes through the same globals as the local player's, so they must hold their
    // old values afterwards.
    EXPECT_EQ(std::tuple(Primary_weapon, Fusion_charge, Network_laser_fired), std::tuple(PRIMARY_PLASMA, 1234, 0));
}

TEST_F(Events, ADyingShipAnnouncesItsCargoAndItsDrop) {
    start();
    announce_version(CAT, 1350);
    player& ann = local_player();
    std::tie(ann.primary_owned, ann.secondary_owned, ann.flags) = std::tuple(0b101, 0b10000, PLAYER_FLAG_INVULNERABLE);
    ann.secondary_ammo[SECONDARY_MEGA] = 1;
    // The drop has to come before the message, since it fills Net_create_objnums, from which the
    // message takes the numbers.
    drop_player_eggs(local_ship());
    const std::vector<int> dropped(Net_create_objnums.begin(), Net_create_objnums.begin() + Net_create_loc);
    multi_send_player_explode(NETMSG_PLAYER_EXPLODE);

    ASSERT_EQ(dropped.size(), 4u);
    EXPECT_EQ(sent_to(BOB), Messages{explosion(ANN, dropped)});
    // CAT's version gets a longer message of 74 bytes, behind the 7 bytes of the wrapper.
    EXPECT_EQ(sent_to(CAT).at(0).size(), 7u + 74u);
    // What ANN dropped is named with ANN as owner. The energy came with the level and has the same
    // number everywhere, so its owner is 255.
    multi_send_remobj(dropped[0]);
    multi_send_remobj(ENERGY);
    EXPECT_EQ(sent_to(BOB), (Messages{Bytes{4}.u16(dropped[0]).u8(ANN), Bytes{4}.u16(ENERGY).u8(255)}));
}

TEST_F(Events, APeersDropIsKnownByThePeersNumbers) {
    start();
    // A peer cannot report the local player's death. If this were obeyed, ANN would own the
    // weapons listed in it.
    receive(explosion(ANN, {200}));
    EXPECT_EQ(local_player().primary_owned, 0);

    // The ship carries four powerups, but only three numbers are announced. A powerup without a
    // number could never be removed by a peer, so it must not stay.
    receive(explosion(BOB, {200, 201, 30'000}));
    EXPECT_EQ(ship_of(BOB)->type, OBJECT_TYPE_GHOST);
    EXPECT_EQ(ship_of(BOB)->render_type, RENDER_TYPE_NONE);
    EXPECT_EQ(Players[BOB].flags, 0u);
    EXPECT_EQ(count_objects(OBJECT_TYPE_POWERUP), 1 + 3); // the fourth was not announced

    const auto take = [](int number, int owner) { receive(Bytes{NETMSG_REMOBJ}.u16(number).u8(owner)); };
    // 200 is a number of BOB's and means nothing for CAT, so the cannon stays until BOB is named
    // as owner.
    take(200, CAT);
    // The number is right, but a reactor cannot be picked up, so it stays.
    take(REACTOR, 255);
    EXPECT_EQ(count_objects(OBJECT_TYPE_POWERUP, POWERUP_SPREADFIRE), 1);
    take(200, BOB);
    take(ENERGY, 7); // no such player, so the number stands
    EXPECT_EQ(count_objects(OBJECT_TYPE_POWERUP, POWERUP_SPREADFIRE), 0);
    EXPECT_TRUE(should_be_dead(Objects[ENERGY]));
    EXPECT_EQ(count_objects(OBJECT_TYPE_REACTOR), 1);

    receive(Bytes{NETMSG_REAPPEAR}.u16(BOB));
    EXPECT_EQ(ship_of(BOB)->render_type, RENDER_TYPE_POLYGON_MODEL);
    EXPECT_EQ(ship_of(BOB)->polyobj.alt_textures, BOB);
}

TEST_F(Events, APowerupIsPutWhereThePeerSaysIfThereIsRoom) {
    start();
    const Bytes mega = Bytes({19, BOB, POWERUP_MEGA_MISSILE}).u16(5).u16(300).fixed(1).fixed(2).fixed(103);
    receive(mega);
    // 300 is BOB's number for the powerup. The local one may differ and has to be looked up.
    const object& powerup = Objects[objnum_remote_to_local(300, BOB)];
    EXPECT_EQ(std::tuple(powerup.id, powerup.segnum, powerup.pos), std::tuple(POWERUP_MEGA_MISSILE, 5, at(1, 2, 103)));

    // Hostages fill the object table until creation fails, so the same message then finds no room
    // and must change nothing.
    while (obj_create(OBJECT_TYPE_HOSTAGE, 0, 0, {}, nullptr, 1, 0, 0, 0) >= 0) {
    }
    const int megas = count_objects(OBJECT_TYPE_POWERUP, POWERUP_MEGA_MISSILE);
    receive(mega);
    EXPECT_EQ(count_objects(OBJECT_TYPE_POWERUP, POWERUP_MEGA_MISSILE), megas);
}

TEST_F(Events, EachPlayersPowerupsAreCountedOnce) {
    start();
    const auto counts = [](int type, int player, int lasers) {
        return Bytes().u8(type).u8(player).u8(lasers).zeros(10).u16(700).zeros(4);
    };
    // BOB's count arrives twice and is added once, or there would be 4 lasers.
    receive(counts(37, BOB, 2).append(counts(37, BOB, 2)));
    EXPECT_EQ(powerup_start_level[POWERUP_LASER], 2);
    // Type 38 carries a total, which replaces what was counted: 5, not 2 + 5 = 7. The later count
    // of 1 from CAT no longer changes it.
    receive(counts(38, CAT, 5).append(counts(37, CAT, 1)));
    multi_send_start_powerup_count();
    EXPECT_EQ(sent_to(BOB), Messages{counts(38, ANN, 5)});
}

TEST_F(Events, DoorsAndWallsFollowThePeers) {
    start();
    const auto open = [](int segment) { receive(Bytes{NETMSG_DOOR_OPEN}.u16(segment).u8(AHEAD)); };
    // No door lies ahead of these segments, and -1 arrives as segment 65535.
    for (const int segment : {0, 3, +BEFORE_ILLUSION, 10, -1})
        open(segment);
    EXPECT_EQ(Num_open_doors, 0);
    open(BEFORE_FIRST_DOOR);
    open(BEFORE_FIRST_DOOR);
    receive({NETMSG_TRIGGER, BOB, 0, NETMSG_TRIGGER, BOB, 1});
    EXPECT_EQ(Num_open_doors, 2);

    wall& weak = *wall_on_side(BEFORE_WEAK_WALL, AHEAD);
    // Hit points may only fall: 60 is taken, 80 would repair the wall and -5 is negative.
    for (const double hit_points : {60, 80, -5})
        receive(Bytes{NETMSG_HOSTAGE_DOOR_STATUS}.u16(&weak - Walls.data()).fixed(hit_points));
    EXPECT_EQ(weak.hit_points, 60_fx);
    // A wall that can be blasted has no door to open, so the same message destroys it.
    open(BEFORE_WEAK_WALL);
    EXPECT_TRUE(weak.flags & WALL_FLAG_BLASTED);
}

TEST_F(Events, TheReactorGoesOnceAndTheFirstExitCounts) {
    start();
    const auto destroy = [](int objnum, int player) { receive(Bytes{10}.u16(objnum).u8(player)); };
    // The energy is no reactor, and by the third message the reactor is gone already, so CAT's is
    // the only report.
    EXPECT_EQ(hud_of([&] { destroy(ENERGY, BOB), destroy(REACTOR, CAT), destroy(-1, BOB); }),
              "CAT has destroyed the reactor!");
    EXPECT_TRUE(Fuelcen_control_center_destroyed);

    EXPECT_EQ(hud_of([] {
                  receive({NETMSG_ESCAPE, BOB, 1, NETMSG_ESCAPE, CAT, 0});
              }),
              "BOB has found the secret exit!\nCAT has escaped from the mine!");
    // BOB left first and by the secret exit, so CAT's normal exit does not change where the game
    // goes next.
    EXPECT_EQ(multi_goto_secret, FIRST_EXIT_SECRET);
    EXPECT_EQ(std::pair(Players[BOB].connected, Players[CAT].connected),
              std::pair(CONNECT_SECRET_EXIT, CONNECT_IN_TUNNEL));
    EXPECT_EQ(count_objects(OBJECT_TYPE_PLAYER), 1);
}

TEST_F(Events, AnObserverKeepsQuietButForItsNotice) {
    start();
    // ANN is not an observer yet, so this call must not send anything.
    multi_send_observerghost(EVERYBODY);
    I_am_observer = true;
    multi_send_reappear();
    multi_send_play_sound(1, FIX_ONE);
    multi_send_trigger(0);
    multi_send_door_open(BEFORE_FIRST_DOOR, AHEAD);
    multi_send_observerghost(BOB);
    network_do_frame(true, false);
    // The notice borrows the escape message, with 57 in place of an exit.
    EXPECT_EQ(sent_to(BOB), (Messages{{NETMSG_ESCAPE, ANN, 57}}));
}

TEST_F(Events, KillsAreCountedAndReported) {
    start();
    struct Case {
        int killer, victim;
        const char* report;
    };
    // The cases build on each other. The first number is the killer's total, the second how often
    // this killer got this victim: BOB dies for the second time in case two but is shown with 1,
    // as it is ANN's first hit. ANN's suicide takes its total from 1 to 0.
    for (const auto [killer, victim, report] : {
             Case{CAT, BOB, "CAT(1) killed BOB(1)!"},
             Case{ANN, BOB, "You(1) killed BOB(1)!"},
             Case{CAT, ANN, "CAT(2) killed You(1)!"},
             Case{BOB, BOB, "BOB(-1) self-destructed(-1)"},
             Case{ANN, ANN, "You(0) killed yourself(-1)!"},
             Case{REACTOR, ANN, "You were killed(1) by the reactor(1)."},
             Case{REACTOR, ANN, "You were killed(2) by the reactor(2)."},
             Case{ENERGY, CAT, "CAT was killed by the mine's defences."},
             Case{-1, CAT, ""},
             Case{CAT, REACTOR, ""},
         })
        EXPECT_EQ(hud_of([=] { multi_compute_kill(killer, victim); }), report);

    const auto kill_list = [] { return std::vector(multi_get_kill_list().begin(), multi_get_kill_list().end()); };
    EXPECT_EQ(kill_list(), (std::vector{CAT, ANN, BOB})); // deaths by the reactor do not sort it
    multi_sort_kill_list();
    EXPECT_EQ(kill_list(), (std::vector{CAT, BOB, ANN}));
    // ANN died by CAT, by itself and twice by the reactor, which makes 4. BOB died by CAT, ANN and
    // itself.
    EXPECT_EQ(std::tuple(Players[ANN].times_killed, Players[BOB].times_killed, Players[CAT].times_killed),
              std::tuple(4, 3, 1));
}

TEST_F(Events, KillingATeamMateCostsTheTeam) {
    // A set bit puts that player in team 1, so CAT is red while ANN and BOB are blue.
    Netgame.team_vector = 1 << CAT;
    copy_text(Netgame.team_name[0], "blue");
    copy_text(Netgame.team_name[1], "red");
    start(TEAM_ANARCHY);
    EXPECT_EQ(hud_of([] { multi_compute_kill(CAT, BOB); }), "CAT (red)(1) killed BOB (blue)(1)!");
    multi_compute_kill(ANN, BOB);
    // Red gains one for CAT's kill, and blue loses one for ANN's. ANN's own record still counts
    // the kill.
    EXPECT_EQ(team_kills, (std::array<int16_t, 2>{-1, 1}));
    EXPECT_EQ(Players[ANN].kills, 1);
    // In a team game ships wear the team's colour, 0 or 1, and not the player's number.
    EXPECT_EQ(std::pair(ship_of(BOB)->polyobj.alt_textures, ship_of(CAT)->polyobj.alt_textures), std::pair(0, 1));
}

class LevelSetup : public ScriptedPeers {
protected:
    // Adds things that suit only some game modes, so that both modes can be compared on the same
    // additions.
    static void start_well_stocked(int game_mode) {
        datagen::Level level = arena(game_mode);
        for (const int id : {POWERUP_EXTRA_LIFE, POWERUP_BLUE_KEY, POWERUP_INVULNERABILITY, POWERUP_INVULNERABILITY,
                             POWERUP_INVULNERABILITY, POWERUP_HOMING_MISSILE_PACK})
            add_object(level, 5, datagen::powerup(id));
        add_object(level, 5, datagen::hostage());
        start(game_mode, level);
    }
    static int powerups(int id) { return count_objects(OBJECT_TYPE_POWERUP, id); }
};

TEST_F(LevelSetup, AnArenaLosesItsRobotsKeysHostagesAndSurplus) {
    start_well_stocked(ANARCHY);
    EXPECT_EQ(count_objects(OBJECT_TYPE_ROBOT) + count_objects(OBJECT_TYPE_HOSTAGE), 0);
    // The cooperative game below keeps four invulnerabilities, this one three. What is not allowed
    // turns into shield boosts instead of leaving a gap.
    EXPECT_EQ(std::pair(powerups(POWERUP_INVULNERABILITY), powerups(POWERUP_SHIELD_BOOST)), std::pair(3, 3));

    // Bit 6 allows homing missiles. Preparing the level a second time applies the change to
    // powerups already in place.
    multi_allow_powerup &= ~(1 << 6);
    multi_prep_level();
    EXPECT_EQ(powerups(POWERUP_HOMING_MISSILE_PACK), 0);
}

TEST_F(LevelSetup, ACooperativeLevelKeepsThem) {
    start_well_stocked(COOPERATIVE);
    EXPECT_EQ(std::pair(count_objects(OBJECT_TYPE_ROBOT), count_objects(OBJECT_TYPE_HOSTAGE)), std::pair(6, 1));
    EXPECT_EQ(std::pair(powerups(POWERUP_INVULNERABILITY), powerups(POWERUP_BLUE_KEY)), std::pair(4, 1));
}

TEST_F(Events, TheNextPlayerBecomesMasterWhenTheFirstQuits) {
    start();
    play_as(BOB);
    EXPECT_FALSE(network_i_am_master());
    EXPECT_EQ(hud_of([] {
                  // Both leave within one block, so the role of master must pass on while the
                  // block is still being read.
                  receive({NETMSG_QUIT, ANN, NETMSG_QUIT, CAT});
              }),
              "ANN has left the game.\nCAT has left the game.\nYou are the only player left.");
    EXPECT_TRUE(network_i_am_master());
}

TEST_F(Events, TheStatisticsRecordIsSentOnRequest) {
    start();
    local_player().score = 0x01020304;
    local_player().hostages_aboard = 7;
    // Player 255 does not exist, so two requests bring one record. It goes to CAT as well,
    // although BOB asked.
    receive({NETMSG_REQ_PLAYER, BOB, NETMSG_REQ_PLAYER, 255});
    // The score starts at byte 44 and has four different bytes, so a wrong byte order would show.
    // The record is 96 bytes long.
    EXPECT_EQ(sent_to(CAT),
              Messages{Bytes{36}.zeros(11).fixed(100).zeros(28).u32(0x01020304).zeros(28).u8(7).zeros(19)});
}

} // namespace
