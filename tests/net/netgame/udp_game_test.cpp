/*
 * Runs whole games between several simulated machines over real UDP sockets and compares what each
 * one believes about the others. A test gets its machines from a shared NetworkLab, steps them
 * with its waits, and reads or changes one machine's globals through ON or run. The fixture
 * installs the same small mine as the common setup before machines are added, so a test departs
 * from it only by passing a setup of its own. Waiting matters throughout: state on one machine
 * reaches another only after the lab has run for a while.
 */
#include "datagen/mine/builder.h"
#include "datagen/starter/catalog.h"
#include "main/cockpit/exit_sequence.h"
#include "main/data/text.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/menus/main_menu.h"
#include "main/multi/events.h"
#include "main/multi/kills.h"
#include "main/multi/multi_game.h"
#include "main/multi/version_exchange.h"
#include "main/pilot/statistics.h"
#include "main/world/collide.h"
#include "main/world/damage.h"
#include "main/world/effects.h"
#include "main/world/geometry.h"
#include "main/world/object.h"
#include "main/world/wall.h"
#include "net/drivers/packet_driver.h"
#include "net/drivers/socket.h"
#include "net/drivers/udp_driver.h"
#include "net/protocol/engine.h"
#include "net/protocol/wire.h"
#include "platform/timer.h"
#include "support/corridor.h"
#include "support/front_end.h"
#include "support/network_lab.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netdb.h>

namespace {

namespace art = datagen::starter;

// Segments 0-7 hold the starts, 8 a powerup, 9 the reactor; behind a blastable wall, 10 has another and ends in the
// exit.
constexpr int POWERUP_ROOM = 8, WALL_ROOM = 9, EXIT_ROOM = 10;

// Each feature serves a test. The plasma powerup can be collected while the fusion one stays shut
// behind the wall, and the two identical monitors let one be broken while the other shows that
// nothing else changed. The loop begins at 1 because only segments 1 to 7 need a start added here.
datagen::Level small_mine() {
    using namespace datagen;
    Level level = corridor(15);
    for (int segment = 1; segment < 8; ++segment)
        add_object(level, segment, player_start());
    add_object(level, POWERUP_ROOM, powerup(art::POWERUP_PLASMA, art::CLIP_FIREBALL), {0, -6, 0});
    add_object(level, EXIT_ROOM, powerup(art::POWERUP_FUSION, art::CLIP_FIREBALL));
    add_object(level, extend(level, {WALL_ROOM, TOP}), reactor());
    add_wall(level, {WALL_ROOM, FRONT}, blastable_wall(art::WALL_BLASTABLE),
             art::wall_clip_texture(art::WALL_BLASTABLE));
    add_trigger(level, {EXIT_ROOM, FRONT}, {.flags = Trigger::EXIT});
    level.side({14, FRONT}).child = OUTSIDE;
    level.side({1, LEFT}).overlay = level.side({2, LEFT}).overlay = art::TEX_MONITOR_GRAPH;
    return level;
}

// The closure captures by value, so it owns a copy of the level and can run after the caller's
// level has gone.
MachineSetup with_level(const datagen::Level& level) {
    return {.prepare = [=] { datagen::write_file("level01.rkl", datagen::write_level(level)); }};
}

// Only the pointer is captured here, so the text must outlive the setup; the callers pass string
// literals.
MachineSetup with_profile(const char* lines) {
    return {{"-mprofile", "test"}, [=] { put_file("test.pfl", lines); }};
}

struct UdpGame : testing::Test {
    NetworkLab lab;

    void SetUp() override {
        REQUIRE_PRIVATE_NETWORK();
        lab.set_common(with_level(small_mine()));
    }

    // Returns false when the lab's default time limit runs out, so callers wrap it in ASSERT or
    // EXPECT.
    bool gets_in(Machine& machine) {
        return lab.wait_until([&] { return machine.is_playing(); });
    }

    // The host must have counted the guest before Enter starts the game, or it would start without
    // it. This does not wait for play to begin; callers follow it with gets_in.
    void start_with(Machine& host, Machine& guest, const char* address = "127.0.0.1") {
        guest.join_udp_game(address);
        EXPECT_TRUE(lab.wait_until([&] { return ON(host, N_players) >= 2; }));
        host.type({KEY_ENTER});
    }

