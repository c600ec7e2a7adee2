/*
 * Plays the joiner of a network game: the test poses as the host, announces games, sends objects
 * and syncs, and checks what the joiner shows, sends and accepts. A join goes from the game list
 * to a request and then to a sync that starts the flight; for a game already running, a transfer
 * of objects comes before the sync. That transfer is an opening marker, one packet for each object
 * and a closing marker with their count. The Latecomer fixture covers this second path, mainly
 * with packets that are lost, damaged or miscounted. In the machine lists given to game_of, 0
 * stands for the joiner itself.
 */
#include "core/strings.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/player_start.h"
#include "main/multi/allowed_powerups.h"
#include "main/pilot/statistics.h"
#include "main/world/object_image.h"
#include "net/protocol/checksum.h"
#include "net/protocol/engine.h"
#include "net/protocol/game_list.h"
#include "net/protocol/game_pages.h"
#include "net/protocol/game_table.h"
#include "net/protocol/joining.h"
#include "net/protocol/object_transfer.h"
#include "scripted_network.h"
#include "support/screen_text.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using datagen::Bytes;

namespace {

// Takes the game by value, so the caller's record stays as it was and can serve as the base for
// several variants.
template <class Change> netgame_info changed(netgame_info game, Change change) {
    change(game);
    return game;
}

// Has the same layout as the head of object_packet, with the marker where the object number would
// be and the count where the owner's number would be. No object follows.
Bytes marker(int what, int player_num, int count) { return Bytes{35, 1, 0}.u16(what).u8(player_num).u16(count); }

// The number is written twice, as the object's place and as the number its owner knows it by. An
// owner of -1 means that it belongs to no player.
Bytes object_packet(int objnum, int owner, const object& obj) {
    return Bytes{35, 1, 0}.u16(objnum).u8(owner).u16(objnum).append(pack_object(obj));
}

// Waits to be let into a running game, in a level whose objects the test can send back to it.
struct Latecomer : testing::Test {
    ScriptedNetwork net;
    // A copy made before any transfer, so packets can still be built from the original objects
    // after a transfer has changed Objects.
    std::array<object, MAX_OBJECTS> level;

    Latecomer() {
        net.ask_to_join(game_of({1}, NETSTATUS_PLAYING));
        level = Objects;
        level[0].control_type = CONTROL_TYPE_FLYING; // as it is once the level runs
    }

    // The level must hold an object of this type, as the result of the search is used without a
    // check.
    const object& first(ObjectType type) { return *std::ranges::find(level, type, &object::type); }

    // Posts an opening marker, the given number of ships and the reactor, and returns how many
    // objects that makes, without the marker: 9 by default. The closing marker is left to the
    // caller, who can then announce a wrong count or none. With fewer than eight ships the
    // transfer is incomplete even when its count is right.
    int send_ships_and_reactor(int ships = 8) {
        net.post(1, marker(TRANSFER_OPENS, 1, 0));
        for (int slot = 0; slot < ships; ++slot)
            net.post(1, object_packet(Players[slot].object_num, -1, level[Players[slot].object_num]));
        net.post(1, object_packet(200, -1, first(OBJECT_TYPE_REACTOR)));
        return ships + 1;
    }

    // The first failures bring only a new request, at once, for another transfer.
    void expect_failed_check(const std::function<void()>& transfer) {
        constexpr int TRANSFERS_TRIED = 30;
        // Clears the requests sent so far, so that each count below covers one transfer.
        net.take_sent(NETPKT_JOIN_REQUEST);
        // Runs 29 times; the transfer after the loop is the thirtieth, and the one that ends in
        // the message.
        for (int retry = 1; retry < TRANSFERS_TRIED; ++retry) {
            transfer();
            EXPECT_EQ(Network_status, NETSTATUS_WAITING);
            // Far shorter than the two seconds between routine requests, so the one request found
            // here was caused by the failed check.
            net.wait(200);
            EXPECT_EQ(net.take_sent(NETPKT_JOIN_REQUEST).size(), 1u);
        }
        transfer();
        EXPECT_TRUE(screen_shows(txt(TXT_OBJECT_SYNC_FAILED)));
        net.type(KEY_ENTER);
        EXPECT_EQ(Network_status, NETSTATUS_BROWSING);
        EXPECT_FALSE(Network_rejoined);
        // Joins the same game again, so the fixture is waiting once more and another kind of
        // failure can follow in the same test.
        net.deliver(1, game_of({1}, NETSTATUS_PLAYING));
        net.type(KEY_ENTER);
    }
};

} // namespace

