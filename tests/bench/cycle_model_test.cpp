#include "cycle_model.h"

#include <gtest/gtest.h>

#include <vector>

using namespace cycle_model;

namespace {

// The lines of one set, in the order that fills its ways.
constexpr uint32_t line_of_set_zero(uint32_t way) { return way * SETS; }

} // namespace

TEST(CycleModel, CacheReplacesItsWaysInTurnAndAllocatesOnlyOnReads) {
    Cache cache;
    EXPECT_FALSE(cache.write(line_of_set_zero(0))); // not held, so not taken either
    for (uint32_t way = 0; way < WAYS; ++way)
        EXPECT_FALSE(cache.read(line_of_set_zero(way)).hit);
    for (uint32_t way = 0; way < WAYS; ++way)
        EXPECT_TRUE(cache.read(line_of_set_zero(way)).hit);
    EXPECT_FALSE(cache.read(1).hit); // another set leaves this one alone
    EXPECT_TRUE(cache.write(line_of_set_zero(0)));

    // The first way goes first, dirty; reading the second way again does not spare it, as it would by last use.
    EXPECT_TRUE(cache.read(line_of_set_zero(WAYS)).evicted_dirty);
    EXPECT_TRUE(cache.read(line_of_set_zero(1)).hit);
    const Cache::Read again = cache.read(line_of_set_zero(0));
    EXPECT_FALSE(again.hit);
    EXPECT_FALSE(again.evicted_dirty);
    EXPECT_FALSE(cache.read(line_of_set_zero(1)).hit);
    EXPECT_FALSE(cache.read(line_of_set_zero(2)).hit); // the third way made room for the second
}

// 16 KB of 32-byte lines in 64 ways: eight sets, so lines 0, 8, ..., 504 fill the first, and 512 takes the way of 0.
TEST(CycleModel, CacheHoldsTheConsolesGeometry) {
    Cache cache;
    for (uint32_t line = 0; line <= 504; line += 8)
        cache.read(line);
    for (uint32_t line = 0; line <= 504; line += 8)
        EXPECT_TRUE(cache.read(line).hit) << line;
    for (uint32_t line = 1; line < 8; ++line)
        EXPECT_FALSE(cache.read(line).hit) << line;
    EXPECT_FALSE(cache.read(512).hit);
    EXPECT_FALSE(cache.read(0).hit);
    EXPECT_TRUE(cache.read(16).hit);
}

TEST(CycleModel, WriteBufferDrainsInTheBackgroundAndStallsOnlyWhenFull) {
    // A miss of 30 cycles: a store alone takes the bus 15, one that continues a waiting burst 2.
    Memory full(30);
    for (uint32_t store = 0; store < WRITE_BUFFER_ENTRIES; ++store)
        EXPECT_EQ(full.buffer(0, store * LINE_BYTES), 0u);
    EXPECT_EQ(full.buffer(0, 100 * LINE_BYTES), 15u); // waits for the first to leave; its own write ends at 255
    EXPECT_EQ(full.read(20), 255u + 30);              // behind all that the buffer holds

    Memory burst(30);
    EXPECT_EQ(burst.buffer(0, 64), 0u);   // leaves at 15
    EXPECT_EQ(burst.buffer(1, 65), 1u);   // 17
    EXPECT_EQ(burst.buffer(2, 96), 2u);   // another line: 32
    EXPECT_EQ(burst.buffer(3, 66), 3u);   // the line before last: 47
    EXPECT_EQ(burst.buffer(60, 67), 60u); // the buffer has emptied, so no burst: 75
    EXPECT_EQ(burst.read(61), 75u + 30);
    burst.write_back(200);
    EXPECT_EQ(burst.read(201), 200u + 30 + 30);
}

