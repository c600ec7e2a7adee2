// Plays a level as a steady, unskilled pilot would: it fetches keys, hostages and what lies by the way, stops to shoot
// whatever it sees, never dodges, destroys the reactor or the boss and runs for the exit. It reads the game's tables,
// but acts through the console's buttons alone.
#pragma once

#include "play/helm.h"
#include "play/routes.h"

#include <optional>
#include <random>
#include <string>

struct object;

class Autopilot {
public:
    bool takes_secret_exits = false;

    // Once in every frame of flight.
    void fly();
    void let_go() { hands_.hold({}); }

    // What it is about, for the message of a failed test.
    std::string report() const;

private:
    struct Errand {
        const char* purpose = "nothing";
        int segnum = -1;
        vms_vector point{};
        std::optional<Opening> exit{};
    };

    Buttons decide();
    void keep_routes_fresh();
    Errand choose_errand();
    std::optional<Errand> way_out(bool secret) const;
    template <class Wanted> std::optional<Errand> nearest(const char* purpose, fix range, Wanted wanted) const;
    std::optional<Errand> refuelling();
    Buttons travel();
    Buttons attack(const object& enemy) const;
    bool is_stuck();

    Hands hands_;
    Routes routes_;
    Errand errand_;
    bool refuelling_ = false;
    int frames_ = 0;

    vms_vector last_place_{};
    fix time_in_place_ = 0;
    fix wriggle_time_ = 0;
    Buttons wriggle_;
    std::minstd_rand dice_; // not the game's, whose sequence it must leave alone
};
