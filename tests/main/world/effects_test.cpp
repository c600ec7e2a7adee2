/*
 * Checks animated wall textures and the monitors that can be shot to pieces. The fixture sets up
 * three effects, and run advances them by one frame of a chosen length, writing the current
 * bitmaps into the shared texture tables. Shots go through check_effect_blowup, which looks at the
 * overlay of a side and may swap it for a destroyed picture or a one-shot animation that later
 * runs finish.
 */
#include "main/data/game_tables.h"
#include "main/data/piggy.h"
#include "main/game/game_clock.h"
#include "main/world/effects.h"
#include "main/world/reactor.h"
#include "support/corridor.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

constexpr fix INTERVAL = FIX_ONE / 8;

// Effect n animates texture 100 + n through the five bitmaps from 1000 + 10 n.
struct WallEffects : testing::Test {
    WallEffects() {
        build_corridor();
        Num_effects = 3;
        for (int n = 0; n < Num_effects; ++n) {
            eclip& e = Effects[n];
            e.clip.frame_count = 5;
            e.clip.frame_interval = INTERVAL;
            std::iota(e.clip.frames.begin(), e.clip.frames.end(), 1000 + 10 * n);
            e.changing_wall_texture = static_cast<int16_t>(100 + n);
            e.changing_object_texture = -1;
            e.critical_clip = e.destroyed_texture = e.destroyed_vclip = e.destroyed_eclip = e.sound = -1;
            // The link back from texture to effect, needed to get from a side that is hit to the
            // effect shown on it.
            TmapInfo[100 + n].eclip_num = n;
        }
        init_special_effects();
        reset_special_effects();
    }

    static void run(fix time) {
        FrameTime = time;
        do_special_effects();
    }

    // A monitor whose picture is opaque only where u < 1/2 and v < 1/2.
    static uint16_t& add_monitor(int segnum, int quarter_turns) {
        // Being static, the pixels outlive this function. Just the first of the four, at row 0 and
        // column 0, is opaque.
        static uint8_t pixels[]{7, TRANSPARENCY_COLOR, TRANSPARENCY_COLOR, TRANSPARENCY_COLOR};
        gr_init_bitmap(GameBitmaps[Textures[100]], BM_INDEX8, 0, 0, 2, 2, 2, pixels);
        Effects[0].destroyed_texture = 200;
        // The top two bits of the overlay hold the quarter turns and the rest the texture, so two
        // turns give 0x8000 | 100. The reference lets a test watch the side change.
        return Segments[segnum].sides[SIDE_FRONT].tmap_num2 = static_cast<uint16_t>(100 | quarter_turns << 14);
    }

    // Seen from inside the segment, u runs to the left and v downwards.
    static bool shoot(int segnum, int u, int v) {
        return check_effect_blowup(segnum, SIDE_FRONT, at(5 - 10 * u, 5 - 10 * v, 20 * segnum + 10));
    }
};

TEST_F(WallEffects, AdvanceByTheClockStopOnRequestAndSwitchToTheirAlarm) {
    Effects[0].critical_clip = 2;
    Effects[1].changing_object_texture = 4;
    Effects[2].flags = EFFECT_FLAG_CRITICAL;
    // Three and a half intervals step to frame 3 and leave half an interval. Effect 2 counts
    // along, but as a critical effect it does not draw, so texture 102 stays at 1020.
    run(INTERVAL * 7 / 2);
    EXPECT_EQ(std::tuple(Textures[100], Textures[101], Textures[102], ObjBitmaps[4]),
              std::tuple(1003, 1013, 1020, 1013));
    EXPECT_EQ(Effects[0].time_left, INTERVAL / 2);

    stop_effect(1);
    Fuelcen_control_center_destroyed = 1;
    run(3 * INTERVAL);
    // Effect 0 now shows the frames of effect 2, still at frame 3 when effect 0 is handled. Effect
    // 2 then moves on 3 frames to 6 - 5 = 1, which is the 1021 seen after the next run.
    EXPECT_EQ(std::tuple(Textures[100], Textures[101]), std::tuple(1023, 1010)); // the alarm's turn comes later

    restart_effect(1);
    run(INTERVAL);
    EXPECT_EQ(std::tuple(Textures[100], Textures[101]), std::tuple(1021, 1011));
    restore_effect_bitmap_icons();
    EXPECT_EQ(std::tuple(Textures[100], Textures[101]), std::tuple(1000, 1010));
}

TEST_F(WallEffects, BrokenOnesStandStill) {
    Effects[0].clip.frame_interval = 0;
    Effects[1].clip.frame_count = 31;
    Effects[2].frame_index = -70;
    Effects[2].changing_object_texture = 5000;
    stop_effect(MAX_EFFECTS);
    // One raw unit more than an interval is needed for a step, since time left of exactly 0 still
    // holds the frame. Effect 2 recovers from its negative index and steps to frame 1; the other
    // two keep their first bitmap.
    run(INTERVAL + 1);
    EXPECT_EQ(std::tuple(Textures[100], Textures[101], Textures[102]), std::tuple(1000, 1010, 1021));
}

TEST_F(WallEffects, AMonitorBlowsUpOnlyWhereItsTurnedPictureIs) {
    const std::pair<int, int> opaque_corner[]{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int turns = 0; turns < 4; ++turns) {
        for (const auto& [u, v] : opaque_corner) {
            const uint16_t& overlay = add_monitor(0, turns);
            const bool hit = std::pair(u, v) == opaque_corner[turns];
            EXPECT_EQ(shoot(0, u, v), hit) << turns;
            EXPECT_EQ(overlay, (hit ? 200 : 100) | turns << 14);
        }
    }
}

TEST_F(WallEffects, APixelTurnedOutOfAnOblongPictureIsOpaque) {
    add_monitor(0, 1);
    // After one turn u selects the row and 1 - v the column. Shot (0, 0) lands on row 0, column 1,
    // which is transparent; shot (1, 0) lands on row 1, outside a picture of height 1, and counts
    // as a hit.
    GameBitmaps[Textures[100]].h = 1;
    EXPECT_FALSE(shoot(0, 0, 0));
    EXPECT_TRUE(shoot(0, 1, 0));
}

TEST_F(WallEffects, OneMonitorAtATimePlaysItsDeath) {
    Effects[0].destroyed_eclip = 1;
    const uint16_t& first = add_monitor(0, 2);
    const uint16_t& second = add_monitor(1, 0);
    EXPECT_TRUE(shoot(0, 1, 1));
    // Effect 1 is busy with the first monitor, so the second skips the animation and goes straight
    // to texture 200.
    EXPECT_TRUE(shoot(1, 0, 0));
    EXPECT_FALSE(shoot(0, 1, 1));
    EXPECT_EQ(second, 200);

    // Five intervals bring the animation to its last frame with exactly 0 time left, so it is
    // still showing. One more raw unit ends it, puts up texture 200 with the turn kept, and
    // releases the effect.
    run(5 * INTERVAL);
    EXPECT_EQ(first, 0x8000 | 101);
    run(1);
    EXPECT_EQ(first, 0x8000 | 200);
    EXPECT_EQ(Effects[1].one_shot_segment, -1);
}

} // namespace