    // Dismisses the message and the menus under it.
    void expect_refusal(Machine& machine, TextId message) {
        // The comma operator lets the lab run for 200 before each look at the screen. A refusal
        // must also leave the network status at none, which is checked once the message is
        // dismissed.
        EXPECT_TRUE(lab.wait_until([&] { return lab.wait(200), machine.shows_text(message); }, 1000)) << message;
        machine.type({KEY_ENTER});
        EXPECT_EQ(ON(machine, Network_status), NETSTATUS_NONE);
        machine.type({KEY_ESC, KEY_ESC});
    }
};

// Refers to the globals of whichever machine is current, so it has to be evaluated inside ON or
// run, and comparisons of two ships belong inside the same call.
object& ship_of(int player_num) { return Objects[Players[player_num].object_num]; }

// Sums the ids of the powerups in the mine as a cheap fingerprint. The full mine gives plasma plus
// fusion, and once the plasma is collected the sum is the fusion id alone. With none left it is 0.
int powerups() {
    int ids = 0;
    for (const object& obj : Objects)
        ids += obj.type == OBJECT_TYPE_POWERUP ? obj.id : 0;
    return ids;
}

// Starts beyond the blastable wall, at z = 10 * 20 = 200, so the wall need not be open. The
// identity orientation points the ship along the corridor towards the exit trigger, and the button
// stays down until the end sequence has taken over.
void fly_out(GameDriver& game) {
    move_to(*ConsoleObject, at(0, 0, EXIT_ROOM * 20));
    ConsoleObject->orient = vmd_identity_matrix;
    game.press(BUTTON_Y);
    EXPECT_TRUE(game.wait_until([] { return Endlevel_sequence; }));
    game.release(BUTTON_Y);
    game.wait(1000);
}

} // namespace

// Keeps the tests away from any name server.
extern "C" hostent* gethostbyname(const char* name) {
    return std::isdigit(*name) ? gethostbyname2(name, AF_INET) : nullptr;
}

TEST_F(UdpGame, TwoPlayersSeeEachOtherFly) {
    const auto [host, guest] = lab.start_game<2>();
    for (Machine* machine : {host, guest}) {
        EXPECT_EQ(ON(*machine, N_players), 2);
        EXPECT_EQ(ON(*machine, Game_mode), GAME_MODE_NETWORK);
        EXPECT_EQ(ON(*machine, Netgame.type), NETPKT_SYNC_EXT);
        EXPECT_TRUE(ON(*machine, ship_of(0).segnum != ship_of(1).segnum));
    }

    ON(*guest, game.press(BUTTON_Y));
    for (int frame = 0; frame < 10; ++frame) {
        lab.wait(100);
        // The guest sends and its ship is copied in the same step, then the host reads its packets
        // before time moves on. That is why the positions can be compared for exact equality
        // although the ship is flying.
        const object sent = ON(*guest, network_do_frame(true, false), ship_of(1));
        const object seen = ON(*host, network_listen(), ship_of(1));
        EXPECT_EQ(seen.pos, sent.pos);
        EXPECT_EQ(seen.segnum, sent.segnum);
    }
    EXPECT_EQ(ON(*host, missed_packets), 0);
}

// A machine outside the game sends short frames under a number that the game does not have.
TEST_F(UdpGame, StrangersFramesCountForNothing) {
    const auto [host, guest] = lab.start_game<2>();
    const Socket stranger(AF_INET, 0);
    // Port 0 lets the system choose a free one. The separate loopback address keeps this sender
    // distinct from the machines in the game.
    ASSERT_TRUE(stranger.bind(sockaddr_in{AF_INET, 0, {htonl(0x7F00004D)}, {}})); // 127.0.0.77
    const sockaddr_in host_port{AF_INET, htons(UDP_BASE_PORT), {htonl(INADDR_LOOPBACK)}, {}};
    datagen::Bytes frame(31);
    std::ranges::copy(datagen::Bytes{0x9E, 0x71, NETPKT_FRAME_SHORT, 7, 0, 1}, frame.begin());
    for (int frames = 0; frames < 11; ++frames) {
        ASSERT_EQ(stranger.send(frame, host_port), 31);
        lab.wait(100);
    }
    lab.wait(500);
    EXPECT_FALSE(host->shows_text(TXT_CONSISTENCY_ERROR));
    EXPECT_TRUE(host->is_playing());
    EXPECT_EQ(ON(*host, Players[1].connected), CONNECT_PLAYING);
}

