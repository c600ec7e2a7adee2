// Real games at both ends of a stand-in line, driven through their menus.
#include "core/safe_file.h"
#include "core/strings.h"
#include "datagen/format/bytes.h"
#include "main/data/mission.h"
#include "main/data/text.h"
#include "main/game/game.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/menus/main_menu.h"
#include "main/multi/events.h"
#include "main/multi/kills.h"
#include "main/multi/peers.h"
#include "net/protocol/engine.h"
#include "net/protocol/records.h"
#include "net/serial/connecting.h"
#include "net/serial/link.h"
#include "net/serial/port.h"
#include "net/serial/settings.h"
#include "net/serial/sync.h"
#include "phone_line.h"
#include "support/duel.h"
#include "support/screen_text.h"

#include <sys/ioctl.h>

namespace {

using Commands = std::vector<std::string>;

// Two menus share these numbers. DIAL to SETTINGS are rows 0 to 3 before there is a link; START
// begins again at 0 for the menu of a linked pair, where HANG_UP is 2.
enum MenuRow { DIAL, ANSWER, CABLE, SETTINGS, START = 0, MESSAGE, HANG_UP };

// Counts from the first row, so the menu must have just been opened with its cursor there.
void choose(Machine& machine, int row) {
    while (row-- > 0)
        machine.type({KEY_DOWN});
    machine.type({KEY_ENTER});
}

// Writes eight phone book entries, of which only the first is filled. A number field of 33 gives
// 29 + 8 * 46 = 397 bytes, and the older one of 16 gives 29 + 8 * 29 = 261.
datagen::Bytes settings_file(size_t number_size) {
    datagen::Bytes file;
    file.u32(9600).u32(3).text("ATZ", 21).text("5551234", number_size).text("Home", 13);
    return file.zeros(7 * (number_size + 13));
}

// Drives two machines through the stages of a serial game: link() joins them, open_game_setup()
// takes them to the master's settings, and start_game() goes on until both fly. Each stage expects
// the menus as the one before left them. The helpers hold fatal assertions, which leave only the
// helper itself, so tests wrap the calls in ASSERT_NO_FATAL_FAILURE.
class SerialGame : public testing::Test {
protected:
    Machine& add_machine(int side, const datagen::Bytes& settings = settings_file(33)) {
        // The line moves only with the lab's clock, so bytes and game time advance together.
        lab.each_step([this] { line->step(NetworkLab::STEP_MS); });
        Machine& machine = lab.add_machine(
            {{"-serialdevice", line->path(side)}, [&] { datagen::write_file("serial.cfg", settings); }});
        machine.run([](GameDriver& driver) {
            driver.call_from_main_menu([] { // as the program's main loop would, had the main menu an entry for it
                // Returning to the menu after each game lets a test play several games over one
                // link.
                for (do_option(OPTION_SERIAL_MENU); Function_mode == FUNCTION_MODE_GAME; DoMenu())
                    game();
            });
        });
        return machine;
    }

    bool comes_to_show(Machine& machine, TextId text, int patience_ms = 6000) {
        // Looks before it waits, so a text already on the screen succeeds at once. The default
        // patience allows 30 waits of 200 ms.
        for (; patience_ms > 0 && !machine.shows_text(text); patience_ms -= 200)
            lab.wait(200);
        return patience_ms > 0;
    }

