/*
 * Plays the host of a network game through its own screens: key presses and packets from numbered
 * peers go in through a ScriptedNetwork, and the checks read the screen text, the packets sent and
 * globals such as Netgame, Players and Network_status. The tests go from the settings page through
 * the gathering of players to the start, and to the wait before a next level. Each key acts on the
 * page and row the earlier keys led to, so adding or dropping one shifts the meaning of those
 * after it.
 */
#include "core/strings.h"
#include "datagen/mine/builder.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"
#include "scripted_network.h"
#include "support/screen_text.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// All requests are posted before the one wait, so the host meets them as a burst, in the order
// given.
void ask_in(ScriptedNetwork& net, std::initializer_list<int> numbers) {
    for (const int number : numbers)
        net.post(number, encode_sequence_packet(packet_about(number, NETPKT_JOIN_REQUEST, 1)));
    net.wait(10);
}

// The first Enter provokes the complaint and the second dismisses it, so the caller is back on the
// page it came from and can go on typing.
void expect_complaint(ScriptedNetwork& net, const char* complaint) {
    net.type(KEY_ENTER);
    EXPECT_TRUE(screen_shows(complaint)) << complaint;
    net.type(KEY_ENTER);
}

} // namespace

TEST(Settings, FaultsAreComplainedAboutAndChoicesReachTheGame) {
    ScriptedNetwork net;
    // Another host announces a game of this name for as long as the browsing lasts. The name field
    // is left untouched before the first Enter, so the complaint shows that the proposed name
    // clashes with it.
    net.each_millisecond([&] {
        netgame_info other = game_of({5});
        copy_text(other.game_name, "a's GAME");
        if (Network_status == NETSTATUS_BROWSING)
            net.post(5, encode_netgame_packet(other));
    });
    net.open_settings();
    net.each_millisecond(nullptr);
    net.screenshot("settings");
    expect_complaint(net, txt(TXT_DUPLICATE_GAME_NAME));
    net.type_text("mine");
    net.type(KEY_DOWN);
    net.type_text("s4");
    // "s4" is refused and "s2" accepted; secret levels are stored as negative numbers, hence the
    // -2 expected below.
    expect_complaint(net, txt(TXT_NO_SUCH_LEVEL));
    net.type_text("s2");

    net.type_keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_SPACE}); // cooperative
    net.type_keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_RIGHT});
    EXPECT_TRUE(screen_shows("Reactor life: 10 min"));
    net.type_keys({KEY_DOWN, KEY_ENTER, KEY_DOWN});
    net.screenshot("extended_options");
    EXPECT_TRUE(screen_shows("Maximum players: 4"));
    // 21 packets per second is refused and 15 is taken, so Network_pps must end as 15.
    net.type_text("21");
    expect_complaint(net, "Invalid value for packets per second");
    net.type_text("15");
    net.type(KEY_DOWN);
    net.type_text("7");
    net.type_keys(
        {KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_SPACE, KEY_ENTER, KEY_ESC, KEY_UP, KEY_ENTER});

    ASSERT_EQ(Network_status, NETSTATUS_FORMING);
    EXPECT_STREQ(Netgame.game_name, "mine");
    EXPECT_EQ(Netgame.levelnum, -2);
    EXPECT_EQ(Game_mode, 0x1C);
    EXPECT_EQ(MaxNumNetPlayers, 4);
    EXPECT_EQ(Netgame.game_flags, NETGAME_FLAG_SHOW_MAP);
    // The 10 minutes shown on the page are kept as seconds: 10 * 60 = 600.
    EXPECT_EQ(Netgame.control_invul_time, 600_fx);
    EXPECT_EQ(Netgame.protocol, PROTOCOL_EXTENDED);
    // 0xFFE is twelve bits with only the lowest cleared: one powerup was unticked and the other
    // eleven stay allowed.
    EXPECT_EQ(Netgame.ext_flags, NETEXT_IGNORE_GHOST | 0xFFE);
    EXPECT_EQ(Network_pps, 15);
    EXPECT_EQ(Network_socket, 7);

    // A secret level's number travels as one byte.
    ask_in(net, {1});
    net.type(KEY_ENTER);
    ASSERT_TRUE(net.is_flying());
    EXPECT_EQ(Netgame.locations[1], 1);
    // This peer asks after the start, naming the secret level as -2; being sent objects shows that
    // the number was recognised as the level being played.
    net.deliver(2, packet_about(2, NETPKT_JOIN_REQUEST_EXT, -2));
    EXPECT_FALSE(net.take_sent(NETPKT_OBJECTS).empty());
}

