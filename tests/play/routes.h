// The shortest flights from the ship to everywhere that its keys and guns can take it.
#pragma once

#include "core/vecmat.h"

#include <vector>

struct wall;

// A side that is flown through, seen from the segment that is left.
struct Opening {
    int segnum = -1, sidenum = -1;

    vms_vector center() const;
    int beyond() const;
    bool is_shut() const;
};

bool is_exit(const wall& w, bool secret);

class Routes {
public:
    static constexpr fix UNREACHABLE = INT32_MAX;

    // Good until the ship enters another segment or a lock changes. No route leads through an exit.
    void survey();

    bool start_at_ship() const;
    fix distance_to(int segnum) const { return distances_[segnum]; }
    std::vector<Opening> to(int segnum) const;

private:
    int origin_ = -1;
    int mine_ = -1;
    std::vector<vms_vector> centers_;
    std::vector<fix> distances_;
    std::vector<Opening> ways_in_;
};