// A browsing machine asks before it greets anybody. The answer used to go to the machine that the question named, which
// could be anybody's; it goes back where the question came from, about once a second at most.
TEST_F(UdpGame, AnswersAQuestionWhereItCameFrom) {
    const auto [host, guest] = lab.start_game<2>();
    const Socket asker(AF_INET, 0);
    ASSERT_TRUE(asker.bind(sockaddr_in{AF_INET, 0, {htonl(0x7F00004D)}, {}})); // 127.0.0.77
    const sockaddr_in host_port{AF_INET, htons(UDP_BASE_PORT), {htonl(INADDR_LOOPBACK)}, {}};
    const auto answers_to = [&](PacketType question) {
        sequence_packet request{question, {}};
        // The question names the guest's address while the socket is bound to another one. An
        // answer sent to the named machine would never reach the asker, and the list of types
        // would be empty.
        request.player.node = ON(*guest, ipx_get_my_local_address());
        datagen::Bytes datagram = datagen::Bytes{0x9E, 0x71}.append(encode_sequence_packet(request));
        // Four questions 200 apart fall within about a second, so a single answer is expected for
        // all of them.
        for (int asked = 0; asked < 4; ++asked) {
            asker.send(datagram, host_port);
            lab.wait(200);
        }
        std::vector<uint8_t> types;
        // Empties the socket without blocking. The packet type follows the two leading bytes,
        // hence index 2 and the demand for more than two bytes.
        for (std::array<uint8_t, 1024> answer; asker.is_readable();) {
            sockaddr_in from{};
            if (asker.receive(answer, from) > 2)
                types.push_back(answer[2]);
        }
        // Lets the limit on answers lapse, so that the next kind of question is not met with
        // silence because of this one.
        lab.wait(1000);
        return types;
    };
    EXPECT_EQ(answers_to(NETPKT_INFO_REQUEST), std::vector<uint8_t>{NETPKT_GAME_INFO_EXT});
    EXPECT_EQ(answers_to(NETPKT_LIST_REQUEST), std::vector<uint8_t>{NETPKT_GAME_INFO_LITE});
    EXPECT_TRUE(guest->is_playing());
}

TEST_F(UdpGame, WorksWithShortPacketsOnAnotherSocket) {
    // The 5 in the profile and the +5 in the guest's address belong together and must be changed
    // together.
    MachineSetup setup = with_profile("12=5\n");
    setup.options.push_back("-shortpackets");
    Machine& host = lab.add_machine(setup);
    Machine& guest = lab.add_machine();
    host.host_udp_game();
    start_with(host, guest, "127.0.0.1:+5");
    ASSERT_TRUE(gets_in(guest));

    ON(guest, game.hold(BUTTON_Y, 500));
    // Gives the guest's ship time to settle and the host time to catch up. The positions then need
    // only agree to within one unit, not exactly as in the first test.
    lab.wait(4000);
    EXPECT_EQ(ON(guest, Net_Q3vPlayer[0].packet_form), FRAME_SMALLEST);
    EXPECT_LT(vm_vec_dist(ON(host, ship_of(1).pos), ON(guest, ship_of(1).pos)), FIX_ONE);
}

TEST_F(UdpGame, LatecomerFindsTheLevelAsTheOthersLeftIt) {
    const auto [host, guest] = lab.start_game<2>();
    host->run([](GameDriver& game) {
        // The powerup lies at the same height, -6, and the ship starts at z = 8 * 20 - 9 = 151,
        // nine units short of the segment's centre at 160, so holding the button carries it
        // through the powerup.
        move_to(*ConsoleObject, at(0, -6, POWERUP_ROOM * 20 - 9));
        game.hold(BUTTON_Y, 500);
        wall_destroy(WALL_ROOM, SIDE_FRONT);
        Segments[2].sides[SIDE_LEFT].tmap_num2 = art::TEX_MONITOR_BROKEN;
    });
    // The later comparison means something only if the host really collected the plasma, so the
    // test stops here otherwise.
    ASSERT_EQ(ON(*host, powerups()), art::POWERUP_FUSION);

    Machine& late = lab.add_machine();
    late.join_udp_game();
    ASSERT_TRUE(gets_in(late));
    lab.wait(2000);
    EXPECT_EQ(ON(late, Player_num), 2);
    EXPECT_EQ(ON(late, powerups()), art::POWERUP_FUSION);
    EXPECT_TRUE(ON(late, wall_on_side(WALL_ROOM, SIDE_FRONT)->flags & WALL_FLAG_BLASTED));
    // Segment 1 keeps its intact monitor, which shows that the latecomer received the individual
    // change and did not just break them all.
    EXPECT_EQ(ON(late, Segments[1].sides[SIDE_LEFT].tmap_num2), art::TEX_MONITOR_GRAPH);
    EXPECT_EQ(ON(late, Segments[2].sides[SIDE_LEFT].tmap_num2), art::TEX_MONITOR_BROKEN);
    EXPECT_EQ(ON(*guest, std::string(Players[2].name)), "CHARLIE");
    // Guest and latecomer must hear each other directly, not merely both be in touch with the
    // host.
    EXPECT_GT(ON(*guest, Players[2].frames_received), 5);
    EXPECT_GT(ON(late, Players[1].frames_received), 5);
}

