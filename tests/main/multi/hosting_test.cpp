/*
 * Covers what a host decides: settings changed during a game, admission to a restricted game, and
 * the profile that stores the host's choices. Reconfiguration and admission work on a running game
 * and depend on who is master and on GameTime, which the tests move by hand. The profile tests
 * need no game; they convert settings to a list of numbers and back, and read such a list from a
 * file. The global restrict_mode takes part in all three, so tests set it themselves.
 */
#include "core/safe_file.h"
#include "core/strings.h"
#include "main/game/game_clock.h"
#include "main/game/sequence.h"
#include "main/multi/host_menu.h"
#include "main/multi/profile.h"
#include "main/multi/restricted_join.h"
#include "net/protocol/admission.h"
#include "net/protocol/records.h"
#include "scripted_peers.h"
#include "support/input.h"

#include <algorithm>

namespace {

class Hosting : public ScriptedPeers {
protected:
    void SetUp() override { start(); }

    // 67 bytes: type, sender, eight settings, a fixed-point number, the extended flags and
    // padding.
    static Bytes reconfig(int sender, const Bytes& settings, uint32_t ext_flags) {
        return Bytes({48}).u8(sender).append(settings).fixed(600).u32(ext_flags).zeros(49);
    }

    // From the node of player 3, on secret level 1.
    static std::string ask_to_join(const char* name) {
        sequence_packet request{NETPKT_JOIN_REQUEST, {.node = {9, 33, 20, 10, 0, 1}, .connected = 0xFF}};
        copy_text(request.player.callsign, name);
        Current_level_num = -1;
        return hud_of([&] { lamer_network_welcome_player_restricted(request); });
    }
};

TEST_F(Hosting, OnlyTheMasterReconfiguresTheGame) {
    play_as(BOB);
    // CAT is not the master, and the mode 128 in the next message is invalid. Their flags are all
    // ones and all zeros, so either would show if it were taken.
    receive(reconfig(CAT, {0, 1, 5, 4, 1, 20, 3, 8}, 0xFFFFFFFF));
    receive(reconfig(ANN, {128, 1, 5, 4, 1, 20, 3, 8}, 0));
    EXPECT_EQ(Netgame.ext_flags, NETEXT_ALT_VULCAN);
    EXPECT_EQ(std::pair(Netgame.mode, restrict_mode), std::pair(uint8_t{0}, false));

    receive(reconfig(ANN, {0, 1, 5, 4, 1, 20, 3, 8}, 7));
    // Four of the eight settings differ from the message before, and none may be taken over, as
    // the bytes sent next prove.
    receive(reconfig(ANN, {0, 4, 5, 5, 1, 0, 3, 9}, 7));
    reconfig_send_gameinfo();
    EXPECT_EQ(sent_to(CAT), Messages{reconfig(BOB, {0, 1, 5, 4, 1, 20, 3, 8}, 7)});
    EXPECT_EQ(Game_mode, ANARCHY);
}

TEST_F(Hosting, ARestrictedGameLetsAJoinerWaitForTheMastersKey) {
    const std::string alert = "DAN, ip 10.20.33.9, wants to join the game!";
    restrict_mode = true;
    EXPECT_EQ(ask_to_join("DAN"), alert);
    // An alert is repeated after 8 seconds. The request at 7 seconds is silent and does not
    // restart the wait.
    GameTime += 7_fx;
    EXPECT_EQ(ask_to_join("DAN"), "");
    GameTime += 1_fx;
    EXPECT_EQ(ask_to_join("DAN"), alert);
    EXPECT_TRUE(packets_to(3).empty());

    // The last decision counts: the refusal replaces the acceptance, so DAN gets a dump packet and
    // no objects.
    lamer_accept_joining_player();
    lamer_dump_joining_player(); // on second thoughts
    ask_to_join("DAN");
    ask_to_join("DAN");
    EXPECT_FALSE(Network_send_objects);
    const Bytes dump = packets_to(3).at(0);
    EXPECT_EQ(std::pair(dump[0], dump[22]), std::pair(uint8_t{NETPKT_DUMP}, uint8_t{DUMP_REFUSED}));

    lamer_accept_joining_player();
    // An acceptance that is not used in time lapses, so DAN's next request is a new alert.
    GameTime += 18_fx;
    lamer_do_restrict_frame();
    EXPECT_EQ(ask_to_join("DAN"), alert);
    // Another name alerts at once and becomes the one whom the key lets in.
    EXPECT_EQ(ask_to_join("EVE"), "EVE" + alert.substr(3));
    EXPECT_EQ(hud_of(lamer_accept_joining_player), "Joining in player EVE!");
    const auto objects_sent = [] {
        return std::ranges::count_if(packets_to(3), [](const Bytes& packet) { return packet[0] == NETPKT_OBJECTS; });
    };
    // Throws away earlier packets, so that the count below starts from zero.
    packets_to(3);
    ask_to_join("DAN");
    EXPECT_EQ(objects_sent(), 0);
    ask_to_join("EVE");
    EXPECT_GT(objects_sent(), 0);
}

TEST(Profiles, CarryEverySettingThereAndBack) {
    netgame_info game{.mode = NETGAME_ROBOT_ANARCHY, .difficulty = 3, .max_numplayers = 4, .game_flags = 4};
    std::tie(game.protocol, game.control_invul_time, game.packets_per_sec, game.ext_flags) =
        std::tuple(3, 6, 12, 0x0A100801);
    restrict_mode = true;
    MultiProfile values{};
    putto_multivalues(values, game, -7);
    EXPECT_EQ(values, (MultiProfile{0, 0, 1, 0, 0, 1, 3, 6, 1, 0, 0, 12, -7, 1, 4, 1, 0, 1, 1, 0, //
                                    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    netgame_info back{};
    // restrict_mode lies outside netgame_info, so it is cleared to prove that the profile restores
    // it.
    restrict_mode = false;
    // 150 is no valid socket, so the profile's -7 stands. Further down, -99 is valid and overrides
    // it.
    set_arguments({"-socket", "150"});
    EXPECT_EQ(putfrom_multivalues(values, back), -7);
    MultiProfile again{};
    putto_multivalues(again, back, -7);
    EXPECT_EQ(again, values);

    // Two modes are now marked, and the first one wins.
    values[0] = 1;
    set_arguments({"-socket", "-99"});
    EXPECT_EQ(putfrom_multivalues(values, back), -99);
    EXPECT_EQ(back.mode, NETGAME_ANARCHY);
}

TEST(Profiles, AreReadWithCare) {
    // Keys 40 and -1 lie outside the profile, and lines without a key or value are skipped, so
    // entry 6 keeps its 2. Values are brought into range: 0 becomes 2, 9 becomes 8 and the huge
    // number 15.
    ASSERT_TRUE(replace_file("odd.pfl", "11=0\n14=9\n40=1\n-1=1\n6=\n=3\nx=2\n7=99999999999999\n35=-4\n\n"));
    MultiProfile values{1, 0, 0, 0, 0, 0, 2};
    MultiProfile expected = values;
    std::tie(expected[11], expected[14], expected[7], expected[35]) = std::tuple(2, 8, 15, -4);
    // The name ends in .txt, but the file read is odd.pfl: the extension is replaced.
    get_multi_profile(values, "odd.txt");
    EXPECT_EQ(values, expected);
}

} // namespace
