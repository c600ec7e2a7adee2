// Eight pilots fight for ten minutes, while one after another leaves or has the plug pulled, and comes back; then all
// fly out, and meet again in the next level. Three pilots do the same with some of them flying a game that speaks only
// what every copy of the game speaks, and the kill tables are compared under loss; then one of those asks twice to be
// let in, and the level ends with the master switched off.
#include "datagen/mine/builder.h"
#include "datagen/starter/catalog.h"
#include "main/cockpit/exit_sequence.h"
#include "main/data/text.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/sequence.h"
#include "main/menus/main_menu.h"
#include "main/multi/events.h"
#include "main/multi/kills.h"
#include "main/multi/multi_game.h"
#include "main/multi/peers.h"
#include "main/weapons/weapon_select.h"
#include "main/world/damage.h"
#include "main/world/geometry.h"
#include "net/drivers/packet_driver.h"
#include "net/protocol/engine.h"
#include "net/protocol/game_list.h"
#include "net/protocol/object_transfer.h"
#include "net/protocol/roster.h"
#include "net/protocol/wire.h"
#include "platform/timer.h"
#include "play/helm.h"
#include "support/corridor.h"
#include "support/network_lab.h"
#include "support/screen_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int MOST_PLAYERS = 8;
constexpr int GAME_MS = 600'000;
constexpr int MS_BETWEEN_DEPARTURES = 20'000;
constexpr int HALL_ROOMS = 4 * 2 * 4;
constexpr int EXIT_ROOM = HALL_ROOMS + 2; // behind the reactor's
constexpr int JOIN_PATIENCE_MS = 40'000;  // under loss, the introductions to every other player take a while
constexpr int SETTLING_MS = 5'000;        // for the shots in flight to land and the last deaths to be told
constexpr int REPEATED_REQUEST_MS = 2000; // as often as any joiner asks
constexpr int NEW_ID_TRIES = 10;

// A run repeats when given the same seed (KORVANE_SOAK_SEED), since the machines keep step on virtual clocks and the
// process clock, which seeds the respawns, is made to follow them. A comparison plays that seed and the next ones.
unsigned first_seed() {
    static const unsigned seed = [] {
        const char* given = std::getenv("KORVANE_SOAK_SEED");
        return given ? unsigned(std::strtoul(given, nullptr, 10)) : 1u;
    }();
    return seed;
}

// That of the game being played. Set before its machines start, which take it with them.
unsigned seed_in_play = 1;

unsigned soak_seed() { return seed_in_play; }

// ---- Inside each machine

int loss_percent = 0;
std::minstd_rand dice;
Hands hands;

// Only the victim's machine sees a death happen; every other one learns of it from a message. So what the victim has
// counted while in the game is what every table must hold, and no table may hold more.
int own_deaths = 0;
int deaths_counted_from = 0;
bool counting_deaths = false;

// Coming into the game, a machine takes its deaths so far from the master. The game's frames stop while it is out of
// the game, so the test says when it asks to come in.
void count_own_deaths() {
    if (Network_status != NETSTATUS_PLAYING || !counting_deaths) {
        counting_deaths = Network_status == NETSTATUS_PLAYING;
        deaths_counted_from = local_player().times_killed;
        return;
    }
    own_deaths += local_player().times_killed - deaths_counted_from;
    deaths_counted_from = local_player().times_killed;
}

int take_own_deaths() {
    count_own_deaths();
    return std::exchange(own_deaths, 0);
}

// Each player's name and how often this machine has seen it die, a line each.
std::string deaths_seen() {
    std::string seen;
    for (int i = 0; i < N_players; ++i)
        seen += std::string(Players[i].name) + ' ' + std::to_string(Players[i].times_killed) + '\n';
    return seen;
}

const object* nearest_enemy() {
    const object* nearest = nullptr;
    const auto distance = [](const object* ship) { return vm_vec_dist_quick(ship->pos, ConsoleObject->pos); };
    for_each_connected_peer([&](int player) {
        const object* ship = ship_of(player);
        if (ship && ship->type == OBJECT_TYPE_PLAYER && (!nearest || distance(ship) < distance(nearest)))
            nearest = ship;
    });
    return nearest;
}

void fight() {
    count_own_deaths();
    Buttons buttons;
    if (Player_is_dead) {
        buttons.set(BUTTON_B, Player_exploded && dice() % 8 == 0);
    } else if (const object* enemy = nearest_enemy()) {
        const bool aimed = is_aimed_at(enemy->pos, 2 * enemy->size);
        buttons = fly_towards(enemy->pos, true).set(BUTTON_R, aimed).set(BUTTON_L, aimed && dice() % 16 == 0);
    }
    hands.hold(buttons);
}

void cease_fire(GameDriver& game) {
    game.each_frame(count_own_deaths);
    hands.hold({});
}

// Reading the screen takes long, so it is read only every few milliseconds.
bool is_asked_to_leave(GameDriver& game) {
    for (int waited = 0; waited < 300; waited += 20) {
        game.wait(20);
        if (screen_shows(txt(TXT_LEAVE_GAME)))
            return true;
    }
    return false;
}

fix distance_to_nearest_other_ship(const vms_vector& point) {
    fix nearest = INT32_MAX;
    for (int objnum = 0; objnum <= Highest_object_index; ++objnum)
        if (const object& ship = Objects[objnum]; ship.type == OBJECT_TYPE_PLAYER && &ship != ConsoleObject)
            nearest = std::min(nearest, vm_vec_dist_quick(ship.pos, point));
    return nearest;
}