// Games are fed straight to the list, without a screen, and its size is checked after each one. A
// second record from the same host under the same name replaces the first, and a lite record from
// an unknown host adds nothing.
TEST(GameList, KeepsTwelveGamesApartByNameAndHost) {
    const auto hear = [](const netgame_info& game) {
        network_process_gameinfo(encode_netgame_packet(game));
        return active_games().size();
    };
    Players[0].connected = CONNECT_PLAYING;
    EXPECT_EQ(hear(game_of({1})), 1u);
    EXPECT_EQ(hear(game_of({1, 2})), 1u);
    EXPECT_EQ(hear(changed(game_of({3}), [](auto& g) { g.type = NETPKT_GAME_INFO_LITE; })), 1u);
    hear(game_of({1}));
    // Together with host 1 this makes thirteen games for twelve rows.
    for (int host = 2; host <= 13; ++host)
        hear(game_of({host}));
    EXPECT_EQ(active_games().size(), 12u);
    // A record with no players takes its game off the list, and the next one moves to the front.
    EXPECT_EQ(hear(changed(game_of({1}), [](auto& g) { g.numplayers = 0; })), 11u);
    EXPECT_STREQ(active_games().front().players[0].callsign, "PEER2");
    // With this mode, the 255 places claimed are cut down to 4 as the record is stored.
    hear(changed(game_of({2}), [](auto& g) { g.max_numplayers = 255, g.mode = 8; }));
    EXPECT_EQ(active_games().front().max_numplayers, 4);
}

TEST(GameList, PagesSpellOutTheGame) {
    netgame_info game = game_of({1, 2, 3});
    game.players[1].connected = CONNECT_GONE;
    copy_text(game.players[2].callsign, "X&Y");
    // Row 0 holds the kills of PEER1: itself twice, the departed player nine times and X&Y five
    // times. On the score page its own two count as -2, the nine are left out with the departed
    // player's row and column, and the total of 3 is taken from player_kills. The last row gives
    // the times killed, 2 and 5.
    game.kills[0] = {2, 9, 5};
    game.player_kills = {3};
    game.killed = {2, 9, 5};
    EXPECT_EQ(game_players_text(game), "PEER1\nX&Y\n");
    EXPECT_EQ(game_score_text(game), "Pilots      P     X   Total\n\n"
                                     "PEER1      -2     5       3\n\n"
                                     "X_Y         0     0       0\n\n"
                                     "         2     5   \n\n");

    game.protocol = PROTOCOL_EXTENDED;
    game.ext_level = 1;
    game.difficulty = 5;
    // A clear bit among the low twelve bans a powerup. 0xF81 has bits 1 to 6 clear, which gives
    // the six names expected below.
    game.ext_flags = NETEXT_RADAR | 0xF81;
    EXPECT_EQ(game_stats_text(game), "\nMode:  Anarchy\nDiff:  Unknown\nPrtcl: Q3V only\n Radar\n"
                                     " Banned: quad, vulcan, spread, plasma\n fusion, homing");
    game.ext_flags = NETEXT_ALL_POWERUPS;
    EXPECT_TRUE(game_stats_text(game).ends_with("\n Banned: none"));
}