TEST(CycleModel, CoreChargesWalksMissesAndWaitsToTheirCauses) {
    Core core(30);
    core.load(0x1000);  // a walk, then the line: 60
    core.load(0x101C);  // the same line and page
    core.store(0x1008); // into the cache
    core.store(0x2000); // a walk to 90; buffered, out by 105
    core.load(0x2000);  // the store did not allocate, and the read waits for it: 135
    core.fetch(0x8000); // code has TLB and cache of its own: 195
    core.fetch(0x8010);
    core.spend(CORE, 5);
    EXPECT_EQ(core.now(), 200u);
    const std::array<uint64_t, COSTS> expected{5, 0, 0, 30, 30 + 45, 0, 30 + 30 + 30};
    EXPECT_EQ(core.spent(), expected);
}

TEST(CycleModel, BlockTiming) {
    constexpr uint32_t ADD = 0xe0810002;       // add r0, r1, r2
    constexpr uint32_t ADD_R2_R0 = 0xe2802001; // add r2, r0, #1
    constexpr uint32_t ADD_R3_R0 = 0xe2803001; // add r3, r0, #1
    constexpr uint32_t MOV_R3 = 0xe3a03000;    // mov r3, #0
    constexpr uint32_t LDRB = 0xe5d10000;      // ldrb r0, [r1]
    constexpr uint32_t LDR = 0xe5910000;       // ldr r0, [r1]
    struct Case {
        std::vector<uint32_t> words;
        uint32_t cycles, interlocks, taken;
    };
    const Case cases[] = {
        {{ADD}, 1, 0, 2},        // a block that ends without a branch is charged as one when not followed on
        {{0xe0000291}, 3, 0, 2}, // mul r0, r1, r2
        {{0xe0203291}, 4, 0, 2}, // mla r0, r1, r2, r3
        {{0xe0c10392}, 4, 0, 2}, // smull r0, r1, r2, r3
        {{0xe0e10392}, 5, 0, 2}, // smlal r0, r1, r2, r3
        {{0xe0810312}, 2, 0, 2}, // add r0, r1, r2, lsl r3
        {{0xe890001e}, 4, 0, 2}, // ldm r0, {r1, r2, r3, r4}
        {{LDRB, ADD_R2_R0}, 2, 2, 2},
        {{LDRB, MOV_R3, ADD_R2_R0}, 3, 1, 2},
        {{LDRB, ADD_R2_R0, ADD_R3_R0}, 3, 2, 2}, // the value is there by the second use
        {{0xe1d100b0, 0xe3500000}, 2, 2, 2},     // ldrh r0, [r1]; cmp r0, #0
        {{0xe1d100d0, 0xe3500000}, 2, 2, 2},     // ldrsb r0, [r1]; cmp r0, #0
        {{LDR, ADD_R2_R0}, 2, 1, 2},
        {{LDR, MOV_R3, ADD_R2_R0}, 3, 0, 2},
        {{LDR, 0xe5820000}, 2, 1, 2},        // str r0, [r2]: the stored value is waited for
        {{LDR, 0xe5d02000}, 2, 1, 2},        // ldrb r2, [r0]: so is an address
        {{0xe4910004, 0xe2812001}, 2, 0, 2}, // ldr r0, [r1], #4; add r2, r1, #1: the base is not loaded
        {{0xe891000c, 0xe2830001}, 3, 1, 2}, // ldm r1, {r2, r3}; add r0, r3, #1: the last register loaded
        {{0xe891000c, 0xe2820001}, 3, 0, 2}, // ldm r1, {r2, r3}; add r0, r2, #1
        {{ADD, 0xeafffffe}, 2, 0, 2},        // b
        {{0xe12fff1e}, 1, 0, 2},             // bx lr
        {{0xe12fff33}, 1, 0, 2},             // blx r3
        {{0xe1a0f00e}, 1, 0, 2},             // mov pc, lr
        {{0xe49df004}, 1, 0, 4},             // ldr pc, [sp], #4
        {{0xe8bd8010}, 2, 0, 4},             // ldm sp!, {r4, pc}
    };
    for (const Case& c : cases) {
        const BlockTiming timing = time_block(c.words);
        EXPECT_EQ(timing.cycles, c.cycles) << std::hex << c.words[0];
        EXPECT_EQ(timing.interlocks, c.interlocks) << std::hex << c.words[0];
        EXPECT_EQ(timing.taken, c.taken) << std::hex << c.words[0];
    }
}