TEST(Gathering, ChecklistFollowsThePlayersAndDropsTheUnticked) {
    ScriptedNetwork net;
    net.open_settings();
    net.type(KEY_ENTER);
    expect_complaint(net, txt(TXT_NEED_TWO_PLAYERS));
    // Peer 1 asks twice but takes one place. With the host, peers 1 to 7 make eight players, so
    // peer 8 finds no room.
    ask_in(net, {1, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(N_players, 8);
    net.deliver(2, packet_about(2, NETPKT_QUIT_JOINING));
    // Peer 8 sends a notice that speaks for peer 3. It must change nothing, so only peer 2 has
    // left and PEER3 moves up to row 3.
    net.deliver(8, packet_about(3, NETPKT_QUIT_JOINING));
    EXPECT_TRUE(screen_shows("3. PEER3\n7. PEER7"));

    // Space unticks PEER1, the first row below the host. Seven players become six and PEER3 closes
    // the gap in slot 1.
    net.type_keys({KEY_SPACE, KEY_ENTER});
    ASSERT_TRUE(net.is_flying());
    EXPECT_EQ(N_players, 6);
    EXPECT_STREQ(Players[1].name, "PEER3");
    EXPECT_EQ(Netgame.players[6].connected, CONNECT_GONE);
    // All eight places must differ, those of the empty slots included.
    EXPECT_EQ(std::set(Netgame.locations.begin(), Netgame.locations.end()).size(), 8u);
    // Five peers remain, and each is sent the sync three times.
    EXPECT_EQ(net.take_sent(NETPKT_SYNC).size(), 5u * 3);
}

TEST(Gathering, TeamsNeedThreePlayersAndOneOnEachSide) {
    // No mode is picked with the keys in this test, so the team game comes from the profile named
    // on the command line.
    put_file("teams.pfl", "0=0\n1=1\n");
    ScriptedNetwork net({"-mprofile", "teams"});
    net.open_settings();
    net.type(KEY_ENTER);
    ask_in(net, {1});
    expect_complaint(net, txt(TXT_TEAM_GAME_TOO_SMALL));
    ask_in(net, {2});
    net.type(KEY_ENTER);
    net.screenshot("teams");
    // These moves leave one side without players, which the next Enter must refuse.
    net.type_keys({KEY_DOWN, KEY_ENTER, KEY_UP});
    expect_complaint(net, txt(TXT_EMPTY_TEAM));
    net.type_keys({KEY_UP, KEY_UP, KEY_ENTER, KEY_UP, KEY_ENTER});
    ASSERT_TRUE(net.is_flying());
    // For three players, two bits agree and the third differs, so neither side is empty.
    EXPECT_EQ(Netgame.team_vector, 0b011);
    EXPECT_STREQ(Netgame.team_name[1], "Red");
    EXPECT_TRUE(Netgame.game_flags & NETGAME_FLAG_CLOSED);
}

TEST(Gathering, GivingUpOrTooFewStartsSendsEverybodyHome) {
    // This level has a start for a single player, so a game of two cannot begin in it.
    datagen::write_file("level01.rkl", datagen::write_level(datagen::corridor(2)));
    ScriptedNetwork net;
    // Escape gives the game up directly; Enter tries to start it and first meets the message about
    // missing starts. Both must end alike, with the peer dismissed and the state reset far enough
    // for the settings to open again.
    for (const int key : {KEY_ESC, KEY_ENTER}) {
        net.open_settings();
        net.type(KEY_ENTER);
        ask_in(net, {1});
        net.type(key);
        if (key == KEY_ENTER) {
            EXPECT_TRUE(screen_shows("(need 8 got 1)"));
            net.type(KEY_ENTER);
        }
        // at(0) throws when no dismissal was sent, so a missing packet fails the test instead of
        // reading past the end.
        EXPECT_EQ(net.take_sent(NETPKT_DUMP).at(0).bytes[22], DUMP_ABANDONED);
        EXPECT_EQ(Network_status, NETSTATUS_NONE);
        EXPECT_EQ(Game_mode, GAME_MODE_GAME_OVER);
    }
}

TEST(Gathering, MasterWaitsForEverybodyBeforeTheNextLevel) {
    ScriptedNetwork net;
    net.host_game_with(2);
    // Both peers have left the first level, but only peer 1 asks for level 2 below, so the host is
    // kept waiting for peer 2.
    Players[1].connected = Players[2].connected = CONNECT_ESCAPED;
    net.call([] { StartNewLevel(2); });
    net.deliver(1, packet_about(1, NETPKT_JOIN_REQUEST, 2));
    // The lower choice of the menu goes on waiting; the upper one, taken next, starts the level
    // without peer 2.
    net.type_keys({KEY_ESC, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(Network_status, NETSTATUS_WAITING);
    net.type_keys({KEY_ESC, KEY_UP, KEY_ENTER});
    EXPECT_EQ(Network_status, NETSTATUS_PLAYING);
    EXPECT_EQ(Netgame.levelnum, 2);
}
