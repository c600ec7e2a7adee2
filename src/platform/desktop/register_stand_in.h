// A block of memory in place of the console's system registers. It changes no speed, and records what is done to it.
#pragma once

#include <cstdint>
#include <vector>

struct RegisterAccess {
    enum Kind { READ, WRITE } kind;
    uint32_t offset;
    uint32_t value;
    friend bool operator==(const RegisterAccess&, const RegisterAccess&) = default;
};

struct RegisterStandIn {
    bool refuses_mapping = false;
    int busy_reads = 1; // how often the clock status says "changing" after a write to the PLL
    std::vector<RegisterAccess> accesses;
};

extern RegisterStandIn Register_stand_in;
