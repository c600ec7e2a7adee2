/*
 * Checks the platform layer from outside: tests feed it input events, clock steps or register
 * answers, then compare what its queries return. The order of pushes, clock steps and queries
 * within a test is part of what is checked. Some counts and times are handed out once and then
 * cleared, which is why a test may ask for the same one twice in a row.
 */
#include "platform/cpu_clock.h"
#include "platform/desktop/register_stand_in.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/startup.h"
#include "platform/timer.h"
#include "support/input.h"
#include "support/process.h"
#include "support/virtual_clock.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using Codes = std::vector<int>;

Codes typed_keys(int (*reader)() = key_inkey) {
    Codes codes;
    // A reader returns 0 when nothing is waiting, which ends the loop, so a call also empties the
    // queue for the next expectation.
    while (const int code = reader())
        codes.push_back(code);
    return codes;
}

Codes pressed_keys() { return typed_keys(key_inkey_press); }

// The event is only queued here; the platform acts on it when a later query reads the events.
void push_key(SDLKey key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

TEST(Platform, StartsWithoutDevicesAndQuitsFromAnyQuery) {
    // A child process is needed because the quit event ends the whole program.
    const ProcessResult result = run_in_child([] {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        set_arguments({"-serialdevice", "absent"});
        arch_init();
        SDL_Event quit{.type = SDL_QUIT};
        SDL_PushEvent(&quit);
        mouse_get_btns();
        // Reached only if the query returns. Status 0 therefore shows that mouse_get_btns itself
        // took the quit event and exited.
        std::exit(2);
    });
    EXPECT_TRUE(result.output.starts_with("sdl-joystick: found ")) << result.output;
    EXPECT_TRUE(result.output.ends_with("absent: No such file or directory\n")) << result.output;
    EXPECT_EQ(result.status, 0);
}

TEST(Timer, CountsMillisecondsAndWraps) {
    use_virtual_clock();
    // The 900 ms before timer_init must not count: after a further 500 ms the timer reads 0.5, not
    // 1.4.
    advance_clock(900);
    timer_init();
    kv_delay(500);
    EXPECT_EQ(timer_get_fixed_seconds(), 0.5_fx);
    // Seconds are 16.16 fixed point, so 32768 s is one step past the largest whole number and
    // wraps to the most negative value, with the half second kept.
    advance_clock(32768 * 1000);
    EXPECT_EQ(timer_get_fixed_seconds(), INT32_MIN + 0.5_fx);
}

TEST(Keys, ButtonsTypeTheirCodesHighestFirst) {
    start_platform();
    const std::pair<int, Codes> cases[] = {{0, {200}},      {7, {73}},  {8, {14, 1}}, {9, {0x238, 0x20F}},
                                           {13, {156, 28}}, {16, {13}}, {18, {}},     {19, {}}};
    for (const auto& [button, codes] : cases) {
        tap_button(button);
        EXPECT_EQ(typed_keys(), codes) << "button " << button;
    }
    // Twenty unread presses leave only 15 codes, because the queue is full by then, but the down
    // and up counters still see all 20.
    for (int press = 0; press < 20; ++press)
        tap_button(BUTTON_A);
    EXPECT_EQ(typed_keys(), Codes(15, KEY_A));
    EXPECT_EQ(key_down_count(KEY_A), 20);
    EXPECT_EQ(key_up_count(KEY_A), 20);
    // Reading a count clears it, and a code beyond the table, such as 256, counts as 0.
    EXPECT_EQ(key_down_count(KEY_A), 0);
    EXPECT_EQ(key_down_count(256), 0);
    EXPECT_EQ(key_to_ascii(KEY_SHIFTED | KEY_A), 'A');
    EXPECT_EQ(key_to_ascii(KEY_UP), NO_ASCII);
}

TEST(Keys, EachPressReachesTheMenusAsOneCode) {
    start_platform();
    const std::pair<int, int> cases[] = {{BUTTON_START, KEY_ESC},
                                         {BUTTON_SELECT, KEY_ALTED | KEY_TAB},
                                         {BUTTON_B, KEY_ENTER},
                                         {BUTTON_UP_LEFT, KEY_PAD7}};
    for (const auto& [button, code] : cases) {
        tap_button(button);
        EXPECT_EQ(pressed_keys(), Codes{code}) << "button " << button;
    }
    tap_button(BUTTON_B);
    tap_button(BUTTON_B);
    EXPECT_EQ(pressed_keys(), (Codes{KEY_ENTER, KEY_ENTER})) << "two presses before the first is read";

    press_button(BUTTON_SELECT);
    tap_button(BUTTON_START);
    release_button(BUTTON_SELECT);
    EXPECT_EQ(pressed_keys(), (Codes{KEY_ALTED | KEY_TAB, KEY_ALTED | KEY_ESC})) << "the Alt of a held button stays";

    // The 31st event, which repeats A, is B's press: A's code lands between B's two.
    press_button(BUTTON_A);
    // A's press is event 1, the fourteen taps make events 2 to 29 and the held stick makes 30, so
    // B's press is the 31st.
    for (int event = 2; event < 30; event += 2)
        tap_button(BUTTON_STICK);
    press_button(BUTTON_STICK);
    press_button(BUTTON_B);
    EXPECT_EQ(pressed_keys(), (Codes{KEY_A, KEY_ENTER, KEY_A}));
}

TEST(Keys, AHeldKeyRepeatsOnButtonEventsNotOnTime) {
    start_platform();
    press_button(BUTTON_A);
    EXPECT_EQ(typed_keys(), Codes{KEY_A});
    advance_clock(5000);
    for (int pair = 1; pair <= 17; ++pair) {
        tap_button(BUTTON_STICK);
        // The bool serves as the vector's length: no code before pair 15, one code from then on.
        // Pair 15 makes events 30 and 31, whereas the 5 s that passed before the loop bring no
        // repeat.
        EXPECT_EQ(typed_keys(), Codes(pair >= 15, KEY_A)) << pair;
    }
    key_flush();
    release_button(BUTTON_A);
    EXPECT_EQ(key_up_count(KEY_A), 0);
}

TEST(Keys, HeldTimeIsHandedOutOnce) {
    start_platform();
    press_button(BUTTON_Y);
    key_checkch();
    advance_clock(250);
    EXPECT_EQ(key_down_time(KEY_Y), 0.25_fx);
    advance_clock(500);
    release_button(BUTTON_Y);
    // The 0.25 s already read is not given again: 750 ms were held in all, but this read returns
    // only the remaining 0.5.
    EXPECT_EQ(key_down_time(KEY_Y), 0.5_fx);
    EXPECT_EQ(key_down_time(KEY_Y), 0);
}

TEST(Keys, ADesktopButtonIsDownWhileAnyOfItsKeysIs) {
    start_platform();
    push_key(SDLK_q, true);
    push_key(SDLK_SPACE, true);
    push_key(SDLK_SPACE, true);
    push_key(SDLK_LCTRL, true);
    push_key(SDLK_SPACE, false);
    // Q types nothing. Space and left Ctrl share a button, so two keys and a repeated Space make a
    // single code, and the button stays down until the second key is let go.
    EXPECT_EQ(typed_keys(), Codes{KEY_R});
    EXPECT_TRUE(keyd_pressed[KEY_R]);
    push_key(SDLK_LCTRL, false);
    EXPECT_EQ(key_up_count(KEY_R), 1);
}

TEST(Pointers, ReadAsAtRestAndRefuseStrayNumbers) {
    start_platform();
    joy_deadzone = 2;
    // The scale is 256 raw steps to one: 3328 gives 13 and -3072 gives -12. 3000 would give 11,
    // but falls within the dead zone.
    for (const auto& [raw, scaled] : {std::pair{3000, 0}, {3328, 13}, {-3072, -12}})
        EXPECT_EQ(joy_get_scaled_reading(raw), scaled);
    for (const int button : {-1, 96, 255}) {
        EXPECT_FALSE(joy_get_button_state(button));
        EXPECT_EQ(mouse_button_down_count(button), 0);
    }
    int low[4] = {1, 2, 3, 4}, middle[4] = {}, high[4] = {};
    joy_set_cal_vals(low, middle, high);
    // The arrays are passed in reverse order, so high, until now all zeros, receives the low
    // values and shows that they were really stored.
    joy_get_cal_vals(high, middle, low);
    EXPECT_EQ(high[3], 4);

    mouse_button_handler({.button = SDL_BUTTON_RIGHT, .state = SDL_PRESSED});
    mouse_button_handler({.button = SDL_BUTTON_WHEELDOWN, .state = SDL_PRESSED});
    mouse_button_handler({.button = 9, .state = SDL_PRESSED});
    int dx, dy, dz;
    mouse_get_delta_z(dx, dy, dz);
    EXPECT_EQ(dz, -100);
    // Two bits for the right button and the wheel; button 9 adds none.
    EXPECT_EQ(mouse_get_btns(), 0b10010);
    mouse_flush();
    EXPECT_EQ(mouse_get_btns(), 0);
}

TEST(CpuClock, WritesThePllWithInterruptsHeld) {
    using enum RegisterAccess::Kind;
    auto& accesses = Register_stand_in.accesses;
    // The status register answers busy twice before it is ready, which gives the reads of 1, 1 and
    // 0 expected below.
    Register_stand_in.busy_reads = 2;
    for (const auto& [megahertz, word] : {std::pair{200u, 0x4904u}, {233, 0x5604}, {266, 0x6404}, {275, 0x6704}}) {
        accesses.clear();
        ASSERT_TRUE(SetClock(megahertz));
        // The first access reads the interrupt mask, and the last must write the same value back.
        // It has to be nonzero, or a restore could not be told from a write of plain zero.
        const uint32_t mask = accesses.front().value;
        EXPECT_NE(mask, 0u);
        const std::vector<RegisterAccess> expected{
            {READ, 0x808, mask}, {WRITE, 0x808, 0xFF8FFFE7}, {WRITE, 0x910, word}, {READ, 0x902, 1},
            {READ, 0x902, 1},    {READ, 0x902, 0},           {WRITE, 0x808, mask}};
        EXPECT_EQ(accesses, expected);
    }
    accesses.clear();
    // If the registers cannot be mapped, SetClock must fail before it touches any of them.
    Register_stand_in.refuses_mapping = true;
    EXPECT_FALSE(SetClock(200));
    EXPECT_TRUE(accesses.empty());
}

} // namespace
