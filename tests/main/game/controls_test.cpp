// From buttons to the Controls record, and from there to the ship.
#include "main/game/controls.h"

#include "main/game/cheats.h"
#include "main/game/death.h"
#include "main/game/flight.h"
#include "main/game/game_clock.h"
#include "main/game/player.h"
#include "main/game/rear_view.h"
#include "main/game/weapon_keys.h"
#include "main/menus/bindings.h"
#include "main/pilot/weapon_order.h"
#include "main/render/render.h"
#include "main/weapons/weapon_info.h"
#include "main/weapons/weapon_select.h"
#include "main/world/physics.h"
#include "platform/buttons.h"
#include "platform/events.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "support/corridor.h"
#include "support/input.h"
#include "support/virtual_clock.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

constexpr int FRAME_MS = 125; // a whole number of the timer's units
constexpr fix FRAME = FIX_ONE / 8;

// Every test starts in the corridor with the default bindings and the weapon orders reset. A test
// presses buttons or keys, runs frame() and then looks at Controls, which holds the reading of
// that last frame alone.
class Reading : public testing::Test {
protected:
    void SetUp() override {
        start_platform();
        build_corridor();
        kc_reset_settings();
        kc_use_console_layout();
        kc_set_controls();
        reset_weapon_orders();
        count_autoselect_weapons();
        // Agrees with FRAME_MS: 125 ms is an eighth of a second, or 8192 in 16.16 fixed point. The
        // expected motions below are all fractions of this value.
        FrameTime = FRAME;
    }

    // The poll comes before the clock moves, so a button pressed just before the call counts as
    // held for the whole 125 ms when the controls are read.
    static void frame() {
        event_poll();
        advance_clock(FRAME_MS);
        controls_read_all();
    }

    // The flush drops what an earlier case still held, together with the progress of any ramp, so
    // each case reads as a first frame.
    static void hold_only(const std::vector<int>& buttons) {
        game_flush_inputs();
        for (const int button : buttons)
            press_button(button);
        frame();
    }

    // Holding Select must turn R and L from triggers into cycle buttons, hence the check that
    // neither weapon fires. The result is the weapon selected after the step: the primary for R,
    // the secondary otherwise.
    static int cycle_with(int button) {
        hold_only({BUTTON_SELECT, button});
        EXPECT_FALSE(Controls.fire_primary_held || Controls.fire_secondary_held);
        cycle_weapons();
        return button == BUTTON_R ? Primary_weapon : Secondary_weapon;
    }
};

// The whole record of six motions is compared, so a chord that also leaks into another axis fails.
// Left, for example, must turn the ship on its own, but only bank it while A is held and only
// slide it while Select is held.
TEST_F(Reading, EachButtonAndChordGivesItsMotion) {
    using Motion = std::array<fix, 6>; // pitch, heading, bank, sideways, vertical, forward
    // F is 8192 and H is 4096. Up alone gives just 512 in its first frame because pitch ramps up,
    // while a diagonal gives half a frame on both axes at once.
    constexpr fix F = FRAME, H = FRAME / 2;
    const std::pair<std::vector<int>, Motion> cases[] = {
        {{BUTTON_UP}, {F / 16, 0, 0, 0, 0, 0}},
        {{BUTTON_DOWN}, {-F / 16, 0, 0, 0, 0, 0}},
        {{BUTTON_LEFT}, {0, -F / 8, 0, 0, 0, 0}},
        {{BUTTON_UP_RIGHT}, {H, H, 0, 0, 0, 0}},
        {{BUTTON_DOWN_LEFT}, {-H, -H, 0, 0, 0, 0}},
        {{BUTTON_Y}, {0, 0, 0, 0, 0, F}},
        {{BUTTON_X}, {0, 0, 0, 0, 0, -F}},
        {{BUTTON_A, BUTTON_LEFT}, {0, 0, F, 0, 0, 0}},
        {{BUTTON_SELECT, BUTTON_RIGHT}, {0, 0, 0, F, 0, 0}},
        {{BUTTON_SELECT, BUTTON_UP}, {0, 0, 0, 0, F, 0}},
        {{BUTTON_SELECT, BUTTON_DOWN_RIGHT}, {0, 0, 0, H, -H, 0}},
    };
    for (const auto& [buttons, motion] : cases) {
        hold_only(buttons);
        const control_state& c = Controls;
        // The last button of the chord names the failing case.
        EXPECT_EQ((Motion{c.pitch, c.heading, c.bank, c.sideways, c.vertical, c.forward}), motion) << buttons.back();
    }
}