// Ships that have come to rest against each other still bob, and every bump between them costs a sliver of shields:
// enough to close the question whether to leave, frame after frame, though nobody fires. So the ship is first taken
// to the room of the hall farthest from the others.
void stand_clear_of_other_ships() {
    if (Network_status != NETSTATUS_PLAYING || Player_is_dead ||
        distance_to_nearest_other_ship(ConsoleObject->pos) > 3 * ConsoleObject->size)
        return;
    int clearest = 0;
    fix clearance = -1;
    for (int room = 0; room < HALL_ROOMS; ++room)
        if (const fix room_clearance = distance_to_nearest_other_ship(compute_segment_center(Segments[room]));
            room_clearance > clearance)
            clearest = room, clearance = room_clearance;
    move_to(*ConsoleObject, compute_segment_center(Segments[clearest]));
    ConsoleObject->physics.velocity = vmd_zero_vector;
}

// From the game, a message or any of the network's menus. The game's question whether to leave closes whenever the
// ship is hit, so the answer follows as soon as the question is on the screen, and a ship under fire needs many tries.
void return_to_main_menu(GameDriver& game) {
    cease_fire(game);
    for (int tries = 0; tries < 50 && !game.call_finished(); ++tries) {
        stand_clear_of_other_ships();
        game.type(KEY_ESC);
        if (Network_status == NETSTATUS_PLAYING && is_asked_to_leave(game))
            game.type(KEY_ENTER);
    }
    EXPECT_TRUE(game.call_finished()) << "stuck in status " << Network_status;
}

// Takes the ship through the exit. Returns what went wrong. A pilot who was dead when the reactor blew has already
// been counted as lost in the mine, and is waiting for the others.
// The pilot stops fighting first, since the fight steers for the nearest enemy, back through the reactor's room towards
// the hall, and lets go of the thrust whenever it has no use for it. The ship is put down at rest, not with the speed
// it had where it fought.
std::string fly_out(GameDriver& game) {
    if (Network_status != NETSTATUS_PLAYING)
        return "";
    cease_fire(game);
    if (Player_is_dead) { // died before it ceased fire, and has not asked for a new ship since
        game.wait_until([] { return Player_exploded || !Player_is_dead; });
        game.press(BUTTON_B);
        game.wait_until([] { return !Player_is_dead || Network_status != NETSTATUS_PLAYING; });
        game.release(BUTTON_B);
        if (Network_status != NETSTATUS_PLAYING)
            return "";
    }
    const vms_vector room = compute_segment_center(Segments[EXIT_ROOM]);
    move_to(*ConsoleObject, room);
    ConsoleObject->physics.velocity = ConsoleObject->physics.rotvel = vmd_zero_vector;
    vm_vector_2_matrix(ConsoleObject->orient, compute_segment_center(Segments[EXIT_ROOM + 1]) - room);
    game.press(BUTTON_Y);
    const bool escapes = game.wait_until([] { return Endlevel_sequence || Network_status != NETSTATUS_PLAYING; });
    game.release(BUTTON_Y);
    game.wait(1000);
    if (escapes)
        return "";
    return "stuck in segment " + std::to_string(ConsoleObject->segnum) + (Player_is_dead ? ", dead" : "") +
           ", status " + std::to_string(Network_status) + ", function mode " + std::to_string(Function_mode);
}

// What a joiner sends every 2 s until its objects come: its request once more, to the master.
// Returns whether it went, as it does only while the answer is awaited.
bool ask_again() {
    const std::optional<int> master = network_whois_master();
    if (Network_status != NETSTATUS_WAITING || !master)
        return false;
    sequence_packet request = network_own_packet(is_extended(Netgame) ? NETPKT_JOIN_REQUEST_EXT : NETPKT_JOIN_REQUEST);
    request.set_argument(Current_level_num);
    send_packet(encode_sequence_packet(request), Netgame.players[*master]);
    return true;
}

std::string kill_table() {
    std::string table;
    for (int i = 0; i < N_players; ++i)
        table += testing::PrintToString(std::tuple(std::string(Players[i].name), int(Players[i].connected),
                                                   Players[i].kills, Players[i].times_killed, kill_matrix[i])) +
                 '\n';
    return table;
}

// Who is connected may be seen a moment later on one machine than on another; the kills may not.
std::string kill_counts() {
    std::string counts;
    for (int i = 0; i < N_players; ++i)
        counts += testing::PrintToString(std::tuple(std::string(Players[i].name), Players[i].kills,
                                                    Players[i].times_killed, kill_matrix[i])) +
                  '\n';
    return counts;
}

// ---- The test's side

// One hall, so that nobody has to search for the others. The reactor is out of harm's way behind a locked door, and
// beyond it the way out of the mine.
datagen::Level arena() {
    using namespace datagen;
    namespace art = starter;
    Level level = hall(4, 2, 4, 30);
    for (int start = 1; start < MOST_PLAYERS; ++start)
        add_object(level, start * 4 + start % 4, player_start());
    for (int segment = 0;
         const int id : {art::POWERUP_VULCAN, art::POWERUP_SPREADFIRE, art::POWERUP_PLASMA, art::POWERUP_FUSION,
                         art::POWERUP_QUAD, art::POWERUP_LASER, art::POWERUP_HOMING_PACK, art::POWERUP_BOMB_PACK,
                         art::POWERUP_SMART, art::POWERUP_MEGA, art::POWERUP_CLOAK, art::POWERUP_INVULNERABILITY})
        add_object(level, segment += 2, powerup(id, art::powerup_clip(id)), {0, 0, 10});
    const int reactor_room = extend(level, {extend(level, {0, BACK}, 60), FRONT});
    add_object(level, reactor_room, reactor());
    add_wall(level, {0, BACK}, locked_door(art::DOOR_PLAIN), art::wall_clip_texture(art::DOOR_PLAIN));
    int tunnel = extend(level, {reactor_room, FRONT});
    EXPECT_EQ(tunnel, EXIT_ROOM);
    for (int length = 0; length < 4; ++length)
        tunnel = extend(level, {tunnel, FRONT});
    level.side({tunnel, FRONT}).child = OUTSIDE;
    add_trigger(level, {EXIT_ROOM, FRONT}, {.flags = Trigger::EXIT});
    return level;
}

