// Whole games between real processes.
#include "core/safe_file.h"
#include "main/ai/ai_state.h"
#include "main/ai/robot_info.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/multi/bans.h"
#include "main/multi/events.h"
#include "main/multi/kills.h"
#include "main/multi/multi_game.h"
#include "main/multi/peers.h"
#include "main/multi/profile.h"
#include "main/multi/shared_saves.h"
#include "main/multi/version_exchange.h"
#include "main/weapons/powerup.h"
#include "main/world/damage.h"
#include "main/world/reactor.h"
#include "net/protocol/records.h"
#include "support/duel.h"
#include "support/process.h"
#include "support/screen_text.h"

#include <algorithm>

namespace {

// The returned setup writes the profile that its arguments name. The lambda keeps only the
// pointer, so the text must outlive it, as a string literal does.
MachineSetup with_profile(const char* lines) {
    return {{"-mprofile", "test"}, [=] { ASSERT_TRUE(replace_file("test.pfl", lines)); }};
}

void chat(Machine& machine, const char* line) {
    ON(machine, game.type(KEY_F8), game.type_text(line), game.type(KEY_ENTER));
}

void open_host_menu(Machine& master) { ON(master, game.type(KEY_N | KEY_CTRLED), game.wait(200)); }

// Opens the master's menu, which starts on the game's name, and takes the entry so far from its end.
void choose_in_host_menu(Machine& master, int from_end) {
    open_host_menu(master);
    // Going up from the first entry wraps to the last, so 1 picks the last entry, 2 the one before
    // it, and 0 would pick the game's name.
    while (from_end-- > 0)
        master.type({KEY_UP});
    ON(master, game.type(KEY_ENTER), game.wait(500));
}

// Looks the object up by owner and kind, on whichever machine it runs, because the same powerup
// may have another number elsewhere. The result is the first match, or -1.
int object_owned_by(int player, int powerup_id) {
    for (int objnum = 0; objnum <= Highest_object_index; objnum++)
        if (object_of_type(objnum, OBJECT_TYPE_POWERUP) && Objects[objnum].id == powerup_id &&
            object_owner[objnum] == player)
            return objnum;
    return -1;
}

TEST(WholeGame, BothMachinesAgreeOnAKillAndItsDrop) {
    NETWORK_LAB(lab);
    const auto [host, guest] = lab.start_game<2>();
    lab.wait(2500);
    EXPECT_EQ(ON(*host, Net_Q3vPlayer[1].version_number), 500);
    EXPECT_EQ(ON(*guest, Net_Q3vPlayer[0].version_number), 500);

    // Taken before the shooting, so that a changed list proves something was dropped; comparing
    // only the two machines would also pass if neither had a drop.
    const std::string before = ON(*host, powerups_in_mine());
    shoot_down(lab, *host, *guest);
    // Full stocks keep the host from picking up the drop before the two mines are compared. Its
    // energy goes down to 10 later, when it is meant to take some.
    ON(*host, local_player().energy = local_player().shields = 200_fx, local_player().secondary_ammo[0] = 20);
    EXPECT_TRUE(lab.wait_until([&] { return ON(*host, ship_of(1)->type) == OBJECT_TYPE_GHOST; }));
    // The first index is the killer and the second the victim: player 0 shot player 1 once.
    for (Machine* machine : {host, guest})
        EXPECT_EQ(ON(*machine, kill_matrix[0][1]), 1);
    EXPECT_NE(ON(*host, powerups_in_mine()), before);
    EXPECT_EQ(ON(*host, powerups_in_mine()), ON(*guest, powerups_in_mine()));

    ASSERT_GE(ON(*guest, object_owned_by(1, POWERUP_ENERGY)), 0);
    host->run([](GameDriver& game) {
        object& energy = Objects[object_owned_by(1, POWERUP_ENERGY)];
        local_player().energy = 10_fx;
        // Puts the powerup one unit clear of the ship's nose, as the two sizes are added to the
        // distance, and sends it back at 40 units a second, so one second is ample.
        energy.pos = ConsoleObject->pos + ConsoleObject->orient.forward * (ConsoleObject->size + energy.size + 1_fx);
        energy.physics.velocity = ConsoleObject->orient.forward * -40_fx;
        // The position was written directly, so the segment has to be brought up to date before
        // the game moves on.
        update_object_seg(energy);
        game.wait(1000);
    });
    // The host picked it up, and the guest must have removed its own copy.
    EXPECT_EQ(ON(*guest, object_owned_by(1, POWERUP_ENERGY)), -1);

    ON(*guest, game.tap(BUTTON_B));
    EXPECT_TRUE(lab.wait_until([&] { return ON(*host, ship_of(1)->type) == OBJECT_TYPE_PLAYER; }, 3000));
}

TEST(WholeGame, ARobotIsRunByOneMachineAndDiesOnBoth) {
    NETWORK_LAB(lab);
    const auto [host, guest] = lab.start_game<2>(with_profile("0=0\n3=1\n14=4\n"));
    ASSERT_TRUE(ON(*guest, is_cooperative()));

    const int robot = host->run([](GameDriver&) {
        int objnum = 0;
        // The search has no end of its own: the level must contain a robot with normal behavior.
        while (Objects[objnum].type != OBJECT_TYPE_ROBOT || Objects[objnum].ai.behavior != AI_BEHAVIOR_NORMAL)
            objnum++;
        // The host is put 12 units in front of the robot to draw its attention, with shields
        // enough to survive it.
        local_player().shields = 1000_fx;
        ConsoleObject->pos = Objects[objnum].pos + Objects[objnum].orient.forward * 12_fx;
        EXPECT_TRUE(update_object_seg(*ConsoleObject));
        return objnum;
    });
    const vms_vector post = ON(*guest, Objects[robot].pos);
    // Movement seen on the guest shows that positions arrive there, since both machines name
    // player 0, the host, as the robot's owner.
    EXPECT_TRUE(lab.wait_until([&] { return ON(*guest, vm_vec_dist(Objects[robot].pos, post)) > 3_fx; }));
    for (Machine* machine : {host, guest})
        EXPECT_EQ(ON(*machine, Objects[robot].ai.remote_owner), 0);

    const std::string before = ON(*guest, powerups_in_mine());
    // Read while the object is still a robot, because its id gives the score.
    const int points = ON(*host, Robot_info[Objects[robot].id].score_value);
    // The contents are set on the host alone. The host controls the robot, so its drop is the one
    // that both mines must show.
    host->run([=](GameDriver&) {
        object& target = Objects[robot];
        std::tie(target.contains_type, target.contains_id, target.contains_count) =
            std::tuple(OBJECT_TYPE_POWERUP, POWERUP_MEGA_MISSILE, 2);
        local_player().secondary_ammo[4] = 5; // so that it leaves them lying
    });
    // The damage is done on the guest but in the name of the host's ship, so player 0 must get the
    // points on both machines.
    ON(*guest, apply_damage_to_robot(Objects[robot], 1000_fx, Players[0].object_num));
    lab.wait(1500);
    for (Machine* machine : {host, guest}) {
        EXPECT_NE(ON(*machine, Objects[robot].type), OBJECT_TYPE_ROBOT);
        EXPECT_EQ(ON(*machine, Players[0].score), points);
    }
    EXPECT_NE(ON(*guest, powerups_in_mine()), before);
    EXPECT_EQ(ON(*guest, powerups_in_mine()), ON(*host, powerups_in_mine()));
}

TEST(WholeGame, APrivateLineReachesOnePlayerAndABanKeepsHimOut) {
    NETWORK_LAB(lab);
    const auto [host, bravo, charlie] = lab.start_game<3>();
    // The name before the colon picks the receiver. The %s has to arrive as typed, which fails if
    // the line is ever used as a format.
    chat(*host, "bravo:100%s");
    lab.wait(300);
    EXPECT_TRUE(contains(bravo->output(), "ALFA tells you '100%s'"));
    EXPECT_FALSE(contains(charlie->output(), "100%s"));

    chat(*host, "/ban bravo");
    lab.wait(300);
    EXPECT_TRUE(bravo->shows("You have been kicked from the game!"));
    // The kicked player has to dismiss the notice before the others see him gone.
    bravo->type({KEY_ENTER});
    EXPECT_TRUE(lab.wait_until([&] { return ON(*charlie, Players[1].connected) == CONNECT_GONE; }));
    EXPECT_EQ(ON(*host, checkban(Players[1].net_address)), 1);

    choose_in_host_menu(*host, 1);
    EXPECT_TRUE(host->shows("1 Bans saved"));
    const auto node = ON(*host, Players[1].net_address);
    const std::vector<uint8_t> file = *read_file("ALFA/bans.q3v");
    // A line is expected only when the fourth byte of the banned address is not zero, so the count
    // of newlines is compared with a truth value, 1 or 0.
    EXPECT_EQ(std::ranges::count(file, '\n'), node[3] != 0);
}

TEST(WholeGame, ARestrictedGameAdmitsOnAKeyAndGoesOnAfterTheMineIsBlownUp) {
    NETWORK_LAB(lab);
    const auto [host, guest] = lab.start_game<2>(with_profile("8=1\n"));
    Machine& late = lab.add_machine();
    late.join_udp_game();
    EXPECT_TRUE(lab.wait_until([&] { return contains(host->output(), "wants to join the game!"); }));
    // Asking to join is not enough: after 2.5 seconds the newcomer is still outside, and the
    // host's Alt+F6 lets him in.
    lab.wait(2500);
    EXPECT_FALSE(late.is_playing());
    host->type({KEY_F6 | KEY_ALTED});
    ASSERT_TRUE(lab.wait_until([&] { return late.is_playing(); }));
    lab.wait(500);

    shoot_down(lab, *host, *guest);
    lab.wait(3000);
    ON(*guest, game.tap(BUTTON_B));
    // The second entry from the end blows up the mine. The guest has been brought back to life
    // first.
    choose_in_host_menu(*host, 2);
    lab.wait(300);
    for (Machine* machine : {host, guest, &late}) {
        EXPECT_TRUE(ON(*machine, Fuelcen_control_center_destroyed));
        // No ship flies out here; each machine announces the end of the level and finishes it by
        // itself.
        ON(*machine, game.call([] { multi_send_endlevel_start(false), PlayerFinishedLevel(false); }));
    }
    lab.wait(1000);
    for (Machine* machine : {host, guest, &late}) {
        EXPECT_TRUE(machine->shows_text(TXT_KILL_MATRIX_TITLE));
        // The latecomer joined before the kill, so his matrix has to match the host's as well.
        EXPECT_EQ(ON(*machine, kill_matrix), ON(*host, kill_matrix));
        EXPECT_EQ(ON(*machine, kill_matrix[0][1]), 1);
    }
    ON(*host, game.screenshot("kill_matrix"));
    // Every machine gets its key before any of them is waited for, so no wait depends on a score
    // screen still open on a later one.
    for (Machine* machine : {host, guest, &late})
        machine->type({KEY_ENTER});
    for (Machine* machine : {host, guest, &late})
        EXPECT_TRUE(lab.wait_until([&] { return machine->is_playing() && ON(*machine, Current_level_num) == 2; }));
}

TEST(WholeGame, AMenuClosesUnderFireAndARestoreEndsTheGame) {
    NETWORK_LAB(lab);
    const auto [host, guest] = lab.start_game<2>();
    open_host_menu(*host);
    ON(*host, game.screenshot("host_menu"));
    EXPECT_TRUE(host->shows("Blow up Mine."));
    // Being shot at has to close the host's menu and also reset multi_in_menu.
    shoot_down(lab, *guest, *host);
    lab.wait(300);
    EXPECT_FALSE(host->shows("Blow up Mine."));
    EXPECT_EQ(ON(*host, multi_in_menu), 0);

    // A restore that the guest starts himself leaves him in the game; the one sent by the host
    // below ends it for him.
    ON(*guest, game.call([] { multi_restore_game(0, 0); }));
    EXPECT_TRUE(guest->is_playing());
    // After the type come slot 0 and the id 1 in four bytes, low byte first.
    ON(*host, multi_send_data_real(std::array<uint8_t, 6>{NETMSG_RESTORE_GAME, 0, 1, 0, 0, 0}, 0));
    lab.wait(300);
    EXPECT_TRUE(guest->shows("Cannot restore saved game"));
    guest->type({KEY_ENTER});
    EXPECT_TRUE(lab.wait_until([&] { return ON(*host, Players[1].connected) == CONNECT_GONE; }, 3000));
    EXPECT_FALSE(contains(host->output(), "back in the game"));
}

TEST(WholeGame, TheHostCannotAdmitMorePlayersThanTheLevelHasShips) {
    NETWORK_LAB(lab);
    const auto [host, guest] = lab.start_game<2>(with_profile("0=0\n3=1\n14=2\n"));
    open_host_menu(*host);
    // Three steps down reach the player limit, and six to the right raise it from 2 to 8. The menu
    // shows 8, but the guest is told 4.
    host->type({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
    lab.wait(500);
    EXPECT_TRUE(host->shows("Max Players: 8"));
    host->type({KEY_ENTER});
    lab.wait(500);
    EXPECT_EQ(ON(*guest, Netgame.max_numplayers), 4);
}

TEST(Profiles, AreSavedAndLoadedThroughTheirMenus) {
    // Static, so that the lambdas passed to game.call can use it without capturing it.
    static MultiProfile values{0, 1, 0, 0, 1, 0, 4, 15, 0, 0, 1, 20, -99, 0, 8};
    const MultiProfile saved = values;
    GameDriver game;
    game.reach_main_menu();
    const auto save_as = [&](const char* name) {
        game.call([] { do_multi_profile(values); });
        game.type(KEY_DOWN), game.type(KEY_ENTER), game.type_text(name), game.type(KEY_ENTER);
    };

    // A slash cannot be part of a profile's name, so this save has to fail and say so.
    save_as("no/where");
    EXPECT_TRUE(screen_shows("Save Failed"));
    game.type(KEY_ENTER);
    save_as("Duel");
    EXPECT_TRUE(screen_shows("Save Successful"));
    game.type(KEY_ENTER);
    // The name is stored in lower case, and the file has a fixed form of 40 lines.
    EXPECT_EQ(std::ranges::count(*read_file("duel.pfl"), '\n'), 40);

    // Cleared first, so that equality with the saved copy can come only from loading.
    values = {};
    game.call([] { EXPECT_TRUE(do_multi_profile(values)); });
    game.type(KEY_ENTER), game.type(KEY_ENTER);
    EXPECT_EQ(values, saved);
    game.call([] { get_multi_profile(values, "missing"); });
    EXPECT_TRUE(screen_shows("No such profile."));
}

} // namespace
