/*
 * Runs several copies of the game as forked processes, each with its own directory and loopback
 * address, and keeps their virtual clocks in step. The test sends an action to one machine over a
 * socket pair. Whenever a step of time has passed there, that machine reports it and waits while
 * the others each run one step, and then goes on. While the test waits for a machine it also
 * answers for a server, if one was added. A channel carries one exchange at a time, so a request
 * must be answered before the next is sent.
 */
#include "support/network_lab.h"

#include "core/safe_file.h"
#include "main/data/text.h"
#include "main/game/game.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/sequence.h"
#include "main/menus/main_menu.h"
#include "main/pilot/pilot.h"
#include "main/pilot/player_file.h"
#include "net/protocol/engine.h"
#include "support/screen_text.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* OUTPUT_FILE = "output.txt";
constexpr int SEARCH_MS = 2200;         // the host's look at the other games
constexpr int STUCK_AFTER_MS = 150'000; // of real time
constexpr size_t MAX_MESSAGE = 1 << 16;

// The first byte of a message between the test and a machine.
enum Kind : char {
    RUN,         // to the machine: a thunk and an action
    STEP,        // to a machine that is idle: let a step of time pass
    GO_ON,       // to the one that runs: the others have caught up
    FINISH,      // to the machine: shut down
    TIME_PASSED, // from the one that runs
    DONE,        // from the machine, with the result
    DONE_BUT_FAILED,
};

void send_message(int channel, Kind kind, const std::string& body = {}) {
    const std::string message = char(kind) + body;
    // MSG_NOSIGNAL keeps a dead peer from killing the sender with SIGPIPE; the loss shows at the
    // next receive.
    send(channel, message.data(), message.size(), MSG_NOSIGNAL);
}

// Empty when the other side has gone.
std::string receive_message(int channel) {
    static char buffer[MAX_MESSAGE];
    const ssize_t size = recv(channel, buffer, sizeof buffer, 0);
    // The socket keeps message boundaries, so one recv is one message. A closed channel gives 0
    // and an error -1, and both become an empty string, which no real message is, as each has its
    // kind byte.
    return {buffer, size_t(std::max<ssize_t>(size, 0))};
}

bool write_setting(const char* path, const std::string& text) {
    const FileHandle file = open_file(path, "w");
    // The kernel judges these files when they are written, so the flush is needed to learn of a
    // refusal here.
    return file && std::fputs(text.c_str(), file.get()) >= 0 && std::fflush(file.get()) == 0;
}

// The loopback device of a new network namespace starts out down.
bool bring_loopback_up() {
    const int control = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    request.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    const bool done = ioctl(control, SIOCSIFFLAGS, &request) == 0;
    close(control);
    return done;
}

std::vector<std::string> options_of(int index, const MachineSetup& own, const MachineSetup& common) {
    // A machine's own words go first because earlier options win. Index 1 gets base port 1 and the
    // address 127.0.0.2.
    std::vector<std::string> options = own.options;
    options.insert(options.end(), common.options.begin(), common.options.end());
    options.insert(options.end(), {"-maxfps", "15", "-ip_nogetmyaddr", "-ip_baseport", std::to_string(index),
                                   "-ip_myaddr", "127.0.0." + std::to_string(index + 1)});
    return options;
}

template <class Thunk> void serve_requests(GameDriver& game, int channel) {
    bool is_leading = false;
    int milliseconds = 0;
    game.each_millisecond([&] {
        // Only the machine that runs an action reports time; one that merely steps stays silent.
        // The count is not reset between actions, so the rest of an unfinished step carries over
        // to the next one.
        if (is_leading && ++milliseconds % NetworkLab::STEP_MS == 0) {
            send_message(channel, TIME_PASSED);
            receive_message(channel);
        }
    });
    // Ends on FINISH, or on an empty message when the test itself has gone.
    for (std::string message; !(message = receive_message(channel)).empty() && message[0] != FINISH;) {
        std::string result;
        is_leading = message[0] == RUN;
        if (is_leading) {
            Thunk thunk;
            // The thunk arrives as raw bytes and can be called here because a forked process has
            // the same code at the same addresses. The rest of the message is the action.
            std::memcpy(&thunk, &message[1], sizeof thunk);
            result = thunk(message.substr(1 + sizeof thunk), game);
        } else {
            game.wait(NetworkLab::STEP_MS);
        }
        is_leading = false;
        send_message(channel, testing::Test::HasFailure() ? DONE_BUT_FAILED : DONE, result);
    }
    // The hook refers to locals of this function, so it must go before they do.
    game.each_millisecond(nullptr);
}

} // namespace