// The ramp adds a sixteenth of a frame with each frame held: 1024 after two frames and 4096, half
// a frame, after eight. Frames nine and ten check that it stays there.
TEST_F(Reading, PitchRampsUpToItsLimitAndStartsOverWhenReversed) {
    hold_only({BUTTON_UP});
    for (int frames = 2; frames <= 10; ++frames) {
        frame();
        EXPECT_EQ(Controls.pitch, std::min(frames * FRAME / 16, FRAME / 2));
    }
    release_button(BUTTON_UP);
    press_button(BUTTON_DOWN);
    // Turbo doubles the step, so the first frame downwards gives -1024 instead of -512. That value
    // also shows that nothing of the upward ramp is left.
    Game_turbo_mode = true;
    frame();
    EXPECT_EQ(Controls.pitch, -FRAME / 8);
}

// Forward and fire are dropped, but the heading is the same 1024 that a living pilot gets.
TEST_F(Reading, TheDeadCanOnlyTurn) {
    Player_is_dead = true;
    hold_only({BUTTON_Y, BUTTON_R, BUTTON_RIGHT});
    EXPECT_EQ(std::tuple(Controls.forward, Controls.fire_primary_held, Controls.heading),
              std::tuple(0, false, FRAME / 8));
}

TEST_F(Reading, CruiseStepsByFivePerCentAndYieldsToTheThrottle) {
    kc_keyboard[KC_KEY_CRUISE_FASTER].value = KEY_J;
    kc_keyboard[KC_KEY_CRUISE_OFF].value = KEY_K;
    press_key(KEY_J);
    frame();
    EXPECT_EQ(Cruise_speed, i2f(5));
    // With the first frame this makes 26 steps of five, or 130 per cent, so the speed has to be
    // cut to 100. At 100 the cruise alone gives full forward motion.
    for (int i = 0; i < 25; ++i)
        frame();
    EXPECT_EQ(std::pair(Cruise_speed, Controls.forward), std::pair(i2f(100), FRAME));
    // Reverse replaces the cruise. If the two were added, they would cancel out to 0.
    hold_only({BUTTON_X});
    EXPECT_EQ(Controls.forward, -FRAME);
    tap_key(KEY_K);
    frame();
    EXPECT_EQ(Cruise_speed, 0);
}

TEST_F(Reading, TheMouseIsScaledInvertedAndFreedByMouselook) {
    Config_control_type = CONTROL_MOUSE;
    kc_set_controls();
    Config_mouse_sensitivity = 4;
    kc_mouse[KC_AXIS_TURN].value = 0;
    kc_mouse[KC_AXIS_BANK].value = 3; // no such axis
    // The flush removes the motion of the call before, so the heading comes from this dx alone.
    const auto heading_after = [](int dx) {
        game_flush_inputs();
        SDL_MouseMotionEvent motion{};
        motion.xrel = static_cast<Sint16>(dx);
        mouse_motion_handler(motion);
        frame();
        return Controls.heading;
    };
    // At this sensitivity a mouse step is worth 30, so 10 steps give 300. A thousand would give
    // 30000, which is cut to the frame's 8192.
    EXPECT_EQ(heading_after(10), 300);
    EXPECT_EQ(heading_after(1000), FRAME);
    // Mouselook lifts the limit, so the full 30000 comes through. The entry after the axis is its
    // inversion, which turns the sign.
    mouselook = true;
    kc_mouse[KC_AXIS_TURN + 1].value = 1;
    EXPECT_EQ(heading_after(1000), -30000);
}

