/*
 * Plays one machine of a network game, ANN as the master unless play_as says otherwise, and
 * scripts the others. Lines leave key by key through type or at once through enter, which fills
 * Network_message and sends it, and arrive through shown. The checks read the HUD text and the
 * packets sent to a peer. Reading the lines sent to a peer takes them away, so a later check sees
 * newer ones. Bans and ignores build up within a test.
 */
#include "main/multi/chat.h"

#include "core/safe_file.h"
#include "core/strings.h"
#include "main/game/player.h"
#include "main/multi/bans.h"
#include "main/multi/ignore_list.h"
#include "net/protocol/records.h"
#include "platform/keys.h"
#include "scripted_peers.h"

#include <algorithm>
#include <filesystem>

namespace {

using Lines = std::vector<std::string>;

class Chat : public ScriptedPeers {
protected:
    void SetUp() override { start(); }

    static void type(std::string_view text) {
        for (const char character : text) {
            // Looks for the lowest key code that gives the character, so the text may hold just
            // characters that some key types.
            int key = 0;
            while (key_to_ascii(key) != character)
                key++;
            multi_message_input_sub(key);
        }
    }

    // Returns what the HUD says to it.
    static std::string enter(std::string_view line) {
        copy_text(Network_message, line);
        return hud_of(multi_send_message_end);
    }

    static std::string shown(int sender, std::string_view line) {
        return hud_of([=] { say(sender, line); });
    }