bool enter_private_network() {
    // Enough for the root of a user namespace, and all that the emulator can do: it has a thread of its own.
    if (unshare(CLONE_NEWNET) == 0)
        return bring_loopback_up();

    // Read before unshare, since the ids are unmapped afterwards until the maps are written. "0
    // 1000 1" makes the outer user 1000 root inside, for a single id.
    const std::string user = "0 " + std::to_string(getuid()) + " 1";
    const std::string group = "0 " + std::to_string(getgid()) + " 1";
    // The order matters: an unprivileged process may write gid_map only after setgroups has been
    // denied.
    return unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 && write_setting("/proc/self/setgroups", "deny") &&
           write_setting("/proc/self/uid_map", user) && write_setting("/proc/self/gid_map", group) &&
           bring_loopback_up();
}

// ---- One machine

Machine::Machine(NetworkLab& lab, int index) : lab_(lab), index_(index), name_(NetworkLab::CALLSIGNS.at(index)) {}

// Sends an action, or a plain step when there is no thunk, and returns the body of the final
// answer. Each TIME_PASSED on the way lets the others catch up first. A stepping machine never
// sends one, so the nested requests go no deeper than one level.
std::string Machine::request(Thunk thunk, const std::string& action) {
    if (process_ < 0)
        return {};
    send_message(channel_, thunk ? RUN : STEP, to_bytes(thunk) + action);
    for (;;) {
        lab_.serve_until_readable(channel_);
        const std::string reply = receive_message(channel_);
        // The machine is reaped at once, and later requests to it return an empty string.
        if (reply.empty()) {
            ADD_FAILURE() << name_ << " has died";
            kill();
            return {};
        }
        // Failures recorded in the machine's process are unknown to this one, so the first is
        // repeated here to fail the test.
        if (reply[0] == DONE_BUT_FAILED && !testing::Test::HasFailure())
            ADD_FAILURE() << "An expectation failed on " << name_;
        if (reply[0] != TIME_PASSED)
            return reply.substr(1);
        lab_.step_all_but(this);
        send_message(channel_, GO_ON);
    }
}

void Machine::open_netgame_menu(int menu_option) {
    run([=](GameDriver& driver) { driver.choose_hidden_option(menu_option); });
}

void Machine::host_udp_game() {
    open_netgame_menu(OPTION_UDP_MENU);
    type({KEY_ENTER});
    lab_.wait(SEARCH_MS);
    type({KEY_ENTER});
}

void Machine::ask_udp_host(const char* address) {
    open_netgame_menu(OPTION_UDP_MENU);
    type({KEY_DOWN, KEY_ENTER});
    ON(*this, game.type_text(address));
    type({KEY_ENTER});
    // The address is only a request; the handshake needs virtual time on both sides, which each
    // round of waiting gives them.
    EXPECT_TRUE(lab_.wait_until([&] { return ON(*this, Network_status) == NETSTATUS_BROWSING; }))
        << name_ << " got no handshake";
    lab_.wait(100);
}

void Machine::join_udp_game(const char* address) {
    ask_udp_host(address);
    type({KEY_UP, KEY_ENTER});
}

void Machine::type(std::initializer_list<int> key_codes) {
    // Each key is a request of its own, and the other machines keep step while it is typed.
    for (const int key : key_codes)
        ON(*this, game.type(key));
}

bool Machine::shows(const char* text) { return ON(*this, screen_shows(text)); }

bool Machine::shows_text(int text_id) { return ON(*this, screen_shows(Text_string[text_id])); }

bool Machine::is_playing() { return ON(*this, Network_status == NETSTATUS_PLAYING && is_network_game()); }

std::string Machine::output() const {
    // The path is relative to the test's working directory, in which the machine made its own. A
    // missing file reads as empty.
    const std::vector<uint8_t> bytes = read_file(name_ + "/" + OUTPUT_FILE).value_or(std::vector<uint8_t>{});
    return {bytes.begin(), bytes.end()};
}

void Machine::kill() {
    if (process_ < 0)
        return;
    ::kill(process_, SIGKILL);
    // Forgetting the process id makes a second kill or finish do nothing; waiting for the process
    // leaves no zombie behind.
    waitpid(std::exchange(process_, -1), nullptr, 0);
    close(channel_);
}

void Machine::finish() {
    if (process_ < 0)
        return;
    send_message(channel_, FINISH);
    lab_.serve_until_readable(channel_);
    const std::string reply = receive_message(channel_);
    // The answer comes after the game has been shut down, so it covers errors found while
    // unwinding. A failed answer is accepted when the test has already failed, to avoid a second
    // report.
    EXPECT_TRUE(!reply.empty() && (reply[0] == DONE || testing::Test::HasFailure())) << name_ << " ended badly";
    kill();
}

// ---- All of them

NetworkLab::~NetworkLab() {
    // All machines are finished before anything is printed, as the last one may be the first to
    // report a failure.
    for (const auto& machine : machines_)
        machine->finish();
    if (testing::Test::HasFailure())
        for (const auto& machine : machines_)
            std::printf("---- %s printed:\n%s\n", machine->name_.c_str(), machine->output().c_str());
}