TEST_F(Reading, CyclingWalksDownTheOrderPastWhatCannotFire) {
    player& me = local_player();
    me.primary_owned = 1 << PRIMARY_LASER | 1 << PRIMARY_VULCAN | 1 << PRIMARY_SPREADFIRE | 1 << PRIMARY_FUSION;
    // With a cost in ammunition the vulcan is owned but cannot fire, so the walk has to go from
    // the spreadfire straight to the laser.
    Weapon_info[WEAPON_VULCAN].ammo_cost = 1;
    for (const int next : {PRIMARY_FUSION, PRIMARY_SPREADFIRE, PRIMARY_LASER})
        EXPECT_EQ(cycle_with(BUTTON_R), next);

    // Bits 0 to 4 give five secondaries, and each has one round, so none is passed over for want
    // of ammunition.
    me.secondary_owned = 0x1F;
    me.secondary_ammo.fill(1);
    for (const int next : {SECONDARY_MEGA, SECONDARY_SMART, SECONDARY_HOMING, SECONDARY_STANDARD})
        EXPECT_EQ(cycle_with(BUTTON_L), next);

    // The search must still come to an end when its starting rank is missing, and leave the laser
    // selected.
    highest_primary = 9; // a rank that no entry holds
    EXPECT_EQ(cycle_with(BUTTON_R), PRIMARY_LASER);
}

// R goes down and up in one frame and Select follows in the next. The chord counts only presses of
// R made while Select is held, so the stale press must not be picked up.
TEST_F(Reading, AShotFiredEarlierDoesNotCountAsTheCycleChord) {
    kc_keyboard[KC_KEY_FIRE_PRIMARY].value = kc_keyboard[KC_KEY_FIRE_PRIMARY + 1].value = KC_UNBOUND;
    tap_button(BUTTON_R);
    frame();
    press_button(BUTTON_SELECT);
    frame();
    EXPECT_EQ(Controls.cycle_primary_presses, 0);
}

// Three frames, 375 ms, still count as a short press and switch the view on; the next short press
// switches it off. Four frames, 500 ms, are a long press, so the view ends with the release.
TEST_F(Reading, AShortPressTogglesTheRearViewAndALongOneHoldsIt) {
    kc_keyboard[KC_KEY_REAR_VIEW].value = KEY_J;
    const auto view_after_holding = [](int frames) {
        press_key(KEY_J);
        for (int i = 0; i <= frames; ++i) {
            // The release comes ahead of the last reading, so the key is seen down in the given
            // number of frames and up in one more.
            if (i == frames)
                release_key(KEY_J);
            frame();
            check_rear_view();
        }
        return Rear_view;
    };
    EXPECT_TRUE(view_after_holding(3));
    EXPECT_FALSE(view_after_holding(1));
    EXPECT_FALSE(view_after_holding(4));
}

// Thrust is the control's share of the frame time multiplied by the ship's maximum: a whole frame
// gives 8, and half a frame of bank gives half of 0.25, or 0.125.
TEST_F(Reading, AWholeFrameGivesFullThrustHoweverShortItIs) {
    Player_ship->max_thrust = i2f(8);
    Player_ship->max_rotthrust = FIX_ONE / 4;
    physics_info& physics = ConsoleObject->physics;
    Controls = {};
    Controls.forward = FRAME;
    Controls.bank = -FRAME / 2;
    read_flying_controls(*ConsoleObject);
    EXPECT_EQ(physics.thrust, at(0, 0, 8));
    EXPECT_EQ(physics.rotthrust, at(0, 0, -0.125));

    // Both are 4 raw units, so the share is still one. Dividing the maximum of 8 by such a time
    // first would give 131072, far beyond what a 16.16 number holds.
    FrameTime = Controls.forward = 4;
    read_flying_controls(*ConsoleObject);
    EXPECT_GT(physics.thrust.z, 0) << "the division did not overflow";

    Player_is_dead = true;
    read_flying_controls(*ConsoleObject);
    EXPECT_EQ(physics.thrust, at(0, 0, 0));
}

} // namespace
