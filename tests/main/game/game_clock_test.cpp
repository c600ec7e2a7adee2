// The frame's time, and what runs out by it.
#include "main/game/game_clock.h"

#include "main/game/cheats.h"
#include "main/game/frame_texts.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "support/test_screen.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

// Moves the clock and then measures, so the result covers the time since the measurement before,
// including any that a test let pass by itself.
fix frame_of(int milliseconds) {
    advance_clock(milliseconds);
    calc_frame_time();
    return FrameTime;
}

// The usual limit of 80 frames a second would allow 12.5 ms, yet the shortest frame is 13 ms. With
// a limit of one, 5 ms are stretched to a full second, and turbo doubles that in both times.
TEST(GameClock, NoFrameIsShorterThanTheLimit) {
    use_virtual_clock();
    EXPECT_NEAR(frame_of(0), 13 * FIX_ONE / 1000, 1);
    maxfps = 1;
    EXPECT_EQ(frame_of(5), FIX_ONE);
    Game_turbo_mode = true;
    EXPECT_EQ(frame_of(0), 2 * FIX_ONE);
    EXPECT_EQ(RealFrameTime, 2 * FIX_ONE);
}

// The dot is one less the frame time: 125 ms gives 0.875 and 250 ms gives 0.75. For 50 ms that
// would be 0.95, but the value stops at 0.9375.
TEST(GameClock, HomingWidensWithTheFrame) {
    use_virtual_clock();
    for (const auto& [milliseconds, dot] : {std::pair{125, 0.875_fx}, {250, 0.75_fx}, {50, 0.9375_fx}}) {
        frame_of(milliseconds);
        EXPECT_EQ(Min_trackable_dot, dot);
    }
}

TEST(GameClock, StopsNestAndABackwardTimerRepeatsTheLastFrame) {
    use_virtual_clock();
    advance_clock(125);
    {
        // The end of the inner stop must not start the clock again, or the 9000 ms would count.
        // Only the 125 ms before and the 125 ms after remain, a quarter of a second.
        const TimeStopped outer;
        { const TimeStopped inner; }
        advance_clock(9000);
    }
    EXPECT_EQ(frame_of(125), FIX_ONE / 4);

    // The negative time shows in RealFrameTime only; FrameTime keeps the last good value, and the
    // next frame is measured normally again.
    EXPECT_EQ(frame_of(-5000), FIX_ONE / 4);
    EXPECT_EQ(RealFrameTime, -5 * FIX_ONE);
    EXPECT_EQ(frame_of(500), FIX_ONE / 2);
}

// The carry happens above 3600 seconds, not at it: 3600 stays as it is, and 3601 becomes one hour
// and one second.
TEST(GameClock, TimePlayedCarriesIntoHours) {
    player& me = local_player();
    me.level_time = i2f(3599);
    FrameTime = FIX_ONE;
    update_player_stats();
    EXPECT_EQ(std::tuple(me.level_time, me.level_hours), std::tuple(i2f(3600), 0));
    update_player_stats();
    EXPECT_EQ(std::tuple(me.level_time, me.level_hours, me.total_time), std::tuple(FIX_ONE, 1, i2f(2)));
}

TEST(GameClock, EveryCloakAndTheOwnInvulnerabilityLastThirtySeconds) {
    N_players = 2;
    Players[0].flags = Players[1].flags = PLAYER_FLAG_CLOAKED | PLAYER_FLAG_INVULNERABLE;
    // Two passes: at exactly 30 seconds nothing may end yet, and one raw unit later both cloaks
    // do. The other player's invulnerability is left alone.
    for (GameTime = i2f(30); GameTime <= i2f(30) + 1; ++GameTime) {
        EXPECT_TRUE(is_cloaked(Players[1]));
        do_cloak_stuff();
        do_invulnerable_stuff();
    }
    EXPECT_EQ(Players[0].flags, 0u);
    EXPECT_EQ(Players[1].flags, PLAYER_FLAG_INVULNERABLE);
}

// The flash of 99 is cut to 30, and sixteen steps leave 14. The blue 3 must stop at 0 and not run
// on below it.
TEST(GameClock, TheTintFadesSixteenStepsASecondAtAnyFrameRate) {
    open_test_screen();
    for (const int frames_per_second : {4, 64}) {
        reset_palette_add();
        palette_flash_add(99, -99, 3);
        FrameTime = FIX_ONE / frames_per_second;
        for (int frame = 0; frame < frames_per_second; ++frame)
            diminish_palette_towards_normal();
        EXPECT_NEAR(PaletteRedAdd, 14, frames_per_second == 4 ? 0 : 7);
        EXPECT_EQ(PaletteGreenAdd, -PaletteRedAdd);
        EXPECT_EQ(PaletteBlueAdd, 0);
    }
}

// Digits are cut off, not rounded: 0x1FFFF is just under 2 and shows as 1.99.
TEST(GameClock, RatesAreWrittenWithTwoDecimals) {
    for (const auto& [value, text] : {std::pair{0x18000, "1.50"}, {0x1FFFF, "1.99"}, {0x500A3D, "80.03"}}) {
        char buffer[16];
        ftoa(buffer, value);
        EXPECT_STREQ(buffer, text);
    }
}

} // namespace