    // On a cable the larger of two draws makes the master. A tie fails the link on both sides, and the players try
    // again; the draws come from the real clock, so one cable link in some tens of thousands needs a second go.
    void link(PhoneLine::Kind kind) {
        // Replaces any earlier line, so the machines must be added after it: they are started with
        // the paths of its terminals.
        line.emplace(kind);
        master = &add_machine(0);
        other = &add_machine(1);
        for (draws = 1;; ++draws) {
            try_to_link(kind);
            if (comes_to_show(*master, TXT_START_SERIAL_GAME) && comes_to_show(*other, TXT_START_SERIAL_GAME))
                break;
            // Only a real tie earns another try: equal lots, and the failure shown on both sides.
            // Anything else fails the test and prints the lots and link modes.
            const int lot = ON(*master, my_sync.lot_or_reactor_life);
            const bool tied = kind == PhoneLine::CABLE && lot == ON(*other, my_sync.lot_or_reactor_life) &&
                              master->shows_text(TXT_CABLE_LINK_FAILED) && other->shows_text(TXT_CABLE_LINK_FAILED);
            ASSERT_TRUE(tied && draws < MOST_DRAWS)
                << "lots " << lot << " and " << ON(*other, my_sync.lot_or_reactor_life) << ", link modes "
                << ON(*master, int(com_process_mode)) << " and " << ON(*other, int(com_process_mode));
            // Closes the failure message, so that the next try finds the menu again.
            master->type({KEY_ENTER});
            other->type({KEY_ENTER});
        }
        // On a cable either side may win. After the swap, master is the machine that plays as
        // player 0, which the tests count on.
        if (kind == PhoneLine::CABLE && ON(*master, Player_num) != 0)
            std::swap(master, other);
    }

    void try_to_link(PhoneLine::Kind kind) {
        // The wish for a tie is used up by the first try, so the next one draws for real.
        const bool tie = std::exchange(tie_the_next_draw, false);
        line->cut = tie; // so that the first records, with the real draws, are lost
        // The other machine goes first, so that on a modem line it is already waiting for a call
        // when the master dials.
        choose(*other, kind == PhoneLine::CABLE ? CABLE : ANSWER);
        choose(*master, kind == PhoneLine::CABLE ? CABLE : DIAL);
        if (kind == PhoneLine::MODEMS)
            choose(*master, 0);
        if (tie) {
            // Both lots are made equal while the line is still cut. Once it is whole again, the
            // next records carry 1234 from both sides.
            for (Machine* machine : {master, other})
                ON(*machine, my_sync.lot_or_reactor_life = 1234);
            line->cut = false;
        }
    }

    void open_game_setup() {
        // The other player asks first, and the master is then told that the other is ready.
        // Accepting this leads to the game's settings.
        choose(*other, START);
        ASSERT_TRUE(comes_to_show(*master, TXT_READY_TO_START));
        master->type({KEY_ENTER});
        ASSERT_TRUE(comes_to_show(*master, TXT_SERIAL_GAME_SETUP));
    }