TEST_F(UdpGame, PlayerWhoComesBackIsHeardByEverybody) {
    const auto [host, second, third] = lab.start_game<3>();
    const auto comes_back = [&] {
        // The rejoining starts only once the second machine has given up slot 2, so the player
        // comes back as one who was gone. A failed ASSERT in this lambda leaves the lambda, not
        // the test.
        ASSERT_TRUE(lab.wait_until([&] { return ON(*second, Players[2].connected) == CONNECT_GONE; }, 20'000));
        third->join_udp_game();
        ASSERT_TRUE(gets_in(*third));
        lab.wait(12'000); // beyond the silence after which a player counts as gone
        // The slot is read back because the returning player need not be given the old one.
        const int slot = ON(*third, Player_num);
        EXPECT_EQ(ON(*second, Players[slot].connected), CONNECT_PLAYING);
        EXPECT_EQ(ON(*third, Players[1].connected), CONNECT_PLAYING);
        EXPECT_GT(ON(*second, Players[slot].frames_received), 50);
    };
    third->type({KEY_ESC});
    lab.wait(300);
    third->type({KEY_ENTER});
    {
        // The braces end this trace before the next one begins, so a failure names just the round
        // it belongs to.
        SCOPED_TRACE("after leaving");
        comes_back();
    }
    // Unlike leaving through the menu, a kill gives the machine no chance to say goodbye, so the
    // others must notice its silence.
    third->kill();
    lab.switch_on(*third);
    SCOPED_TRACE("after a restart");
    comes_back();
}

TEST_F(UdpGame, OutlivesItsHostAndGoesOnToTheNextLevel) {
    const auto [host, second, third] = lab.start_game<3>();
    host->kill();
    lab.wait(12'000);
    for (Machine* machine : {second, third}) {
        EXPECT_EQ(ON(*machine, Players[0].connected), CONNECT_GONE);
        EXPECT_EQ(ON(*machine, ship_of(0).type), OBJECT_TYPE_GHOST);
        // Both survivors must agree on the successor: the expression is true on the second machine
        // and false on the third.
        EXPECT_EQ(ON(*machine, network_i_am_master()), machine == second);
    }

    // With the host dead, the newcomer has to ask the second machine, found at +1. It is expected
    // in slot 3, so the slot of the departed host is not reused.
    Machine& fourth = lab.add_machine({{"-ip_baseport", "0"}});
    fourth.join_udp_game("127.0.0.1:+1");
    ASSERT_TRUE(gets_in(fourth));
    EXPECT_EQ(ON(fourth, Player_num), 3);

    // The kills are set on this machine alone, so finding 3 on all three in the next level shows
    // that the count travelled. The reactor is destroyed locally first and then announced to the
    // others.
    second->run([](GameDriver&) {
        local_player().kills = kill_matrix[1][2] = 3;
        net_destroy_controlcen(nullptr);
        multi_send_destroy_controlcen(-1, Player_num);
    });
    lab.wait(500);
    const std::array players{second, third, &fourth};
    for (Machine* machine : players)
        machine->run([](GameDriver& game) { fly_out(game); });
    EXPECT_TRUE(lab.wait_for_level(players, 2, 40));
    for (Machine* machine : players)
        EXPECT_EQ(ON(*machine, kill_matrix[1][2]), 3);

    second->type({KEY_ESC, KEY_ENTER});
    lab.wait(2000);
    EXPECT_EQ(ON(*second, Network_status), NETSTATUS_NONE);
    EXPECT_EQ(ON(*second, multi_kills_stat), 3);
    // Two seconds are far less than the 12,000 allowed for silence above, so the third machine
    // must have learned of the departure in some other way.
    EXPECT_EQ(ON(*third, Players[1].connected), CONNECT_GONE);
}

// The machine that stands in for a master that has gone introduces a joiner only to those that have counted the master
// out too. The joiner waits until they all have, and then gets in.
TEST_F(UdpGame, AJoinerLetInByAStandInMasterGetsIn) {
    const auto [host, second, third] = lab.start_game<3>();
    host->kill();
    // Renews the time at which the third machine last heard slot 0. As long as this is repeated,
    // it does not count the host out, although the second machine does.
    const auto third_still_hears_the_host = [&] { ON(*third, LastPacketTime[0] = timer_get_fixed_seconds()); };
    ASSERT_TRUE(lab.wait_until([&] { return third_still_hears_the_host(), ON(*second, network_i_am_master()); }));

    Machine& fourth = lab.add_machine({{"-ip_baseport", "0"}});
    fourth.join_udp_game("127.0.0.1:+1");
    // Ten rounds of 500 keep the two survivors in disagreement for about five seconds. After the
    // loop nothing renews the time, so the third machine also gives the host up and the joiner can
    // enter.
    for (int half_seconds = 0; half_seconds < 10; ++half_seconds) {
        third_still_hears_the_host();
        lab.wait(500);
    }
    EXPECT_FALSE(fourth.is_playing()) << "introduced to a machine for which its host is not the master";
    ASSERT_TRUE(gets_in(fourth));
    lab.wait(2000);
    EXPECT_EQ(ON(*third, Players[3].connected), CONNECT_PLAYING);
    EXPECT_GT(ON(*third, Players[3].frames_received), 5);
    EXPECT_GT(ON(fourth, Players[2].frames_received), 5);
}

TEST_F(UdpGame, ThoseTurnedAwayAreToldWhyAndCanJoinAnotherGame) {
    Machine& host = lab.add_machine(with_profile("14=3\n"));
    Machine& guest = lab.add_machine();
    datagen::Level repainted = small_mine();
    // One changed texture is enough to make this level differ from the host's; its shape stays the
    // same.
    repainted.side({3, datagen::TOP}).texture = art::TEX_ICE;
    Machine& mismatched = lab.add_machine(with_level(repainted));
    Machine& unticked = lab.add_machine();

    host.host_udp_game();
    // The host counts itself, so the joiners bring the number to 2, 3 and 4. Waiting after each
    // one fixes the order, and the last to arrive is the one refused at the start.
    for (int count = 2; Machine * joiner : {&guest, &mismatched, &unticked}) {
        joiner->join_udp_game();
        ASSERT_TRUE(lab.wait_until([&] { return ON(host, N_players) == count; }));
        ++count;
    }
    host.type({KEY_ENTER});
    ASSERT_TRUE(gets_in(guest));
    expect_refusal(unticked, TXT_DUMP_REFUSED);
    // The same machine asks again while the game is running and now gets a different reason.
    unticked.join_udp_game();
    expect_refusal(unticked, TXT_GAME_FULL);
    expect_refusal(mismatched, TXT_LEVEL_MISMATCH);

    ON(mismatched, std::remove("level01.rkl"));
    ON(unticked, std::remove("level01.rkl"));
    // All three machines must drop the file, or their levels would differ again. For the new host
    // this works only if its own preparation runs after the common one that writes the file.
    Machine& other_host = lab.add_machine({.prepare = [] { std::remove("level01.rkl"); }});
    other_host.host_udp_game();
    start_with(other_host, mismatched, "127.0.0.1:+4");
    EXPECT_TRUE(gets_in(mismatched));
    unticked.join_udp_game("127.0.0.1:+4");
    EXPECT_TRUE(gets_in(unticked));
}

// The player may read the game's page for as long as they like before they join.
TEST_F(UdpGame, AJoinerWhoReadsTheGamesPageForLongGetsIn) {
    lab.start_game<2>();
    Machine& third = lab.add_machine();
    // Stops at the game's page and leaves the last keys to the test, so the long pause falls
    // between the host's answer and the decision to join.
    third.ask_udp_host("127.0.0.1");
    lab.wait(11'000);
    third.type({KEY_UP, KEY_ENTER});
    EXPECT_TRUE(gets_in(third));
}

TEST_F(UdpGame, UnreachableHostsAreReported) {
    Machine& lonely = lab.add_machine();
    // The first address fails at name lookup. The second is valid, but no machine listens at +9,
    // so it fails only when the handshake runs out of time; the wait of 46,000 covers both.
    for (const auto& [address, report] :
         {std::pair{"nowhere", "Could not resolve address"}, {"127.0.0.1:+9", "handshake timeout"}}) {
        lonely.open_netgame_menu(OPTION_UDP_MENU);
        lonely.type({KEY_DOWN, KEY_ENTER});
        const char* typed = address;
        ON(lonely, game.type_text(typed), game.type(KEY_ENTER), game.wait(46'000));
        EXPECT_TRUE(lonely.shows(report));
        // Enter dismisses the report and the two escapes close the menus, so the next round can
        // open them from the beginning.
        lonely.type({KEY_ENTER, KEY_ESC, KEY_ESC});
    }
}
