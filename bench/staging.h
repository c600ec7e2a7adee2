// Sets the stage for the scenes, in the level that is being played.
#pragma once

#include "core/vecmat.h"

#include <cstddef>
#include <vector>

// Carries the ship along the longest way from where it is, looking where it is going and opening the doors.
class Tour {
public:
    Tour();
    void advance(); // by a frame
    bool has_ended() const { return leg_ + 2 >= route_.size(); }

private:
    vms_vector position_;
    std::vector<int> route_;
    size_t leg_ = 0; // the ship is on its way out of this segment of the route
};

// Puts the ship in the level's roomiest place, and keeps it company with robots of every kind.
class Brawl {
public:
    explicit Brawl(int robots);
    void advance(); // replaces the fallen and turns the ship towards the nearest

private:
    struct Fighter {
        int type, home_segment;
        int objnum = -1, signature = -1;
    };
    std::vector<Fighter> fighters_;
    int ship_segment_;
};

// Adds copies of the mine and its robots, out of sight and out of reach, until it is `factor` times the size.
void multiply_mine(int factor);
