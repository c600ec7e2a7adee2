// The autopilot of the exit sequence, which flies an object down a tunnel from the centre of one side to the next.
#pragma once

#include "core/vecmat.h"

struct object;
struct segment;

struct Flythrough {
    object* obj = nullptr;
    fix speed = 0;
    fix offset_fraction = 0; // how far it drifts to its right, as a share of the tunnel's width
    bool left_mine = false;  // its position is in no segment any more

    bool first_time = true;
    vms_angvec angles{};
    vms_angvec turn_rates{}; // a second
    vms_vector step{};       // a second
    vms_vector heading{};
    fix offset_distance = 0;
};

// A speed of 0 stands for a leisurely default.
Flythrough start_endlevel_flythrough(object& obj, fix speed);

void do_endlevel_flythrough(Flythrough& flight);

// The open side of the segment that lies most nearly in that direction, or -1.
int find_exit_side(const segment& seg, const vms_vector& direction);

enum AngleReached { PITCH_REACHED = 1, BANK_REACHED = 2, HEADING_REACHED = 4 };

// Turns `current` a frame's worth towards `desired`. Returns the AngleReached bits.
int chase_angles(vms_angvec& current, const vms_angvec& desired);