Machine& NetworkLab::add_machine(const MachineSetup& setup) {
    // The position in the list fixes the machine's name, port and address.
    const int index = int(machines_.size());
    Machine& machine = *machines_.emplace_back(new Machine(*this, index));
    switch_on(machine, setup);
    return machine;
}

void NetworkLab::switch_on(Machine& machine, const MachineSetup& setup) {
    int ends[2];
    socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends);
    // Text still in the buffer would otherwise be copied into the new process and could appear
    // twice.
    std::fflush(stdout);
    machine.process_ = fork();
    if (machine.process_ != 0) {
        // With the machine's end closed here, its death shows as a closed channel instead of an
        // endless wait.
        close(ends[1]);
        machine.channel_ = ends[0];
        // A first step, answered only once the machine has reached its main menu and serves
        // requests. The others get no time meanwhile.
        machine.request(nullptr, {});
        return;
    }

    // A machine must not outlive a test that crashes or is killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::filesystem::create_directory(machine.name_);
    std::filesystem::current_path(machine.name_);
    if (!std::freopen(OUTPUT_FILE, "w", stdout))
        _exit(EXIT_FAILURE);
    // Runs in the machine's own directory before its game starts, so files written here are found
    // by the start-up; the common part goes first.
    for (const auto& prepare : {common_.prepare, setup.prepare})
        if (prepare)
            prepare();
    {
        // The inner scope destroys the driver before the last message, so that a failure raised by
        // its destructor is still reported.
        GameDriver game(options_of(machine.index_, setup, common_));
        game.reach_main_menu();
        set_pilot_name(machine.name_);
        write_player_file();
        serve_requests<Machine::Thunk>(game, ends[1]);
    }
    send_message(ends[1], testing::Test::HasFailure() ? DONE_BUT_FAILED : DONE);
    // Leaves without running the exit handlers and destructors inherited from the test's process.
    _exit(EXIT_SUCCESS);
}

void NetworkLab::gather_and_start(const std::vector<Machine*>& machines) {
    Machine& host = *machines.front();
    host.host_udp_game();
    // One at a time, so the order of joining is fixed. The host counts itself: after the first
    // machine joins, N_players must be above 1.
    for (int joined = 1; joined < std::ssize(machines); ++joined) {
        machines[joined]->join_udp_game();
        EXPECT_TRUE(wait_until([&] { return ON(host, N_players) > joined; })) << CALLSIGNS[joined] << " did not get in";
    }
    host.type({KEY_ENTER});
    if (ON(host, is_team_game()))
        host.type({KEY_UP, KEY_ENTER});
    for (Machine* machine : machines)
        EXPECT_TRUE(wait_until([&] { return machine->is_playing(); })) << machine->name_ << " is not playing";
    wait(500);
}

void NetworkLab::wait(int milliseconds) {
    // Rounds up to whole steps, so that all machines stay level.
    for (; milliseconds > 0; milliseconds -= STEP_MS)
        step_all_but(nullptr);
}

bool NetworkLab::wait_until(const std::function<bool()>& condition, int patience_ms) {
    // The condition is asked before any time passes and once more after the last step.
    for (; !condition(); patience_ms -= STEP_MS) {
        if (patience_ms <= 0)
            return false;
        wait(STEP_MS);
    }
    return true;
}

bool NetworkLab::wait_for_level(std::span<Machine* const> machines, int level, int patience_s) {
    const auto is_there = [level](Machine* m) { return m->is_playing() && ON(*m, Current_level_num) == level; };
    for (int second = 0; second < patience_s && !std::ranges::all_of(machines, is_there); ++second) {
        wait(1000);
        // Enter goes only to machines that are not playing, to get them past the screens between
        // levels; those in flight get no key.
        for (Machine* machine : machines)
            if (!machine->is_playing())
                machine->type({KEY_ENTER});
    }
    return std::ranges::all_of(machines, is_there);
}

void NetworkLab::add_server(int descriptor, std::function<void()> serve) {
    server_descriptor_ = descriptor;
    serve_ = std::move(serve);
}

// One step for all machines but the running one, or for all of them when given null. The step
// function runs first, once per step.
void NetworkLab::step_all_but(const Machine* running) {
    if (step_function_)
        step_function_();
    for (const auto& machine : machines_)
        if (machine.get() != running)
            machine->request(nullptr, {});
}

// The server goes first, so that whatever a machine has sent has arrived before the next one runs.
void NetworkLab::serve_until_readable(int descriptor) {
    for (;;) {
        pollfd watched[] = {{server_descriptor_, POLLIN, 0}, {descriptor, POLLIN, 0}};
        // After 150 seconds of real time without any traffic the channel is shut down, so the
        // caller's receive comes back empty and the machine is treated as dead instead of hanging
        // the test.
        if (poll(watched, std::size(watched), STUCK_AFTER_MS) == 0)
            shutdown(descriptor, SHUT_RDWR);
        // Returns only when the server has nothing left to read, even if the machine answered
        // earlier.
        if (!watched[0].revents)
            return;
        serve_();
    }
}