    static bool was_dumped(int player) {
        return std::ranges::any_of(packets_to(player), [](const Bytes& packet) { return packet[0] == NETPKT_DUMP; });
    }
};

TEST_F(Chat, ALongLineWrapsAndKeepsItsAddress) {
    multi_send_message_start();
    // At 34 characters, after twen, the line is cut at its last space and sent, and the rest goes
    // on behind a new bob: prefix.
    type("bob:meet me at the reactor in twenty secondx");
    multi_message_input_sub(KEY_BACKSPACE);
    type("s");
    multi_message_input_sub(KEY_ENTER);
    zoph_resend_last();
    EXPECT_EQ(lines_sent_to(CAT), (Lines{"bob:meet me at the reactor in", "bob:twenty seconds", "bob:twenty seconds"}));

    multi_send_message_start();
    // Without a space there is no place to cut, so the 34th character sends the line as it is and
    // ends the typing.
    type(std::string(34, 'a'));
    EXPECT_FALSE(multi_sending_message);
    EXPECT_EQ(lines_sent_to(CAT), Lines{std::string(34, 'a')});
}

TEST_F(Chat, AMacroIsTypedOnceAndSentWithAKey) {
    EXPECT_EQ(hud_of([] { multi_send_macro(KEY_F11); }), "That key has no macro.");
    multi_define_macro(KEY_F11 | KEY_SHIFTED);
    // A macro keeps 33 characters and drops the rest. Filling it sends nothing, so BOB gets one
    // line.
    type(std::string(40, 'x'));
    multi_message_input_sub(KEY_ENTER);
    multi_send_macro(KEY_F11);
    EXPECT_EQ(lines_sent_to(BOB), Lines{std::string(33, 'x')});
}

TEST_F(Chat, OnlyTheAddresseesShowALine) {
    Game_mode |= GAME_MODE_TEAM;
    copy_text(Netgame.team_name[0], "blue");
    copy_text(Netgame.team_name[1], "red");
    // The address may be the start of a name or team in either case, but not longer: an reaches
    // ANN and anna does not. A colon after several words is no address, so the score line is
    // public. Lines are cut at 34 characters.
    for (const auto& [line, hud] : std::initializer_list<std::pair<const char*, const char*>>{
             {"100%s", "BOB says '100%s'"},
             {"an:100%n", "BOB tells you '100%n'"},
             {"cat:secret", ""},
             {"anna:secret", ""},
             {"1:attack", "BOB tells you 'attack'"},
             {"BL:attack", "BOB tells you 'attack'"},
             {"red:attack", ""},
             {"the score is 2:1", "BOB says 'the score is 2:1'"},
             {"/me waves", "*BOB waves"},
             {"12345678901234567890123456789012345", "BOB says '1234567890123456789012345678901234'"},
             {"Vq3v:", "BOB is using (0)"},
             {"ann:handicap", "BOB is trying to set your handicap"},
         })
        EXPECT_EQ(shown(BOB, line), hud);

    EXPECT_EQ(enter("b:hi"), "Sending 'b:hi'\nMessage sent to team 'blue', BOB.");
    EXPECT_EQ(enter("dan:hi"), "Sending 'dan:hi'\nMessage sent to nobody.");
}

TEST_F(Chat, CommandsAnswerOnTheHud) {
    // The order counts: /discon cat makes /pingn 3 fail, /reconn 3 brings CAT back for /ping c,
    // and the second /altvulcan finds what the first one set. Typed numbers start at 1, though the
    // ping reply calls the same player 2.
    for (const auto& [line, hud] : std::initializer_list<std::pair<const char*, const char*>>{
             {"/kick ann", "You cannot kick yourself!"},
             {"$KICK:dan", "KICK: dan doesn't exist!"},
             {"/kickn bob", "KICKN: Please use a number as input!"},
             {"/kickn 4", "KICKN: Player number 4 doesn't exist!"},
             {"/ghostn 2", "Ghosting BOB!"},
             {"/unghost bob", "Unghosting BOB!"},
             {"/discon cat", "Disconnecting CAT!"},
             {"/pingn 3", "PING: Player_num 2 doesn't exist!"},
             {"/reconn 3", "Reconnecting CAT!"},
             {"/ping c", "Pinging CAT..."},
             {"/ping:", "Pinging..."},
             {"/q3v b", "Sending q3v config info to BOB"},
             {"/unban bob", "There are no bans set"},
             {"/banlist", "The ban list is empty\nBan list:"},
             {"/altvulcan", "now using alternate vulcanfire"},
             {"/altvulcan", "already using alternate vulcanfire"},
             {"/handicap 0", "Invalid handicap value"},
             {"/kick:", "No such command\nSending '/kick:'\nMessage sent to nobody."},
             {"/dance_on all night", "No such command\nSending '/dance_on:all night'"},
             {"/ME waves", "Sending '/me waves'"},
         })
        EXPECT_EQ(enter(line), hud);
    // None of the refused kicks above may have sent a dump. The real kick comes last because it
    // removes BOB.
    EXPECT_FALSE(was_dumped(BOB));
    EXPECT_EQ(enter("/kickn 2"), "Kicking BOB!");
    EXPECT_TRUE(was_dumped(BOB));
}

TEST_F(Chat, OnlyTheMasterKicksAndBans) {
    play_as(BOB);
    EXPECT_EQ(enter("/kick a-very-long-name-of-nobody"), "You cannot kick players! You are not master!");
    EXPECT_EQ(enter("/bann 3"), "You cannot ban players. You are not master");
    // The report is cut at 34 characters: 19 for the opening words leave 15 of the name.
    EXPECT_EQ(lines_sent_to(ANN), (Lines{"I'm trying to kick a-very-long-nam", "I'm trying to ban CAT!"}));
    EXPECT_FALSE(was_dumped(CAT));
}

TEST_F(Chat, AHandicapAboveAHundredNeedsTheMastersLeave) {
    const auto next_ship_shields = [] {
        init_player_stats_new_ship();
        return local_player().shields;
    };
    play_as(BOB);
    enter("/handicap 40");
    EXPECT_EQ(next_ship_shields(), 40_fx) << "starting weaker needs nobody's leave";
    EXPECT_EQ(enter("/handicap 150"), "Master permission required. Requesting...\nMessage sent to nobody.");
    // CAT is not the master, and 201 is too high even from the master, so 40 stays.
    say(CAT, "bob:handicap 150");
    EXPECT_EQ(shown(ANN, "bob:handicap 201"), "Invalid handicap by game master");
    EXPECT_EQ(std::pair(handicap, Lhandicap), std::pair(40_fx, false));
    EXPECT_EQ(next_ship_shields(), 40_fx);

    multi_send_message_start();
    // The master's line makes this side send an answer while a line is being typed, and that line
    // must be untouched afterwards.
    type("half a li");
    say(ANN, "bob:handicap 150");
    EXPECT_EQ(std::pair(handicap, Lhandicap), std::pair(150_fx, true));
    EXPECT_EQ(next_ship_shields(), 150_fx);
    EXPECT_STREQ(Network_message, "half a li");
    EXPECT_EQ(lines_sent_to(ANN), (Lines{"I am using a handicap of 40.", "BOB requests handicap of 150",
                                         "Send BOB:handicap 150 to allow", "Handicap set to 150 by game master"}));
}

TEST_F(Chat, AnIgnoredPlayerIsDisconnectedHereOnly) {
    EXPECT_EQ(enter("/ignore bob"), "Now ignoring BOB!");
    enter("/ignoren 3");
    EXPECT_TRUE(checkignore("Bob"));
    // Ignoring turns the ship into a ghost on this machine and sends BOB no dump.
    EXPECT_EQ(ship_of(BOB)->type, OBJECT_TYPE_GHOST);
    EXPECT_FALSE(was_dumped(BOB));

    EXPECT_EQ(enter("/unignore bob"), "Now unignoring BOB!");
    EXPECT_EQ(enter("/ignore cat"), "You've already ignored CAT!");
    EXPECT_EQ(enter("/listignore"), "CAT, ");
    enter("/clearignore");
    EXPECT_EQ(Players[BOB].connected + Players[CAT].connected, 2);
    EXPECT_FALSE(checkignore("CAT"));
}

TEST_F(Chat, BansAreKeptByAddressPrefix) {
    EXPECT_EQ(enter("/ban bob"), "Adding bob:10.20.31.* to bans");
    EXPECT_EQ(enter("/bann 2"), "You've already banned that ip...");
    EXPECT_EQ(enter("/bann 3"), "Adding player 3:10.20.32.* to bans");
    EXPECT_TRUE(was_dumped(BOB));
    receive_packet(BOB, Bytes{NETPKT_JOIN_REQUEST}.text("BOB", 9).u32(0).append(Players[BOB].net_address).zeros(4));
    EXPECT_EQ(packets_to(BOB).at(0).at(22), DUMP_REFUSED);

    EXPECT_EQ(enter("/unban bob"), "bob:10.20.31.* unbanned");
    EXPECT_EQ(checkban(NodeAddress{77, 32, 20, 10, 5, 5}), 2);
    EXPECT_EQ(checkban(NodeAddress{77, 0, 0, 0, 5, 5}), 0);

    EXPECT_EQ(writebans(), 1);
    EXPECT_EQ(Bytes().append(*read_file("bans.q3v")), Bytes().text("10.20.32.*\n"));
    std::filesystem::remove("bans.q3v");
    // A directory with something in it takes the name, so the file can be neither written nor
    // read.
    std::filesystem::create_directories("bans.q3v/in-the-way");
    EXPECT_EQ(writebans(), 0);
    EXPECT_EQ(readbans(), 0);
}

TEST_F(Chat, AFullBanListStillKicksAndFitsTheHud) {
    // The first two lines give no ban, so 7.8 takes place 1 and 19 of the 25 long ones fill the
    // list to 20.
    std::string file = "0.1.2.*\nnonsense\n7.8\n";
    for (int line = 0; line < 25; line++)
        file += "255.255." + std::to_string(200 + line) + ".*\n";
    ASSERT_TRUE(replace_file("bans.q3v", file));
    EXPECT_EQ(readbans(), 20);
    EXPECT_EQ(checkban(NodeAddress{1, 0, 8, 7, 0, 0}), 1);

    EXPECT_EQ(enter("/ban bob"), "Banlist is full. Kicking...");
    EXPECT_TRUE(was_dumped(BOB));
    const std::string list = enter("/listbans");
    EXPECT_EQ(std::ranges::count(list, '*'), 20);
    // One line break means that all twenty bans, most of them 13 characters long, come out on two
    // HUD lines.
    EXPECT_EQ(std::ranges::count(list, '\n'), 1);
}

} // namespace