// What one game showed, as printed after it, and summed over seeds to compare two kinds of game.
struct Figures {
    int checks = 0, checks_agreeing = 0; // of every kill table in the game, during the level
    int pairs = 0, pairs_agreeing = 0;   // of machines, at those checks
    int joins = 0, tries = 0, refusals = 0, timeouts = 0, deaths_counted_twice = 0;
    int watched_ms_out = 0; // the watched machine's time out of the game, from each departure to its return
    // The same of the plain machines alone: the pairs that one of them is in, their own tries to come in, and the times
    // that another machine timed one of them out.
    int plain_pairs = 0, plain_pairs_agreeing = 0, plain_tries = 0, plain_joins = 0, plain_timeouts = 0;

    Figures& operator+=(const Figures& other) {
        checks += other.checks, checks_agreeing += other.checks_agreeing;
        pairs += other.pairs, pairs_agreeing += other.pairs_agreeing;
        joins += other.joins, tries += other.tries, refusals += other.refusals, timeouts += other.timeouts;
        deaths_counted_twice += other.deaths_counted_twice, watched_ms_out += other.watched_ms_out;
        plain_pairs += other.plain_pairs, plain_pairs_agreeing += other.plain_pairs_agreeing;
        plain_tries += other.plain_tries, plain_joins += other.plain_joins, plain_timeouts += other.plain_timeouts;
        return *this;
    }

    int percent_of_pairs_agreeing() const { return pairs ? 100 * pairs_agreeing / pairs : 0; }
    int percent_of_plain_pairs_agreeing() const { return plain_pairs ? 100 * plain_pairs_agreeing / plain_pairs : 0; }

    // What kept them out, per try: a try that failed, whether refused, finding no game or never answered, and a
    // time-out of one by the others while it played on.
    double plain_setbacks_per_try() const {
        return plain_tries ? double(plain_tries - plain_joins + plain_timeouts) / plain_tries : 0;
    }

    // What a try to come into the game meets on the way: the joins refused, and the players timed out meanwhile.
    double setbacks_per_try() const { return tries ? double(refusals + timeouts) / tries : 0; }

    void print(const char* game) const {
        std::printf("%s: every table agreed at %d of %d checks, %d of %d pairs of machines agreed, %d joins in %d "
                    "tries, %d joins refused, %d time-outs of machines not switched off, %.2f refusals and time-outs a "
                    "try, %d deaths counted more than once, the watched machine out of the game for %d s\n",
                    game, checks_agreeing, checks, pairs_agreeing, pairs, joins, tries, refusals, timeouts,
                    setbacks_per_try(), deaths_counted_twice, watched_ms_out / 1000);
        if (plain_tries > 0)
            std::printf("%s, the plain machines: %d of %d pairs that one of them is in agreed (%d %%), %d of their %d "
                        "tries failed, timed out %d times by the others, %.2f setbacks a try\n",
                        game, plain_pairs_agreeing, plain_pairs, percent_of_plain_pairs_agreeing(),
                        plain_tries - plain_joins, plain_tries, plain_timeouts, plain_setbacks_per_try());
    }
};

// Each game has a folder of its own, for its machines' folders.
class GameFolder {
public:
    explicit GameFolder(const std::string& name) : outside_(std::filesystem::current_path()) {
        std::filesystem::create_directory(name);
        std::filesystem::current_path(name);
    }
    ~GameFolder() { std::filesystem::current_path(outside_); }

private:
    std::filesystem::path outside_;
};