    bool both_fly_in_level(int level) {
        const auto flies = [=](Machine& machine) {
            return ON(machine, Function_mode == FUNCTION_MODE_GAME && Current_level_num == level);
        };
        // The result is taken before the extra half second, which only lets both games settle in
        // the new level.
        const bool arrived = lab.wait_until([&] { return flies(*master) && flies(*other); }, 10'000);
        lab.wait(500);
        return arrived;
    }

    void start_game(PhoneLine::Kind kind = PhoneLine::CABLE) {
        link(kind);
        open_game_setup();
        master->type({KEY_ENTER});
        ASSERT_TRUE(both_fly_in_level(1));
    }

    static void leave_level(Machine& machine, bool secret) {
        // The other side is told which exit was taken before this machine finishes its own level.
        // The exit is called directly, without flying to it.
        ON(machine, game.call([=] { multi_send_endlevel_start(secret), PlayerFinishedLevel(secret); }));
        ON(machine, game.wait(500), game.type(KEY_ENTER));
    }

    static constexpr int MOST_DRAWS = 3;

    // Declared before the lab, so it outlives the machines that use its terminals and the lab's
    // step function that calls it. It is optional because each test picks the kind of line.
    std::optional<PhoneLine> line;
    bool tie_the_next_draw = false;
    int draws = 0; // that the last link took
    NetworkLab lab;
    Machine* master = nullptr;
    Machine* other = nullptr;
};

TEST_F(SerialGame, OverACableFromTheLinkToTheSecondLevel) {
    ASSERT_NO_FATAL_FAILURE(link(PhoneLine::CABLE));
    EXPECT_EQ(ON(*other, Player_num), 1);
    // The names must differ as well, or a machine showing its own name would pass for one showing
    // the other's.
    EXPECT_TRUE(ON(*master, screen_shows(Players[1].name) && stricmp(Players[0].name, Players[1].name) != 0));
    EXPECT_TRUE(ON(*other, screen_shows(Players[0].name)));
    ON(*master, game.screenshot("serial_menu"));

    choose(*master, MESSAGE);
    // The "%s" must arrive as typed, which it would not if the message were used as a format.
    ON(*master, game.type_text("100%s ready"), game.type(KEY_ENTER), game.wait(200));
    EXPECT_TRUE(other->shows("'100%s ready'"));
    other->type({KEY_ENTER});

    ASSERT_NO_FATAL_FAILURE(open_game_setup());
    ON(*master, game.screenshot("serial_setup"));
    // S4 asks for a fourth secret level, which the mission does not have. After the refusal, the
    // first Enter closes the message and the second starts on level 1.
    master->type({KEY_S, KEY_4, KEY_ENTER});
    EXPECT_TRUE(master->shows_text(TXT_NO_SUCH_LEVEL));
    master->type({KEY_ENTER, KEY_ENTER});
    ASSERT_TRUE(both_fly_in_level(1));
    EXPECT_NE(ON(*master, ConsoleObject->segnum), ON(*other, ConsoleObject->segnum));
    // The master's picture of player 1 must agree with where that player's own machine has put the
    // ship.
    EXPECT_EQ(ON(*master, ship_of(1)->segnum), ON(*other, ConsoleObject->segnum));

    shoot_down(lab, *master, *other);
    lab.wait(3000);
    ON(*other, game.tap(BUTTON_B));
    for (Machine* machine : {master, other}) {
        // The first index is the killer and the second the victim, and both machines must have
        // counted the same kill.
        EXPECT_EQ(ON(*machine, kill_matrix[0][1]), 1);
        leave_level(*machine, false);
    }
    ASSERT_TRUE(both_fly_in_level(2));
    for (Machine* machine : {master, other})
        EXPECT_TRUE(ON(*machine, Players[0].kills == 1 && Players[1].times_killed == 1));
    EXPECT_EQ(ON(*master, Network_status), NETSTATUS_NONE); // or quitting would withdraw a network game
}

TEST_F(SerialGame, ATiedDrawFailsACableLinkOnBothSidesAndTheNextDrawDecides) {
    tie_the_next_draw = true;
    ASSERT_NO_FATAL_FAILURE(link(PhoneLine::CABLE));
    // One forced tie and one real draw.
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(std::pair(ON(*master, Player_num), ON(*other, Player_num)), std::pair(0, 1));
}

TEST_F(SerialGame, TheMastersRulesHoldForBothAndOneSecretExitIsEnough) {
    ASSERT_NO_FATAL_FAILURE(link(PhoneLine::CABLE));
    // The requests are held on the line and cross, so neither machine can have seen the other's
    // before sending its own.
    line->paused = true; // so that both ask at once
    choose(*master, START);
    choose(*other, START);
    line->paused = false;
    ASSERT_TRUE(comes_to_show(*master, TXT_SERIAL_GAME_SETUP));
    // Types level 10 and then walks down the rows, changing settings on the way. The later checks
    // find the same settings on the other machine, which typed none of them.
    master->type({KEY_1, KEY_0, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_SPACE,
                  KEY_DOWN, KEY_RIGHT, KEY_RIGHT});
    EXPECT_TRUE(master->shows("Reactor life: 10 min"));
    master->type({KEY_ENTER});
    ASSERT_TRUE(both_fly_in_level(10));
    EXPECT_EQ(ON(*other, Game_mode), GAME_MODE_SERIAL | GAME_MODE_ROBOTS | GAME_MODE_COOP);
    EXPECT_EQ(ON(*other, Difficulty_level), ON(*master, Difficulty_level));
    // Ten minutes of reactor life travel as 600 seconds.
    EXPECT_TRUE(ON(*other, Netgame.game_flags == NETGAME_FLAG_SHOW_MAP && Netgame.control_invul_time == 600_fx));

    line->paused = true; // so that neither hears which exit the other has taken
    // The master takes the normal exit and the other the secret one. Both must still reach the
    // secret level, which has the number -1.
    leave_level(*master, false);
    leave_level(*other, true);
    line->paused = false;
    EXPECT_TRUE(both_fly_in_level(-1));
}

TEST_F(SerialGame, DifferentLevelsSendBothBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(start_game());
    // The other machine now believes it is on level 2, so leaving takes it to 3 while the master
    // goes to 2. Each side reports its own number first.
    ON(*other, Current_level_num = 2);
    leave_level(*master, false);
    leave_level(*other, false);
    for (Machine* machine : {master, other})
        EXPECT_TRUE(comes_to_show(*machine, TXT_OWN_LEVEL_IS));
    EXPECT_TRUE(master->shows("You are on level 2\nbut the other player on 3"));
    for (Machine* machine : {master, other}) {
        machine->type({KEY_ENTER});
        // The link itself survives, and both get back to the menu of a linked pair.
        EXPECT_TRUE(comes_to_show(*machine, TXT_START_SERIAL_GAME));
    }
}

TEST_F(SerialGame, AMissionThatOneSideLacksFailsOnBoth) {
    ASSERT_NO_FATAL_FAILURE(link(PhoneLine::CABLE));
    ASSERT_NO_FATAL_FAILURE(open_game_setup());
    // The name is changed just before the settings are confirmed, so the other machine is asked
    // for a mission it cannot find.
    ON(*master, copy_text(my_sync.mission_name, "unknown"), game.type(KEY_ENTER));
    EXPECT_TRUE(comes_to_show(*other, TXT_MISSION_NOT_FOUND));
    other->type({KEY_ENTER});
    // The master learns of the failure too, and both messages have to be closed before it is back
    // at its menu.
    EXPECT_TRUE(comes_to_show(*master, TXT_SYNC_FAILED));
    master->type({KEY_ENTER});
    EXPECT_TRUE(comes_to_show(*master, TXT_START_SERIAL_GAME));
}

TEST_F(SerialGame, AnAddOnMissionIsChosenFromTheListAndPlayedToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(link(PhoneLine::CABLE));
    for (Machine* machine : {master, other})
        ASSERT_TRUE(ON(*machine, replace_file("pit.msn", "name = Pit\ntype = anarchy\nnum_levels = 1\nlevel02.rkl\n")));
    choose(*other, START);
    ASSERT_TRUE(comes_to_show(*master, TXT_READY_TO_START));
    master->type({KEY_ENTER});
    ASSERT_TRUE(comes_to_show(*master, TXT_MULTI_MISSION_TITLE));
    // With an extra mission present, a list comes up before the settings, and row 1 is the new
    // one.
    choose(*master, 1);
    // Picks a mode other than anarchy, which this mission does not allow. The second attempt moves
    // to another mode and is accepted.
    master->type({KEY_DOWN, KEY_DOWN, KEY_SPACE, KEY_ENTER});
    EXPECT_TRUE(master->shows_text(TXT_ANARCHY_ONLY_MISSION));
    master->type({KEY_ENTER, KEY_DOWN, KEY_SPACE, KEY_ENTER});
    ASSERT_TRUE(both_fly_in_level(1));
    EXPECT_EQ(ON(*other, std::string(Current_mission_longname)), "Pit");

    // The mission has a single level, so leaving it ends the game and not the link.
    leave_level(*master, false);
    leave_level(*other, false);
    for (Machine* machine : {master, other})
        EXPECT_TRUE(comes_to_show(*machine, TXT_START_SERIAL_GAME));
}

TEST_F(SerialGame, SurvivesNoiseAndSilenceAndEndsWithAQuit) {
    ASSERT_NO_FATAL_FAILURE(start_game());
    // Damages one byte in 500 while the other ship turns and flies, so that some of its positions
    // are lost.
    line->corrupt_one_byte_in = 500;
    ON(*other, game.press(BUTTON_R), game.hold(BUTTON_Y, 3000), game.release(BUTTON_R));
    line->corrupt_one_byte_in = 0;
    // Clean frames now have time to correct the master's picture, which must end up within one
    // unit of the true place.
    lab.wait(2500);
    EXPECT_LT(vm_vec_dist(ON(*master, ship_of(1)->pos), ON(*other, ConsoleObject->pos)), FIX_ONE);

    line->paused = true;
    // Eleven seconds without data bring up the notice on both sides. The game goes on when it is
    // closed.
    lab.wait(11'000);
    for (Machine* machine : {master, other}) {
        EXPECT_TRUE(machine->shows("Nothing has been heard from"));
        machine->type({KEY_ENTER});
    }
    lab.wait(1000);
    // Closing the notice must start the wait afresh: the line is still paused, but the notice may
    // not come back within a second.
    EXPECT_FALSE(master->shows("Nothing has been heard from"));
    line->paused = false;

    // Leaves as a quitting player would, by setting the mode first and then unwinding out of the
    // game loop.
    ON(*other, game.call([] {
        Function_mode = FUNCTION_MODE_MENU;
        throw LeaveGame{};
    }));
    EXPECT_TRUE(comes_to_show(*master, TXT_OPPONENT_LEFT));
    master->type({KEY_ENTER});
    // The first call only gives the menu time to appear, and its result is not used. The new game
    // shows that a quit keeps the link.
    ASSERT_NO_FATAL_FAILURE((comes_to_show(*master, TXT_START_SERIAL_GAME), open_game_setup()));
    master->type({KEY_ENTER});
    EXPECT_TRUE(both_fly_in_level(1));
}

TEST_F(SerialGame, ACallIsDialledAnsweredAndHungUp) {
    ASSERT_NO_FATAL_FAILURE(link(PhoneLine::MODEMS));
    EXPECT_EQ(line->commands(0), (Commands{"ATZ", "ATDT5551234"}));
    // AT follows the initial string, and ATA answers the ring. The caller's number comes from the
    // first phone book entry.
    EXPECT_EQ(line->commands(1), (Commands{"ATZ", "AT", "ATA"}));
    EXPECT_EQ(std::pair(ON(*master, Player_num), ON(*other, Player_num)), std::pair(0, 1));
    for (Machine* machine : {master, other})
        EXPECT_TRUE(ON(*machine, (Game_mode & GAME_MODE_MODEM) && com_baud_rate == 19200));

    // The hang-up reaches the other side as a lost carrier, which it reports before going back to
    // the menu without a link.
    choose(*master, HANG_UP);
    EXPECT_TRUE(comes_to_show(*other, TXT_PEER_HUNG_UP));
    other->type({KEY_ENTER});
    for (Machine* machine : {master, other}) {
        EXPECT_TRUE(comes_to_show(*machine, TXT_NOT_CONNECTED));
        EXPECT_EQ(ON(*machine, Game_mode), GAME_MODE_GAME_OVER);
    }
    EXPECT_EQ(line->commands(0).back(), "ATH0");
    // Hanging up must leave the player's own name in place, not the one of the opponent.
    EXPECT_EQ(ON(*other, std::string(local_player().name)), "BRAVO");
}

TEST_F(SerialGame, ALostCarrierEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(start_game(PhoneLine::MODEMS));
    // A pseudo-terminal has no carrier line, so the query is replaced. The carrier is first shown
    // as present, and the game must go on flying.
    ON(
        *master, com_query_modem_lines = [](int) { return TIOCM_CAR; }, game.wait(300));
    EXPECT_TRUE(ON(*master, game.is_flying()));
    ON(*master, game.type(KEY_N | KEY_CTRLED), game.wait(200)); // any menu over the game must close first
    // The same query now reports no line as raised, which counts as a lost carrier.
    ON(
        *master, com_query_modem_lines = [](int) { return 0; }, game.wait(300));
    EXPECT_TRUE(master->shows_text(TXT_CARRIER_LOST));
    ON(*master, game.type(KEY_ENTER), game.wait(2000));
    EXPECT_TRUE(ON(*master, Function_mode == FUNCTION_MODE_MENU && Game_mode == GAME_MODE_GAME_OVER));
}

TEST_F(SerialGame, ACallThatFailsLeavesNoLink) {
    line.emplace(PhoneLine::MODEMS);
    Machine& caller = add_machine(0);
    // Only the caller exists here, since the line gives each answer itself. A speed of 2400 is too
    // slow, and so is a CONNECT that names no speed.
    for (const auto& [answer, shown] : std::initializer_list<std::pair<const char*, TextId>>{
             {"\r\nBUSY\r\n", TXT_MODEM_ANSWERS},
             {"NO DIAL TONE", TXT_MODEM_ANSWERS}, // with no end of line
             {"\r\nCONNECT 2400\r\n", TXT_LINE_TOO_SLOW},
             {"\r\nCONNECT\r\n", TXT_LINE_TOO_SLOW}}) {
        line->answer_to_dialling = answer;
        choose(caller, DIAL);
        choose(caller, 0);
        EXPECT_TRUE(comes_to_show(caller, shown)) << answer;
        caller.type({KEY_ENTER});
        // Each failure must lead back to the menu without a link, or the next round could not
        // dial.
        ASSERT_TRUE(comes_to_show(caller, TXT_NOT_CONNECTED));
    }
    choose(caller, DIAL);
    // The second phone book entry is empty.
    choose(caller, 1);
    EXPECT_TRUE(caller.shows_text(TXT_NO_PHONE_NUMBER));
}

TEST_F(SerialGame, SettingsAndThePhoneBookAreKept) {
    line.emplace(PhoneLine::MODEMS);
    Machine& machine = add_machine(0, settings_file(16)); // the older layout
    choose(machine, SETTINGS);
    ON(machine, game.screenshot("serial_settings"));
    // Changes the initial string from ATZ to ATx1 and saves the settings.
    machine.type({KEY_UP, KEY_X, KEY_1, KEY_ENTER, KEY_ENTER});

    choose(machine, DIAL);
    // Opens the second, empty entry for editing. Its number has 18 digits, more than the older
    // layout's 16 bytes could hold.
    machine.type({KEY_UP, KEY_ENTER, KEY_DOWN, KEY_ENTER});
    ON(machine, game.type_text("Work"), game.type(KEY_ENTER), game.type_text("123456789012345678"));
    machine.type({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    ON(machine, game.screenshot("phone_book"));
    // The list shows 15 digits and three dots, but the file below must hold all 18.
    EXPECT_TRUE(machine.shows("123456789012345..."));

    // The file was read in the older layout and must be written in the newer one: 29 bytes, two
    // filled entries of 33 + 13 bytes and six empty ones, 397 in all.
    datagen::Bytes expected;
    expected.u32(9600).u32(3).text("ATx1", 21).text("5551234", 33).text("Home", 13);
    expected.text("123456789012345678", 33).text("Work", 13).zeros(6 * 46);
    ASSERT_EQ(expected.size(), 397u);
    EXPECT_EQ(datagen::Bytes().append(*read_file("ALFA/serial.cfg")), expected);
    // A fresh machine must read back what the first one wrote.
    EXPECT_EQ(ON(add_machine(1, expected), std::string(Serial_settings.phone_book[1].phone_name)), "Work");

    // 300 bytes match neither layout. The whole file is then given up for default values, although
    // the first entries would still be intact.
    expected.resize(300);
    Machine& damaged = add_machine(1, expected);
    EXPECT_TRUE(damaged.shows_text(TXT_SERIAL_SETTINGS_DAMAGED));
    EXPECT_TRUE(ON(damaged, Serial_settings.com_speed == 19200 && Serial_settings.phone_book[0].phone_num[0] == '\0'));
}

} // namespace
