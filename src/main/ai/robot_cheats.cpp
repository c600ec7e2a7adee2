/*
 * Matches key presses against four fixed sequences and applies a cheat when one is completed. Each
 * veph_cheat_func keeps its progress in a KeySequence of its own, so all four can be fed the same
 * key without disturbing one another. Lunacy works by overwriting Robot_info and Difficulty_level,
 * and the copies saved here hold the originals only while Lunacy is set. The fourth sequence has a
 * second stage, in which the keys that follow are read as digits until three have come or another
 * key breaks off.
 */
#include "main/ai/robot_cheats.h"

#include "core/format.h"
#include "main/ai/robot_info.h"
#include "main/cockpit/hud_message.h"
#include "main/data/text.h"
#include "main/game/cheats.h"
#include "main/game/game_mode.h"
#include "main/weapons/powerup.h"
#include "main/world/reactor.h"
#include "platform/key_codes.h"
#include "sound/effects.h"

#include <array>
#include <utility>

bool Lunacy;

namespace {

// Six keys to be pressed in a row. They are kept scrambled, so that they cannot be read out of the program.
class KeySequence {
public:
    static constexpr int LENGTH = 6;

    consteval KeySequence(uint8_t salt, const std::array<uint8_t, LENGTH>& keys) : salt_(salt) {
        for (int i = 0; i < LENGTH; ++i)
            scrambled_[i] = keys[i] ^ mask(i);
    }

    // True at the last key. A wrong key only starts the sequence over; it does not count as its first.
    bool completed_by(int key) {
        // For X Y X L R A, pressing X X Y gets nowhere: the second X is not the expected Y and
        // resets matched_ to 0, and the Y after it is not an X. A key code above 255 never
        // matches, as the unscrambled value is a byte.
        matched_ = key == (scrambled_[matched_] ^ mask(matched_)) ? matched_ + 1 : 0;
        if (matched_ < LENGTH)
            return false;
        matched_ = 0;
        return true;
    }

private:
    // XOR with the same mask both scrambles and restores, so both sides must use this one
    // function. The sum wraps to eight bits: salt 0x5C (92) at position 5 gives 92 + 185 = 277,
    // kept as 21.
    constexpr uint8_t mask(int position) const { return static_cast<uint8_t>(salt_ + 37 * position); }

    uint8_t salt_;
    std::array<uint8_t, LENGTH> scrambled_{};
    int matched_ = 0;
};

constinit KeySequence veph_cheats_1{0x5C, {KEY_X, KEY_Y, KEY_X, KEY_L, KEY_R, KEY_A}};
constinit KeySequence veph_cheats_2{0xB3, {KEY_Y, KEY_A, KEY_Y, KEY_R, KEY_L, KEY_X}};
constinit KeySequence veph_cheats_3{0x7E, {KEY_L, KEY_X, KEY_R, KEY_Y, KEY_X, KEY_A}};
constinit KeySequence veph_cheats_4{0xC9, {KEY_R, KEY_Y, KEY_L, KEY_A, KEY_X, KEY_Y}};

constexpr int CHEAT_MISSILES = 200;
constexpr int TEXTURE_DIGITS = 3;
constexpr int TEXTURE_CHEAT_OFF = 999;
int texture_digits_wanted;

constexpr int LUNATIC_LEVEL = NUM_DIFFICULTY_LEVELS - 1;
constexpr int LUNATIC_FIRING_LEVEL = 1;

// What lunacy has overwritten.
int Diff_save;
std::array<fix, MAX_ROBOT_TYPES> Firing_wait_copy;
std::array<int8_t, MAX_ROBOT_TYPES> Rapidfire_count_copy;

void play_cheat_sound() { digi_play_sample(SOUND_CHEAT, FIX_ONE); }

void take_texture_digit(int key) {
    if (key < KEY_1 || key > KEY_0) {
        texture_digits_wanted = 0;
        return;
    }
    const int digit = (key - KEY_1 + 1) % 10; // the keys run 1 to 9, then 0
    // The first digit drops the old number and the later ones shift it: 0, 4, 2 gives 0, then 4,
    // then 42.
    Ugly_robot_texture = (texture_digits_wanted == TEXTURE_DIGITS ? 0 : Ugly_robot_texture * 10) + digit;
    if (--texture_digits_wanted > 0)
        return;

    Ugly_robot_cheat = Ugly_robot_texture != TEXTURE_CHEAT_OFF;
    if (Ugly_robot_cheat)
        hud_message(HUD_CLASS_GENERAL, "%s", format_checked(txt(TXT_ROBOT_PAINT_ON), {Ugly_robot_texture}).c_str());
    else
        hud_message(HUD_CLASS_GENERAL, "%s", txt(TXT_ROBOT_PAINT_OFF));
}

} // namespace

void do_lunacy_on() {
    // A second switch-on must not get past here, or the lunatic values would be saved as the
    // originals.
    if (std::exchange(Lunacy, true))
        return;
    Diff_save = std::exchange(Difficulty_level, LUNATIC_LEVEL);
    for (int i = 0; i < MAX_ROBOT_TYPES; ++i) {
        auto& waits = Robot_info[i].firing_wait;
        auto& bursts = Robot_info[i].burst_count;
        Firing_wait_copy[i] = std::exchange(waits[LUNATIC_LEVEL], waits[LUNATIC_FIRING_LEVEL]);
        Rapidfire_count_copy[i] = std::exchange(bursts[LUNATIC_LEVEL], bursts[LUNATIC_FIRING_LEVEL]);
    }
}

void do_lunacy_off() {
    // Without this test, a switch-off before the first switch-on would write the still empty
    // copies into Robot_info.
    if (!std::exchange(Lunacy, false))
        return;
    Difficulty_level = Diff_save;
    for (int i = 0; i < MAX_ROBOT_TYPES; ++i) {
        Robot_info[i].firing_wait[LUNATIC_LEVEL] = Firing_wait_copy[i];
        Robot_info[i].burst_count[LUNATIC_LEVEL] = Rapidfire_count_copy[i];
    }
}

void veph_cheat_func_1(int key) {
    if (!Cheats_enabled || !veph_cheats_1.completed_by(key))
        return;
    do_controlcen_destroyed_stuff(nullptr);
    play_cheat_sound();
}

void veph_cheat_func_2(int key) {
    if (!Cheats_enabled || !veph_cheats_2.completed_by(key))
        return;
    Laser_rapid_fire = 1;
    do_megawow_powerup(CHEAT_MISSILES);
    play_cheat_sound();
}

void veph_cheat_func_3(int key) {
    if (!Cheats_enabled || !veph_cheats_3.completed_by(key))
        return;
    if (Lunacy) {
        do_lunacy_off();
        hud_message(HUD_CLASS_GENERAL, "%s", txt(TXT_LUNACY_OFF));
    } else {
        do_lunacy_on();
        hud_message(HUD_CLASS_GENERAL, "%s", txt(TXT_LUNACY_ON));
        play_cheat_sound();
    }
}

void veph_cheat_func_4(int key) {
    if (!Cheats_enabled)
        return;
    // The key that completes the sequence only arms the digits; reading them starts with the next
    // press.
    if (texture_digits_wanted > 0)
        take_texture_digit(key);
    else if (veph_cheats_4.completed_by(key))
        texture_digits_wanted = TEXTURE_DIGITS;
}