template <int PLAYERS> class NetgameSoak {
    inline static int games_begun_ = 0;
    GameFolder folder_; // made before the lab's machines, and left after they have ended

public:
    // The watched machine is the one whose time out of the game is measured.
    explicit NetgameSoak(unsigned seed, std::initializer_list<int> plain_machines = {}, int watched = 0)
        : folder_("game " + std::to_string(++games_begun_)), watched_(watched) {
        seed_in_play = seed;
        lab.set_common({.options = {"-320x200"},
                        .prepare = [] { datagen::write_file("level01.rkl", datagen::write_level(arena())); }});
        machines = lab.start_game<PLAYERS>();
        lab.each_step([this] { elapsed_ms_ += NetworkLab::STEP_MS; });
        timed_out_text_ = ON(*machines[0], std::string(txt(TXT_PLAYER_TIMED_OUT)));
        for (const int machine : plain_machines)
            make_plain(machine);
    }

    const Figures& figures() const { return figures_; }

    // Ends with everybody in the game, and nothing lost any more. Under loss the kill tables are compared only when
    // asked, and then differences are counted rather than failed.
    void play(int percent_lost, bool compare_under_loss = false) {
        set_loss(percent_lost);
        for (Machine* machine : machines)
            ON(*machine, game.each_frame(fight));
        for (int turn = 0; elapsed_ms_ < GAME_MS && !has_failed(); ++turn) {
            lab.wait(MS_BETWEEN_DEPARTURES);
            depart(*machines[turn * DEPARTURE_STRIDE % PLAYERS], turn % 3 == 2);
            for (int round = 0; round < JOIN_ROUNDS && bring_back_the_absent() > 0; ++round) {
            }
            if (percent_lost == 0 || compare_under_loss)
                expect_the_same_kills_everywhere(percent_lost == 0);
            count_new_timeouts();
        }
        set_loss(0);
        for (int round = 0; round < PLAYERS && bring_back_the_absent() > 0; ++round)
            lab.wait(2000);
        for (Machine* machine : machines)
            ON(*machine, cease_fire(game));
        lab.wait(10'000);
        count_deaths_counted_twice();
        if (out_since_[watched_])
            figures_.watched_ms_out += elapsed_ms_ - *std::exchange(out_since_[watched_], std::nullopt);

        std::printf("seed %u: %d s, %d departures, %d joins in %d tries, %d notices missed, %d transfers failed, "
                    "%d joins refused for them\nfailed transfers of each join:%s\n%s",
                    soak_seed(), elapsed_ms_ / 1000, departures_, figures_.joins, figures_.tries, notices_missed_,
                    transfers_failed_, figures_.refusals, failures_per_join_.c_str(),
                    ON(*machines[0], kill_table()).c_str());
        std::printf("kill tables compared %d times during the level, %d of them different; %d pairs of machines "
                    "compared, %d of them different\n",
                    figures_.checks, figures_.checks - figures_.checks_agreeing, figures_.pairs,
                    figures_.pairs - figures_.pairs_agreeing);
        std::printf("joins that took longer than a silent player is waited for: %d\n", slow_joins_);
        std::printf("players timed out that had not been switched off: %d\n", figures_.timeouts);
        std::printf("deaths counted more than once: %d\n", figures_.deaths_counted_twice);
        std::printf("joins let in by a master standing in for another: %d (%d by a plain one), with %d players unaware "
                    "of them\n",
                    stand_in_joins_, plain_stand_in_joins_, unaware_of_stand_in_joins_);
        for (Machine* machine : machines)
            EXPECT_TRUE(is_in_game(*machine));
        EXPECT_GT(ON(*machines[0], deaths()), 50 * PLAYERS / MOST_PLAYERS);
        EXPECT_EQ(figures_.deaths_counted_twice, 0);
        if (std::ranges::find(plain_, true) == plain_.end()) {
            EXPECT_GT(figures_.joins, 5);
        } else {
            // A plain joiner gives up after one failed transfer, and about two tries in five get in.
            EXPECT_GE(5 * figures_.joins, figures_.tries);
            EXPECT_GE(figures_.joins, 3);
        }
    }

    // Whoever stands in for a master that has gone lets players in; with plain machines in the game, one of those
    // does at times. A plain master tells the others of a newcomer only once, so under loss some miss it.
    void expect_stand_in_masters_to_have_let_players_in() {
        EXPECT_GT(stand_in_joins_, 0);
        if (std::ranges::find(plain_, true) != plain_.end()) {
            EXPECT_GT(plain_stand_in_joins_, 0);
        }
    }

    // A joiner whose answer is slow to come asks again every 2 s; this one sends a copy of its request as often
    // besides, from the moment it waits. With nothing lost it is still let in at once, after no failed transfer.
    void rejoin_asking_twice(int index) {
        Machine& joiner = *machines[index];
        const int failed_before = transfers_failed_;
        leave_in_peace(joiner);
        const int asked_at = elapsed_ms_;
        const int requests_before = repeated_requests_;
        EXPECT_TRUE(join(joiner, true)) << "asking twice kept the joiner out";
        EXPECT_GT(repeated_requests_, requests_before) << "the joiner never asked again while it waited";
        EXPECT_LT(elapsed_ms_ - asked_at, f2i(SILENCE_LIMIT) * 1000);
        EXPECT_EQ(transfers_failed_, failed_before);
        lab.wait(2000);
        for (Machine* machine : machines)
            EXPECT_TRUE(is_in_game(*machine));
    }

    // The master is switched off as the level ends. The last of the others waits at its scores, where it finds nobody
    // silent itself, while the first goes on to the list of players, finds the master silent there and says so; the
    // last takes its word, though the sender is not its master while the master counts as there. Then one of the two
    // stands in for the master at the next level's start.
    void end_the_level_without_the_master() {
        bring_in_again_those_unaware_of_the_master();
        const auto master = std::ranges::find_if(machines, is_master);
        ASSERT_NE(master, machines.end()) << "nobody is the master";
        std::vector<Machine*> others;
        std::ranges::copy_if(machines, std::back_inserter(others), [&](Machine* m) { return m != *master; });
        // The word comes from a plain machine wherever the game has one. Players who come back often take new slots,
        // so the plain machine may have become the master; then, as the master is switched off for good, another
        // machine takes its part, and the game still has one.
        std::ranges::stable_partition(others, [&](Machine* m) { return plain_[index_of(*m)]; });
        if (plain_[index_of(**master)] && !plain_[index_of(*others.front())])
            make_plain(index_of(*others.front()));
        Machine& first = *others.front();
        Machine& last = *others.back();
        const int master_slot = ON(**master, Player_num);
        ASSERT_TRUE(knows(last, **master)) << "with nothing lost, the last machine does not know the master";
        (*master)->run([](GameDriver&) {
            net_destroy_controlcen(nullptr);
            multi_send_destroy_controlcen(-1, Player_num);
        });
        lab.wait(500);
        (*master)->kill();
        EXPECT_EQ(ON(last, fly_out(game)), "");
        EXPECT_TRUE(lab.wait_until([&] { return ON(last, Network_status) == NETSTATUS_ENDLEVEL; }));
        EXPECT_EQ(ON(first, fly_out(game)), "");
        EXPECT_TRUE(reach_the_waiting_screen(first));
        EXPECT_TRUE(lab.wait_until([&] { return ON(last, Players[master_slot].connected) == CONNECT_GONE; }))
            << "the master still counts as there";
        EXPECT_LT(ON(last, timer_get_fixed_seconds() - LastPacketTime[master_slot]), FIX_ONE)
            << "the master was not counted gone on the word of the other";
        EXPECT_TRUE(lab.wait_for_level(others, 2, 60)) << "the level did not begin without the master";
        EXPECT_TRUE(std::ranges::any_of(others, is_master));
    }

    // A plain master tells the others of a newcomer once. A player that misses it while packets are lost drops what the
    // newcomer sends, and the newcomer counts it gone in turn: the two play on apart until one of them comes in again.
    // So a machine that does not know the master, where one of the two last came in under loss, comes in again now that
    // nothing is lost, and then knows it; where neither did, it must know it already.
    void bring_in_again_those_unaware_of_the_master() {
        for (int round = 0; round < PLAYERS; ++round) {
            const auto master = std::ranges::find_if(machines, is_master);
            if (master == machines.end())
                return;
            const auto unaware =
                std::ranges::find_if(machines, [&](Machine* m) { return m != *master && !knows(*m, **master); });
            if (unaware == machines.end() ||
                !(came_in_under_loss_[index_of(**master)] || came_in_under_loss_[index_of(**unaware)]))
                return;
            std::printf("%s comes in again, unaware of the master %s, which one of them came in under loss\n",
                        ON(**unaware, std::string(local_player().name)).c_str(),
                        ON(**master, std::string(local_player().name)).c_str());
            leave_in_peace(**unaware);
            EXPECT_TRUE(join(**unaware)) << "with nothing lost, a machine unaware of the master was kept out";
        }
    }

    // Whether the machine counts that machine's player as playing, under its id.
    static bool knows(Machine& machine, Machine& other) {
        const int slot = ON(other, Player_num);
        const NodeAddress node = ON(other, My_Seq.player.node);
        return ON(machine, Players[slot].connected == CONNECT_PLAYING && Netgame.players[slot].node == node);
    }

    // The game's own end of a level: the master blows the reactor, and everybody flies out and on to the next.
    void go_on_to_the_next_level() {
        const auto master = std::ranges::find_if(machines, is_master);
        ASSERT_NE(master, machines.end()) << "nobody is the master";
        (*master)->run([](GameDriver&) {
            net_destroy_controlcen(nullptr);
            multi_send_destroy_controlcen(-1, Player_num);
        });
        lab.wait(500);
        for (Machine* machine : machines)
            EXPECT_EQ(ON(*machine, fly_out(game)), "") << "on " << ON(*machine, std::string(local_player().name));
        if (!lab.wait_for_level(machines, 2, 60))
            for (Machine* machine : machines)
                ADD_FAILURE() << ON(*machine, std::string(local_player().name)) << " is in level "
                              << ON(*machine, Current_level_num) << (machine->is_playing() ? "" : ", not playing");
    }

    std::string kill_table_of(int index) { return ON(*machines[index], kill_table()); }

    NetworkLab lab;
    std::array<Machine*, PLAYERS> machines{};

private:
    // Every machine leaves in turn.
    static constexpr int DEPARTURE_STRIDE = PLAYERS % 3 == 0 ? 1 : 3;
    // Among three, two refused joins in a row would end the game; among eight, the others play on.
    static constexpr int JOIN_ROUNDS = PLAYERS < MOST_PLAYERS ? 5 : 1;

    // Past the scores at the level's end, to the list of players, where the silent ones are found.
    bool reach_the_waiting_screen(Machine& machine) {
        for (int waited = 0; waited < GameDriver::PATIENCE_MS; waited += 200) {
            if (machine.shows_text(TXT_WAITING_FOR_PLAYERS))
                return true;
            if (ON(machine, Network_status) == NETSTATUS_ENDLEVEL)
                machine.type({KEY_ENTER});
            lab.wait(200);
        }
        return false;
    }

    // Since this game began: the games before it in the same test go their own way.
    bool has_failed() const { return failures_so_far() > failures_before_; }

    static int failures_so_far() {
        return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }

    static bool is_master(Machine* m) { return m->is_playing() && ON(*m, network_i_am_master()); }

    static int deaths() {
        int total = 0;
        for (const player& p : Players)
            total += p.times_killed;
        return total;
    }

    static bool is_in_game(Machine& machine) { return machine.is_playing() && ON(machine, game.is_flying()); }

    int index_of(const Machine& machine) const { return int(std::ranges::find(machines, &machine) - machines.begin()); }

    void make_plain(int machine) {
        plain_[machine] = true;
        ON(*machines[machine], void(Network_extras = false));
    }

    void set_loss(int percent) {
        percent_lost_ = percent;
        for (unsigned seed = elapsed_ms_ + soak_seed() * 7919; Machine * machine : machines) {
            ++seed;
            ON(*machine, dice.seed(seed), void(loss_percent = percent));
        }
    }

    // The time-outs that the machines have reported since last asked, in what they have printed.
    // The time-outs that the machines have printed since they were last looked at, and those of plain machines among
    // them: each line names the player before the text.
    std::pair<int, int> new_timeouts() {
        const std::string& timed_out = timed_out_text_;
        int found = 0, of_plain = 0;
        for (int i = 0; i < PLAYERS; ++i) {
            const std::string printed = machines[i]->output();
            for (size_t at = printed.find(timed_out, printed_[i]); at != std::string::npos;
                 at = printed.find(timed_out, at + 1)) {
                ++found;
                const size_t line = printed.rfind('\n', at) + 1; // npos + 1 is the start
                const std::string_view named(printed.data() + line, at - line);
                for (int other = 0; other < PLAYERS; ++other)
                    of_plain += plain_[other] && named.ends_with(std::string(NetworkLab::CALLSIGNS[other]) + ' ');
            }
            printed_[i] = std::max(printed_[i], printed.size());
        }
        return {found, of_plain};
    }

    void count_new_timeouts() {
        const auto [found, of_plain] = new_timeouts();
        figures_.timeouts += found, figures_.plain_timeouts += of_plain;
    }

    // Every hit closes the game's question whether to leave, and after a death the key that asks it brings a new ship
    // instead, so a ship that all the others shoot at may never get out: they hold their fire meanwhile.
    void leave_in_peace(Machine& leaver) {
        for (Machine* machine : machines)
            ON(*machine, cease_fire(game));
        ON(leaver, return_to_main_menu(game));
        for (Machine* machine : machines)
            if (machine != &leaver && machine->is_playing())
                ON(*machine, game.each_frame(fight));
    }

    void depart(Machine& machine, bool without_a_word) {
        ++departures_;
        tally_own_deaths(); // a machine switched off forgets its own
        const int index = index_of(machine);
        if (!out_since_[index])
            out_since_[index] = elapsed_ms_;
        if (without_a_word) {
            count_new_timeouts();
            machine.kill();
            lab.wait(f2i(SILENCE_LIMIT) * 1000 + 2000);
            lab.switch_on(machine);
            std::ranges::move(program_ids_[index], std::back_inserter(ids_switched_off_[index]));
            program_ids_[index].clear();
            set_loss(percent_lost_);
            printed_[index] = 0;
            new_timeouts(); // those of the machine switched off
            if (plain_[index])
                make_plain(index);
        } else {
            leave_in_peace(machine);
        }
    }

    // All hold their fire until the last deaths have been told; then every machine in the game shows the same kills.
    void expect_the_same_kills_everywhere(bool must_agree) {
        for (Machine* machine : machines)
            ON(*machine, cease_fire(game));
        lab.wait(SETTLING_MS);
        ++figures_.checks;
        count_deaths_counted_twice();
        std::vector<std::string> tables;
        std::vector<bool> plain; // whether the machine of each table is plain
        for (Machine* machine : machines)
            if (is_in_game(*machine))
                tables.push_back(ON(*machine, kill_counts())), plain.push_back(plain_[index_of(*machine)]);
        // The more machines are in the game, the more chances there are for one to differ; pairs count alike.
        for (size_t a = 0; a < tables.size(); ++a)
            for (size_t b = a + 1; b < tables.size(); ++b) {
                const bool agree = tables[a] == tables[b];
                ++figures_.pairs, figures_.pairs_agreeing += agree;
                if (plain[a] || plain[b])
                    ++figures_.plain_pairs, figures_.plain_pairs_agreeing += agree;
            }
        const auto different = std::ranges::find_if(tables, [&](const std::string& t) { return t != tables[0]; });
        if (different != tables.end()) {
            if (must_agree)
                ADD_FAILURE() << "after " << elapsed_ms_ / 1000 << " s:\n" << *different << "against\n" << tables[0];
        } else {
            ++figures_.checks_agreeing;
        }
        for (Machine* machine : machines)
            if (machine->is_playing())
                ON(*machine, game.each_frame(fight));
    }

    // Also from those out of the game, which may have died just before they left it.
    void tally_own_deaths() {
        for (size_t i = 0; i < machines.size(); ++i)
            own_deaths_[i] += ON(*machines[i], take_own_deaths());
    }

    // The machines play on while they are read one after another, and a ship may still die meanwhile, if only on its
    // own bomb. A death reaches the others only after its victim's machine has counted it, so what they have seen is
    // read first and the victims' own counts after: no death that is told once can then look like one told twice.
    void count_deaths_counted_twice() {
        std::vector<std::pair<std::string, std::string>> seen_by; // each machine in the game, and the deaths it saw
        for (Machine* machine : machines)
            if (is_in_game(*machine))
                seen_by.emplace_back(ON(*machine, std::string(local_player().name)), ON(*machine, deaths_seen()));
        tally_own_deaths();
        std::map<std::string, int> truth;
        for (size_t i = 0; i < machines.size(); ++i)
            truth[ON(*machines[i], std::string(local_player().name))] = own_deaths_[i];
        for (const auto& [seer, deaths_it_saw] : seen_by)
            for (std::istringstream seen(deaths_it_saw); seen;) {
                std::string name;
                int deaths = 0;
                if (seen >> name >> deaths && deaths > truth[name]) {
                    figures_.deaths_counted_twice += deaths - truth[name];
                    std::printf("after %d s %s has seen %s die %d times, not %d\n", elapsed_ms_ / 1000, seer.c_str(),
                                name.c_str(), deaths, truth[name]);
                }
            }
    }

    // Each gets one try. Returns how many were absent.
    int bring_back_the_absent() {
        int absent = 0;
        for (Machine* machine : machines) {
            if (is_in_game(*machine))
                continue;
            const int index = index_of(*machine);
            if (!out_since_[index])
                out_since_[index] = elapsed_ms_;
            ++absent, ++figures_.tries;
            figures_.plain_tries += plain_[index];
            leave_in_peace(*machine);
            if (join(*machine)) {
                ++figures_.joins;
                figures_.plain_joins += plain_[index];
                if (index == watched_)
                    figures_.watched_ms_out += elapsed_ms_ - *std::exchange(out_since_[index], std::nullopt);
                out_since_[index].reset();
            }
        }
        return absent;
    }

    // Unlike Machine::join_udp_game, this allows for answers that come late or never. The joiner may ask again as soon
    // as its objects begin to come.
    bool join(Machine& machine, bool asking_twice = false) {
        // A master that has just left gives way at once, but only once the others have had its word, a frame later.
        EXPECT_TRUE(lab.wait_until([&] { return std::ranges::any_of(machines, is_master); })) << "nobody is the master";
        const int master = int(std::ranges::find_if(machines, is_master) - machines.begin());
        ON(machine, void(counting_deaths = false));
        open_the_socket_under_a_new_id(machine);
        machine.type({KEY_DOWN, KEY_ENTER});
        ON(machine, game.type_text("127.0.0.1:+" + std::to_string(master)), game.type(KEY_ENTER));
        if (!ON(machine, game.wait_until([] { return !active_games().empty() && Network_status == NETSTATUS_BROWSING; },
                                         JOIN_PATIENCE_MS))) {
            std::printf("%s found no game at player %d's\n", ON(machine, std::string(local_player().name)).c_str(),
                        master);
            return false;
        }
        machine.type({KEY_UP, KEY_ENTER});
        const int asked_at = elapsed_ms_;
        if (asking_twice) {
            lab.wait_until([&] { return ON(machine, Network_status) == NETSTATUS_WAITING; });
            for (int step = 0; ON(machine, Network_status) == NETSTATUS_WAITING && step < JOIN_PATIENCE_MS;
                 step += NetworkLab::STEP_MS, lab.wait(NetworkLab::STEP_MS))
                if (step % REPEATED_REQUEST_MS == 0)
                    repeated_requests_ += ON(machine, ask_again());
        }
        const bool joined =
            ON(machine, game.wait_until([] { return Network_status == NETSTATUS_PLAYING; }, JOIN_PATIENCE_MS));
        slow_joins_ += joined && elapsed_ms_ - asked_at > f2i(SILENCE_LIMIT) * 1000;
        const int failures = ON(machine, network_failed_object_transfers());
        transfers_failed_ += failures;
        failures_per_join_ += ' ' + std::to_string(failures);
        figures_.refusals += !joined && machine.shows_text(TXT_OBJECT_SYNC_FAILED);
        if (!joined)
            std::printf("%s was not let in: status %d after %d failed transfers\n",
                        ON(machine, std::string(local_player().name)).c_str(), ON(machine, Network_status), failures);
        came_in_under_loss_[index_of(machine)] = joined && percent_lost_ > 0;
        if (joined) {
            ON(machine, game.each_frame(fight));
            const int unaware = count_those_unaware_of(machine);
            notices_missed_ += unaware;
            if (master != 0 && master < PLAYERS)
                ++stand_in_joins_, plain_stand_in_joins_ += plain_[master], unaware_of_stand_in_joins_ += unaware;
        }
        return joined;
    }

    // A program draws its id from its clock as it opens its socket, at a moment that a player never meets twice. Under
    // the virtual clock a machine switched on again may meet it once more, since it takes the same steps from the
    // start, and would come back under the id of the program that was switched off: so it opens the socket again a
    // moment later, as a player would have done.
    void open_the_socket_under_a_new_id(Machine& machine) {
        const int index = index_of(machine);
        const auto is_old = [&](const NodeAddress& node) {
            return std::ranges::count(ids_switched_off_[index], node) > 0;
        };
        NodeAddress node{};
        for (int tries = 0; tries < NEW_ID_TRIES; ++tries) {
            machine.open_netgame_menu(OPTION_UDP_MENU);
            node = ON(machine, ipx_get_my_local_address());
            if (!is_old(node))
                break;
            ON(machine, return_to_main_menu(game));
            lab.wait(NetworkLab::STEP_MS);
        }
        EXPECT_FALSE(is_old(node)) << ON(machine, std::string(local_player().name))
                                   << " came back under the id of a program switched off";
        program_ids_[index].push_back(node);
    }

    // The players in the game that still do not know the newcomer a moment after it has joined: they have missed
    // every copy of the master's notice, and drop what it sends.
    int count_those_unaware_of(Machine& newcomer) {
        lab.wait(1000);
        const int slot = ON(newcomer, Player_num);
        const NodeAddress node = ON(newcomer, My_Seq.player.node);
        int unaware = 0;
        for (Machine* machine : machines)
            if (machine != &newcomer && is_in_game(*machine))
                unaware +=
                    !ON(*machine, Players[slot].connected == CONNECT_PLAYING && Netgame.players[slot].node == node);
        return unaware;
    }

    int watched_;
    int failures_before_ = failures_so_far();
    std::array<bool, PLAYERS> plain_{}; // machines that speak only what every copy of the game speaks
    Figures figures_;
    int percent_lost_ = 0;
    int elapsed_ms_ = 0;
    int departures_ = 0;
    int notices_missed_ = 0, transfers_failed_ = 0, slow_joins_ = 0;
    int stand_in_joins_ = 0, plain_stand_in_joins_ = 0, unaware_of_stand_in_joins_ = 0;
    int repeated_requests_ = 0;             // copies sent while the joiner waited
    std::array<int, PLAYERS> own_deaths_{}; // since the game began, as each victim's machine counted them
    std::array<size_t, PLAYERS> printed_{};
    // Under which each machine's program has opened the socket, and its programs before.
    std::array<std::vector<NodeAddress>, PLAYERS> program_ids_{}, ids_switched_off_{};
    std::array<bool, PLAYERS> came_in_under_loss_{}; // at its last try
    std::array<std::optional<int>, PLAYERS> out_since_{};
    std::string failures_per_join_;
    std::string timed_out_text_; // taken from a machine, since only they have the game's texts
};

// The machine that is plain in a mixed game is the one that stands in when the master leaves.
constexpr int PLAIN_MACHINE = 1;
// Compared over this many seeds, from the one given on.
constexpr int COMPARED_SEEDS = 3;
// Under a tenth lost, the share of pairs of machines whose tables agree, summed over three seeds, differs by about ten
// points between one set of seeds and the next in the same kind of game.
constexpr int AGREEMENT_MARGIN_POINTS = 10;
// Being kept out of the game is measured by the setbacks that the plain machines meet per try to come in: the tries
// that fail, for whatever reason, and the times that the others time one of them out while it plays on. One plain
// machine makes some twenty tries over three seeds, so the figure moves by chance alone by some tenths, and the check
// catches only a plain machine that fares plainly worse. The time out of the game itself
// varies from about one to seven minutes a seed, so it cannot tell the two games apart.
constexpr int SETBACK_MARGIN_PERCENT = 25;

// What a protocol peer sends besides what play brings: a join request repeated while it waits, and the word of a player
// who is not the master that the master has fallen silent at a level's end. Play itself has had it stand in for a
// master that left in the middle of the level, and let a player in.
template <int PLAYERS> void play_the_plain_machines_part(NetgameSoak<PLAYERS>& soak) {
    soak.expect_stand_in_masters_to_have_let_players_in();
    soak.rejoin_asking_twice(PLAIN_MACHINE);
    soak.end_the_level_without_the_master();
}

TEST(LongNetgame, HoldsWhenATenthOfThePacketsIsLost) {
    REQUIRE_PRIVATE_NETWORK();
    NetgameSoak<MOST_PLAYERS> soak(first_seed());
    soak.play(10);
    soak.go_on_to_the_next_level();
}

TEST(LongNetgame, EndsWithTheSameKillTableEverywhere) {
    REQUIRE_PRIVATE_NETWORK();
    NetgameSoak<MOST_PLAYERS> soak(first_seed());
    soak.play(0);
    soak.go_on_to_the_next_level();
    const std::string table = soak.kill_table_of(0);
    for (int machine = 0; machine < MOST_PLAYERS; ++machine)
        EXPECT_EQ(soak.kill_table_of(machine), table) << "on " << NetworkLab::CALLSIGNS[machine];
}

// Compared with a game in which every machine is plain, one plain machine among others of this build must see its
// tables agree as often, and must not be kept out of the game any longer: over the seeds compared, the share of the
// pairs of machines with a plain one in them that agree may be lower by its margin at most, and the share of the plain
// machines' tries to come in that fail higher by its margin at most.
TEST(LongMixedNetgame, OnePlainPeerFaresAsWellAsAmongPlainPeersAlone) {
    REQUIRE_PRIVATE_NETWORK();
    Figures mixed, plain;
    for (unsigned seed = first_seed(); seed < first_seed() + COMPARED_SEEDS; ++seed) {
        {
            NetgameSoak<3> soak(seed, {PLAIN_MACHINE}, PLAIN_MACHINE);
            soak.play(10, true);
            soak.figures().print(("seed " + std::to_string(seed) + ", one plain peer among three").c_str());
            mixed += soak.figures();
            play_the_plain_machines_part(soak);
        }
        {
            NetgameSoak<3> soak(seed, {0, 1, 2}, PLAIN_MACHINE);
            soak.play(10, true);
            soak.figures().print(("seed " + std::to_string(seed) + ", three plain peers").c_str());
            plain += soak.figures();
            play_the_plain_machines_part(soak);
        }
    }
    mixed.print("one plain peer among three, all seeds");
    plain.print("three plain peers, all seeds");
    EXPECT_GE(mixed.percent_of_plain_pairs_agreeing(),
              plain.percent_of_plain_pairs_agreeing() - AGREEMENT_MARGIN_POINTS);
    EXPECT_GT(mixed.plain_tries, 0) << "the plain machine never tried to come in";
    EXPECT_LE(mixed.plain_setbacks_per_try(), plain.plain_setbacks_per_try() * (100 + SETBACK_MARGIN_PERCENT) / 100);
}

// The same, with the machine that is plain in the others of this version.
TEST(LongMixedNetgame, NoPlainPeerAtATenthLost) {
    REQUIRE_PRIVATE_NETWORK();
    NetgameSoak<3> soak(first_seed(), {}, PLAIN_MACHINE);
    soak.play(10, true);
    soak.figures().print(("seed " + std::to_string(first_seed()) + ", three of this version").c_str());
    play_the_plain_machines_part(soak);
}

} // namespace

// Stands in for the system's, throughout this program.
extern "C" ssize_t sendto(int socket, const void* data, size_t size, int flags, const sockaddr* to, socklen_t to_size) {
    if (int(dice() % 100) < loss_percent)
        return ssize_t(size);
    return syscall(SYS_sendto, socket, data, size, flags, to, to_size);
}

// Likewise, so that the respawns follow the seed and the virtual clock.
extern "C" clock_t clock() noexcept { return clock_t(soak_seed() * 104'729u + unsigned(timer_get_fixed_seconds())); }