TEST(GameList, ScreenAsksShowsAndCutsWhatIsTooWide) {
    ScriptedNetwork net;
    net.open_game_list();
    // Every column gets an awkward value: a title too wide for its cell, secret level -2 to be
    // shown as S2, an unsupported protocol and a closed game.
    net.deliver(1, changed(game_of({1}, NETSTATUS_PLAYING), [](auto& g) {
                    copy_text(g.mission_title, "WWWWWWWWWWWWWWWWWWWWW");
                    g.levelnum = -2, g.protocol = 7, g.game_flags = NETGAME_FLAG_CLOSED;
                }));
    EXPECT_TRUE(screen_shows("Theirs\nUNSUP\nWW ...\nS2\nClosed"));
    // Nothing of the word fits into this width, so only the dots remain.
    EXPECT_EQ(fit_into_cell("wide", 2), " ...");
    net.type(KEY_S);
    net.screenshot("score_page");
    net.type(KEY_ENTER);
    net.wait(10'000);
    // Nothing was taken before, so the three requests include the one made when the list opened.
    EXPECT_EQ(net.take_sent(NETPKT_LIST_REQUEST).size(), 3u);

    // The cursor starts on the row of the only game, so one step up lands on an empty row.
    net.type_keys({KEY_UP, KEY_ENTER});
    EXPECT_TRUE(screen_shows(txt(TXT_NO_GAME_IN_ROW)));
    net.type_keys({KEY_ENTER, KEY_ESC});
    EXPECT_EQ(Network_status, NETSTATUS_NONE);
}

TEST(Joining, UnsuitableGamesAreRefusedWithTheirReason) {
    struct Case {
        void (*change)(netgame_info&);
        const char* reason;
    };
    ScriptedNetwork net;
    net.open_game_list();
    // Each case spoils a fresh copy of the same running game, so only the change shown can be the
    // reason for the refusal.
    for (const auto& [change, reason] : std::initializer_list<Case>{
             {[](auto& g) { g.status = NETSTATUS_ENDLEVEL; }, txt(TXT_GAME_BETWEEN_LEVELS)},
             {[](auto& g) { g.protocol = 1; }, txt(TXT_PROTOCOL_MISMATCH)},
             {[](auto& g) { g.max_numplayers = 9; }, txt(TXT_PROTOCOL_MISMATCH)},
             {[](auto& g) { g.difficulty = 5; }, txt(TXT_PROTOCOL_MISMATCH)},
             {[](auto& g) { g.type = NETPKT_GAME_INFO_EXT, g.ext_required = 2; }, "This game uses features"},
             {[](auto& g) { copy_text(g.mission_name, "absent"); }, txt(TXT_MISSION_NOT_FOUND)},
             {[](auto& g) { g.levelnum = 28; }, txt(TXT_MISSION_NOT_FOUND)},
             {[](auto& g) { g.max_numplayers = 2; }, txt(TXT_GAME_FULL)},
             {[](auto& g) { g.game_flags = NETGAME_FLAG_CLOSED; }, txt(TXT_GAME_IN_PROGRESS)}}) {
        net.deliver(1, changed(game_of({1, 2}, NETSTATUS_PLAYING), change));
        // The game is chosen with O instead of Enter, and a refusal must leave I_am_observer
        // unset.
        net.type(KEY_O);
        EXPECT_TRUE(screen_shows(reason)) << reason;
        net.type(KEY_ENTER);
        EXPECT_FALSE(I_am_observer);
    }
    // The joiner is already among the players, so it may return even to a closed game.
    EXPECT_TRUE(can_join_netgame(
        changed(game_of({1, 0}, NETSTATUS_PLAYING), [](auto& g) { g.game_flags = NETGAME_FLAG_CLOSED; })));
    // Two of two places are listed, but the player in slot 1 is no longer connected, which frees a
    // place.
    EXPECT_TRUE(can_join_netgame(changed(game_of({1, 2}, NETSTATUS_PLAYING),
                                         [](auto& g) { g.max_numplayers = 2, g.players[1].connected = 0; })));
}

TEST(Joining, AsksEveryTwoSecondsAndSaysWhenItGivesUp) {
    ScriptedNetwork net;
    net.ask_to_join(game_of({1}));
    net.wait(4500);
    // One request goes out at once and the others after 2 and 4 seconds; the next would be due at
    // 6.
    EXPECT_EQ(net.take_sent(NETPKT_JOIN_REQUEST).size(), 3u);
    net.type(KEY_ESC);
    EXPECT_EQ(net.take_sent(NETPKT_QUIT_JOINING).size(), 1u);

    net.deliver(1, game_of({1}));
    net.type(KEY_ENTER);
    // The sync lists machines 1 and 2 but not the joiner. It must go back to the list with its own
    // name intact, not take over the slot of another player.
    net.send_sync(game_of({1, 2}));
    net.wait(100);
    EXPECT_EQ(Network_status, NETSTATUS_BROWSING) << "the sync had no slot for this player";
    EXPECT_STREQ(local_player().name, "A");
}

TEST(Joining, AFailedNewcomerDoesNotReportItsProvisionalSlotAsGone) {
    ScriptedNetwork net;
    const netgame_info game = game_of({1, 2, 0});
    net.ask_to_join(game);
    Players[0].connected = Players[2].connected = CONNECT_PLAYING; // as an earlier game leaves them
    // The inverted checksum can never equal the joiner's own, whatever level is loaded.
    net.deliver(1, changed(game, [](auto& g) { g.type = NETPKT_SYNC, g.segments_checksum = ~my_segments_checksum; }));
    net.wait(200);
    EXPECT_TRUE(screen_shows(txt(TXT_LEVEL_MISMATCH)));
    net.type(KEY_ENTER);
    // Gives a wrong report time to go out before the check that none was sent.
    net.wait(200);
    EXPECT_EQ(N_players, 0);
    EXPECT_TRUE(net.take_sent(NETPKT_ENDLEVEL).empty());
}

TEST(Joining, SyncIsCheckedBeforeItIsTaken) {
    ScriptedNetwork net;
    netgame_info game =
        changed(game_of({1, 0}), [](auto& g) { g.type = NETPKT_GAME_INFO_EXT, g.protocol = PROTOCOL_EXTENDED; });
    net.ask_to_join(game);
    EXPECT_EQ(net.take_sent(NETPKT_JOIN_REQUEST_EXT).size(), 1u);
    // Each of these four syncs has one field out of order: the difficulty, a connection state, the
    // number of players, or the machine in the host's slot. All must be dropped without ending the
    // wait, so that the good sync further down still works.
    net.send_sync(changed(game, [](auto& g) { g.difficulty = 5; }));
    net.send_sync(changed(game, [](auto& g) { g.players[0].connected = 7; }));
    net.send_sync(changed(game, [](auto& g) { g.numplayers = 9; }));
    net.send_sync(changed(game, [](auto& g) { g.players[0] = machine(9); }));
    EXPECT_EQ(Network_status, NETSTATUS_WAITING);

    multi_kills_stat = 10;
    // The joiner is in slot 1, so it starts at place 5. The 200 belongs to the other player and
    // does not keep the sync from being taken.
    game.locations = {200, 5};
    game.player_kills[1] = 4;
    game.ext_flags = NETEXT_RADAR | 0x0F0;
    net.send_sync(game);
    ASSERT_TRUE(net.is_flying());
    EXPECT_EQ(ConsoleObject->segnum, Player_init[5].segnum);
    EXPECT_EQ(Network_pps, 10);
    // Only the low twelve bits of the flags become the allowed powerups; the radar bit goes to its
    // own variable.
    EXPECT_EQ(multi_allow_powerup, 0x0F0);
    EXPECT_TRUE(Network_allow_radar);
    // The game had not begun when the joiner asked, so the 4 kills in the sync are not taken off
    // its statistics. A latecomer's are, as the next test shows.
    EXPECT_EQ(multi_kills_stat, 10);
}

TEST_F(Latecomer, TakesGoodObjectsAndSkipsBadOnes) {
    const object& powerup = first(OBJECT_TYPE_POWERUP);
    // This object comes before any opening, and the opening after it names player 8, one past the
    // last slot. Neither may count.
    net.post(1, object_packet(300, -1, powerup));
    net.post(1, marker(TRANSFER_OPENS, 8, 0));
    const int sent = send_ships_and_reactor();
    // Each function spoils one aspect of a good powerup: its segment, type, id, clip, control type
    // or contents. All are sent under the same free number.
    for (void (*spoil)(object&) : std::initializer_list<void (*)(object&)>{
             [](object& o) { o.segnum = 899; }, [](object& o) { o.type = OBJECT_TYPE_WEAPON; },
             [](object& o) { o.id = 29; }, [](object& o) { o.clip.vclip_num = 70; },
             [](object& o) { o.control_type = 99; },
             [](object& o) { o.contains_count = 1, o.contains_type = OBJECT_TYPE_ROBOT, o.contains_id = 30; }}) {
        object bad = powerup;
        spoil(bad);
        net.post(1, object_packet(301, -1, bad));
    }
    // Of the six packets from here on, only object 77 of player 0 and object 305 are good. The
    // others have a number out of range, an owner past the last slot, a missing end or the wrong
    // sender.
    net.post(1, object_packet(350, -1, powerup));
    net.post(1, object_packet(302, 8, powerup));
    net.post(1, PacketBytes(object_packet(303, -1, powerup)).first(275));
    net.post(9, object_packet(304, -1, powerup));
    net.post(1, object_packet(77, 0, powerup));
    net.post(1, object_packet(305, -1, powerup));
    // The count is 9 + 2 + 10 = 21 while 11 objects were taken. Ten missing objects are still
    // tolerated; the next test shows that eleven are not.
    net.deliver(1, marker(TRANSFER_CLOSES, 0, sent + 2 + 10));

    EXPECT_EQ(Network_status, NETSTATUS_WAITING);
    EXPECT_EQ(num_objects, sent + 2);
    EXPECT_EQ(Objects[305].type, OBJECT_TYPE_POWERUP);

    multi_kills_stat = 10;
    net.send_sync(changed(game_of({1, 0}), [](auto& g) { g.player_kills[1] = 4; }));
    EXPECT_TRUE(net.is_flying());
    // The 4 kills already scored in this game are taken off: 10 - 4 = 6.
    EXPECT_EQ(multi_kills_stat, 6);
    // An object with an owner is looked up by the owner's number, as its place here need not be
    // 77.
    EXPECT_EQ(Objects[objnum_remote_to_local(77, 0)].type, OBJECT_TYPE_POWERUP);
}

// Three kinds of failure, each repeated until the joiner gives up: nothing sent at all, eleven
// objects too few, and a correct count that lacks one ship. The last shows that the tolerance for
// missing objects does not extend to ships.
TEST_F(Latecomer, GivesUpWhenTooMuchIsMissingThirtyTimes) {
    expect_failed_check([&] {
        net.post(1, marker(TRANSFER_OPENS, 1, 0));
        net.deliver(1, marker(TRANSFER_CLOSES, 0, 0));
    });
    // The argument is evaluated before deliver is called, so the ships are posted ahead of the
    // closing marker that counts them.
    expect_failed_check([&] { net.deliver(1, marker(TRANSFER_CLOSES, 0, send_ships_and_reactor() + 11)); });
    expect_failed_check([&] { net.deliver(1, marker(TRANSFER_CLOSES, 0, send_ships_and_reactor(7))); });
}

TEST_F(Latecomer, WaitsOutATransferWhoseOpeningWasLostAndAsksAgain) {
    // Without an opening marker these ships belong to no transfer, so neither the closing marker
    // nor the sync may start the game or count as a failure to show.
    for (int slot = 0; slot < 8; ++slot)
        net.post(1, object_packet(Players[slot].object_num, -1, level[Players[slot].object_num]));
    net.deliver(1, marker(TRANSFER_CLOSES, 0, 8));
    net.send_sync(game_of({1, 0}));
    EXPECT_EQ(Network_status, NETSTATUS_WAITING);
    EXPECT_FALSE(screen_shows(txt(TXT_OBJECT_SYNC_FAILED)));
    net.take_sent(NETPKT_JOIN_REQUEST);
    // Just over the two seconds between requests, so exactly one more is due.
    net.wait(2100);
    EXPECT_EQ(net.take_sent(NETPKT_JOIN_REQUEST).size(), 1u);

    net.deliver(1, marker(TRANSFER_CLOSES, 0, send_ships_and_reactor()));
    net.send_sync(game_of({1, 0}));
    EXPECT_TRUE(net.is_flying());
}

// Another copy of the game, as master, ignores the request that follows a transfer gone wrong until it counts the
// joiner gone, 10 s after the sync; the joiner gives up before that, as that copy's joiner does at once.
struct SilentMaster : Latecomer, testing::WithParamInterface<int> {};

TEST_P(SilentMaster, LeavesTheJoinerToGiveUpBeforeItCountsAsGone) {
    net.take_sent(NETPKT_JOIN_REQUEST);
    if (GetParam() == 0) { // a failed check
        net.deliver(1, marker(TRANSFER_CLOSES, 0, send_ships_and_reactor(7)));
    } else { // a lost opening entry
        for (int slot = 0; slot < 8; ++slot)
            net.post(1, object_packet(Players[slot].object_num, -1, level[Players[slot].object_num]));
        net.deliver(1, marker(TRANSFER_CLOSES, 0, 8));
    }
    net.send_sync(game_of({1, 0}));
    // Together with the wait further down this puts the limit between 7.5 and 8.5 seconds after
    // the sync.
    net.wait(7500);
    EXPECT_EQ(Network_status, NETSTATUS_WAITING);
    EXPECT_FALSE(screen_shows(txt(TXT_OBJECT_SYNC_FAILED)));
    EXPECT_GE(net.take_sent(NETPKT_JOIN_REQUEST).size(), 3u) << "it asks again meanwhile";

    net.wait(1000); // eight and a half seconds in, well before the others count it gone
    EXPECT_TRUE(screen_shows(txt(TXT_OBJECT_SYNC_FAILED)));
    net.type(KEY_ENTER);
    EXPECT_EQ(Network_status, NETSTATUS_BROWSING);
    EXPECT_EQ(net.take_sent(NETPKT_QUIT_JOINING).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(AfterAFailedCheckOrALostOpening, SilentMaster, testing::Values(0, 1));

// A master of this version answers with a new transfer, and the joiner goes on waiting for as long as that takes.
TEST_F(Latecomer, WaitsAsLongAsTheMasterAnswersAskingAgain) {
    // Three rounds of 5 seconds add up to more than the time after which SilentMaster gives up,
    // but no single gap does, and each new transfer starts the wait afresh.
    for (int transfer = 0; transfer < 3; ++transfer) {
        net.deliver(1, marker(TRANSFER_CLOSES, 0, send_ships_and_reactor(7)));
        net.wait(5000);
    }
    EXPECT_EQ(Network_status, NETSTATUS_WAITING);
    net.deliver(1, marker(TRANSFER_CLOSES, 0, send_ships_and_reactor()));
    net.send_sync(game_of({1, 0}));
    EXPECT_TRUE(net.is_flying());
}

TEST_F(Latecomer, ChecksTheObjectsAtTheSyncWhenTheClosingEntryWasLost) {
    net.take_sent(NETPKT_JOIN_REQUEST);
    // With no closing marker there is no count to compare, so the sync itself has to set off the
    // check, which finds a ship missing.
    send_ships_and_reactor(7);
    net.send_sync(game_of({1, 0}));
    EXPECT_EQ(Network_status, NETSTATUS_WAITING);
    net.wait(200);
    EXPECT_EQ(net.take_sent(NETPKT_JOIN_REQUEST).size(), 1u);

    // All eight ships are there this time, so the sync is accepted although the closing marker is
    // missing again.
    send_ships_and_reactor();
    net.send_sync(game_of({1, 0}));
    EXPECT_TRUE(net.is_flying());
}

// Without this version's extras a joiner does not ask again, but it still does not fly whatever object has taken the
// place of a ship that was lost: it gives up, as on any failed check.
TEST_F(Latecomer, WithoutTheExtrasGivesUpAtTheSyncWhenTheClosingEntryAndAShipWereLost) {
    // Network_extras outlives the test, so the destructor turns it back on however the test is
    // left.
    struct Plain {
        Plain() { Network_extras = false; }
        ~Plain() { Network_extras = true; }
    } plain;
    net.take_sent(NETPKT_JOIN_REQUEST);
    send_ships_and_reactor(7);
    net.send_sync(game_of({1, 0}));
    EXPECT_TRUE(screen_shows(txt(TXT_OBJECT_SYNC_FAILED)));
    net.type(KEY_ENTER);
    EXPECT_EQ(Network_status, NETSTATUS_BROWSING);
    EXPECT_EQ(net.take_sent(NETPKT_QUIT_JOINING).size(), 1u);
    EXPECT_TRUE(net.take_sent(NETPKT_JOIN_REQUEST).empty());
}

TEST(Joining, RecordsCutShortAreNeitherListedNorApplied) {
    ScriptedNetwork net;
    // Posts every beginning of a record from 5 bytes up to one byte short of the whole, for each
    // type, since the type decides the layout. The whole record is never sent, so any effect comes
    // from a cut one.
    const auto deliver_all_cuts = [&](std::initializer_list<PacketType> types) {
        for (const PacketType type : types) {
            const Packet whole = encode_netgame_packet(changed(game_of({1, 0}), [&](auto& g) { g.type = type; }));
            for (size_t size = 5; size < whole.size; ++size)
                net.post(1, PacketBytes(whole).first(size));
        }
        net.wait(10);
    };
    net.open_game_list();
    deliver_all_cuts({NETPKT_GAME_INFO, NETPKT_GAME_INFO_EXT, NETPKT_GAME_INFO_LITE});
    EXPECT_TRUE(active_games().empty());
    net.deliver(1, game_of({1}));
    net.type(KEY_ENTER);
    // The joiner must be waiting by now, as this is when a sync could be applied.
    deliver_all_cuts({NETPKT_SYNC, NETPKT_SYNC_EXT});
    EXPECT_EQ(Network_status, NETSTATUS_WAITING);
}
