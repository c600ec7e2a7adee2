// Several whole games, each a process of its own, that talk over real sockets:
//
//     NETWORK_LAB(lab);
//     const auto [host, guest] = lab.start_game<2>();
//     guest->run([](GameDriver& game) { game.hold(BUTTON_Y, 500); });
//     EXPECT_EQ(ON(*host, Players[1].connected), CONNECT_PLAYING);
//
// The drivers broadcast, so all of this happens in a network namespace that has nothing but a loopback interface.
// The machines' virtual clocks keep step: while one lets time pass, so do the others, and only one runs at a time.
#pragma once

#include "support/game_driver.h"

#include <array>
#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <type_traits>

// Moves the process, which must have no other thread yet, into a new namespace. False where that is not allowed.
bool enter_private_network();

#define REQUIRE_PRIVATE_NETWORK()                                                                                      \
    if (!enter_private_network())                                                                                      \
    GTEST_SKIP() << "No network namespace can be made here"

#define NETWORK_LAB(name)                                                                                              \
    REQUIRE_PRIVATE_NETWORK();                                                                                         \
    NetworkLab name

// The value of an expression on a machine. The test's variables are captured by value; see Machine::run.
#define ON(machine, ...) (machine).run([=]([[maybe_unused]] GameDriver& game) { return __VA_ARGS__; })

class NetworkLab;

class Machine {
public:
    // Calls `action(game)` in the machine's process, where it may use EXPECT. What it captures and what it returns
    // are copied as bytes, so neither may point to anything but literals and globals; it may also return a std::string.
    template <class Action> auto run(const Action& action) {
        using Result = std::invoke_result_t<Action, GameDriver&>;
        static_assert(std::is_trivially_copyable_v<Action>);
        return from_bytes<Result>(request(&invoke<Action, Result>, to_bytes(action)));
    }

    // The usual ways in, through the multiplayer menus. Each leaves the machine at the screen named.
    void open_netgame_menu(int menu_option); // a MenuOption; a game that is started from there gets played
    void host_udp_game();                    // the checklist of players
    void ask_udp_host(const char* address);  // the game's statistics
    void join_udp_game(const char* address = "127.0.0.1"); // waiting for the level, or a refusal

    void type(std::initializer_list<int> key_codes);
    bool shows(const char* text); // on its screen
    bool shows_text(int text_id); // an entry of the text table
    bool is_playing();            // in a network level
    std::string output() const;   // all that it has printed

    // Ends the process without warning.
    void kill();

private:
    friend class NetworkLab;
    using Thunk = std::string (*)(const std::string& action, GameDriver& game);

    template <class T> static std::string to_bytes(const T& value) {
        if constexpr (std::is_same_v<T, std::string>)
            return value;
        else
            return {reinterpret_cast<const char*>(&value), sizeof value};
    }

    // A machine that has died answers with zeros.
    template <class T> static T from_bytes(const std::string& bytes) {
        if constexpr (std::is_same_v<T, std::string>) {
            return bytes;
        } else if constexpr (!std::is_void_v<T>) {
            std::array<char, sizeof(T)> raw{};
            bytes.copy(raw.data(), raw.size());
            return std::bit_cast<T>(raw);
        }
    }

    template <class Action, class Result> static std::string invoke(const std::string& action, GameDriver& game) {
        if constexpr (std::is_void_v<Result>)
            return from_bytes<Action>(action)(game), "";
        else
            return to_bytes(from_bytes<Action>(action)(game));
    }

    Machine(NetworkLab& lab, int index);
    std::string request(Thunk thunk, const std::string& action);
    void finish();

    NetworkLab& lab_;
    int index_;
    std::string name_;
    int process_ = -1;
    int channel_ = -1;
};

struct MachineSetup {
    std::vector<std::string> options{};
    std::function<void()> prepare{}; // runs in its working directory before the game starts, to write loose files
};

class NetworkLab {
public:
    static constexpr std::array CALLSIGNS{"ALFA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"};
    static constexpr int STEP_MS = 10; // how far the clocks may drift apart

    ~NetworkLab();

    // What every later machine is given besides its own setup.
    void set_common(MachineSetup common) { common_ = std::move(common); }

    // Machine k waits in its main menu as pilot CALLSIGNS[k], in a folder of that name. Unless the options say
    // otherwise, its UDP port is k above the usual one and its own address 127.0.0.(k + 1). It runs 15 frames a second.
    Machine& add_machine(const MachineSetup& setup = {});
    // Gives a machine that was killed a new process, with the same folder and address.
    void switch_on(Machine& machine, const MachineSetup& setup = {});

    // New machines, all flying in one UDP game that the first hosts with its default settings (or its "-mprofile").
    template <size_t Count> std::array<Machine*, Count> start_game(const MachineSetup& host_setup = {}) {
        std::array<Machine*, Count> machines;
        for (size_t i = 0; i < Count; ++i)
            machines[i] = &add_machine(i == 0 ? host_setup : MachineSetup{});
        gather_and_start({machines.begin(), machines.end()});
        return machines;
    }

    void wait(int milliseconds);
    bool wait_until(const std::function<bool()>& condition, int patience_ms = GameDriver::PATIENCE_MS);
    // Until each of the machines plays `level`, passing the screens between levels with Enter. False if one does not
    // get there within `patience_s`.
    bool wait_for_level(std::span<Machine* const> machines, int level, int patience_s);

    // Has `serve` called whenever the descriptor is readable, for a server that the machines talk to.
    void add_server(int descriptor, std::function<void()> serve);

    // Has `function` called once for every STEP_MS that pass, for a device that keeps time with the machines.
    void each_step(std::function<void()> function) { step_function_ = std::move(function); }

private:
    friend class Machine;

    void gather_and_start(const std::vector<Machine*>& machines);
    void step_all_but(const Machine* running);
    void serve_until_readable(int descriptor);

    MachineSetup common_;
    std::vector<std::unique_ptr<Machine>> machines_;
    int server_descriptor_ = -1;
    std::function<void()> serve_, step_function_;
};
