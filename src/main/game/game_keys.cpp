/*
 * Turns the frame's input into actions, with ReadControls as the way in. Held controls are read
 * first, then the death sequence is checked, and last the typed keys are taken one by one. A typed
 * key passes chat and cheats, then goes to the exit sequence, the death, the demo playback or
 * normal play, in that order of precedence. Buttons and typed keys both work on
 * Death_sequence_aborted, so the order of these steps matters.
 */
#include "main/game/game_keys.h"

#include "main/ai/robot_cheats.h"
#include "main/cockpit/exit_sequence.h"
#include "main/demo/demo_state.h"
#include "main/game/cheats.h"
#include "main/game/controls.h"
#include "main/game/death.h"
#include "main/game/game.h"
#include "main/game/game_mode.h"
#include "main/game/hot_keys.h"
#include "main/game/player_fire.h"
#include "main/game/rear_view.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/game/weapon_keys.h"
#include "main/multi/chat.h"
#include "main/weapons/ship_guns.h"
#include "main/world/object.h"
#include "main/world/reactor.h"
#include "net/protocol/engine.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/mouse.h"

#include <utility>

namespace {

constexpr int NO_KEY = 0;
constexpr int LAST_SECONDS_WITHOUT_MAP = 10; // of a multiplayer game's countdown
constexpr int JOYSTICK_BUTTONS_THAT_END_DEATH = 4;
constexpr int MOUSE_BUTTONS_THAT_END_DEATH = 3;

bool exploding_flag = false; // the inputs have been flushed since the ship exploded

bool is_typing() { return multi_sending_message || multi_defining_message; }
bool is_function_key(int key) { return key >= KEY_F1 && key <= KEY_F12; }

void disarm_observer() {
    Controls.fire_primary_held = Controls.fire_secondary_held = false;
    Controls.fire_primary_presses = Controls.fire_secondary_presses = 0;
    Controls.flare_presses = Controls.bomb_presses = 0;
}

bool automap_allowed() {
    // With 10 seconds left the map still opens; with 9 it does not.
    return !(is_multiplayer() && Fuelcen_control_center_destroyed && Fuelcen_seconds_left < LAST_SECONDS_WITHOUT_MAP);
}

void read_ship_controls() {
    // Cleared controls keep typed letters from steering or firing, and keep the pilot's input out
    // of a demo.
    if (demo_playing() || is_typing())
        Controls = {};
    else
        controls_read_all();
    // Has to follow the reading and precede the firing below, or an observer's presses would reach
    // the weapons.
    if (I_am_observer)
        disarm_observer();

    check_rear_view();
    if (Controls.automap_presses && automap_allowed())
        Automap_flag = true;
    fire_flares_missiles_and_bombs();
    cycle_weapons();
}

bool anything_but_rotation_pressed() {
    // The count is read and dropped so that a Backspace press does not end the death in the key
    // loop below.
    key_down_count(KEY_BACKSPACE);
    for (int button = 0; button < JOYSTICK_BUTTONS_THAT_END_DEATH; ++button)
        if (!isJoyRotationKey(button) && joy_get_button_down_cnt(button) > 0)
            return true;
    for (int button = 0; button < MOUSE_BUTTONS_THAT_END_DEATH; ++button)
        if (!isMouseRotationKey(button) && mouse_button_down_count(button) > 0)
            return true;
    // Rotation keys are passed over because the player may still be turning the death camera with
    // them.
    for (int key = 0; key < NUM_KEYS; ++key)
        if (!is_function_key(key) && !isKeyboardRotationKey(key) && key_down_count(key) > 0)
            return true;
    return false;
}

void watch_for_end_of_death() {
    // Holds last frame's state, so it is false just once after the explosion. That frame only
    // flushes the inputs, and keys pressed during the tumble cannot end the death unseen.
    const bool flushed = std::exchange(exploding_flag, Player_exploded);
    if (!Player_exploded)
        return;
    if (!flushed) {
        game_flush_inputs();
    } else if (key_down_count(KEY_PRINT_SCREEN) > 0) {
        save_screen_shot(false);
    } else if (!is_typing()) {
        if (anything_but_rotation_pressed())
            Death_sequence_aborted = true;
        // Also true when a typed key set it in an earlier frame. The flush keeps the press that
        // ended the death from acting again.
        if (Death_sequence_aborted)
            game_flush_inputs();
    }
}

void handle_exit_sequence_key(int key) {
    if (key == KEY_PRINT_SCREEN)
        save_screen_shot(false);
    // The key that comes back from the pause is tested next, so an Esc there ends the sequence
    // too.
    if (key == KEY_PAUSE)
        key = do_game_pause(false);
    if (key == KEY_ESC) {
        stop_endlevel_sequence();
        forget_drawn_cockpit();
    }
}

void handle_death_key(int key) {
    switch (key) {
    case NO_KEY: break;
    case KEY_PAUSE:
    case KEY_PRINT_SCREEN:
    case KEY_BACKSPACE:
    case KEY_ALTED | KEY_1:
    // Takes back an abort that watch_for_end_of_death, which runs earlier in the frame, may have
    // set for the same press.
    case KEY_ALTED | KEY_2: Death_sequence_aborted = false; break;
    default:
        // The mask drops modifiers, so a rotation key held with Shift still counts as rotation.
        if (Player_exploded && !isKeyboardRotationKey(key & KEY_CODE_MASK))
            Death_sequence_aborted = true;
        // Esc need not wait for Player_exploded; the ship's exploding flag is enough.
        if (key == KEY_ESC && (ConsoleObject->flags & OBJECT_FLAG_EXPLODING))
            Death_sequence_aborted = true;
    }
}

// Returns whether another key may be handled in the same frame.
bool handle_typed_key(int key) {
    veph_cheat_func_1(key);
    // Chat consumes the key, and the handlers below still run but see NO_KEY.
    if (is_multiplayer() && is_typing())
        multi_message_input_sub(std::exchange(key, NO_KEY));
    check_enable_cheats_key(key);
    veph_cheat_func_2(key);
    check_cheat_key(key);
    veph_cheat_func_3(key);

    if (Endlevel_sequence) {
        handle_exit_sequence_key(key);
        return false;
    }
    veph_cheat_func_4(key);

    if (Player_is_dead) {
        handle_death_key(key);
        // Function keys go on to the handlers below even during the death.
        if (!is_function_key(key))
            return false;
        if (Death_sequence_aborted)
            game_flush_inputs();
    }
    if (demo_playing()) {
        handle_playback_key(key);
        return false;
    }
    handle_play_key(key);
    return true;
}

} // namespace

void ReadControls() {
    Player_fired_laser_this_frame = -1;
    if (!Endlevel_sequence)
        read_ship_controls();
    watch_for_end_of_death();
    if (demo_playing())
        read_held_playback_keys();

    fix time_typed;
    // Ends when the queue is empty or a handler returns false; during the exit sequence or a demo
    // that means one key a frame, and the others wait.
    while (const int key = key_inkey_time(time_typed))
        if (!handle_typed_key(key))
            break;
}
