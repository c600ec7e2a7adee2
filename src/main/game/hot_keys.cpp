/*
 * Turns one typed key into one action by switching on the key code with its modifier bits or-ed
 * in. Play tries its own keys first and hands the rest to the common, display and multiplayer
 * tables; playback has its own keys and falls back to the common table alone. Leaving is only
 * requested here, by setting Function_mode. Typed single steps and the reader of held keys share
 * newdemo_single_frame_time, which holds back the repetition, and both steer playback through
 * Newdemo_vcr_state.
 */
#include "main/game/hot_keys.h"

#include "main/cockpit/gauges.h"
#include "main/cockpit/hud.h"
#include "main/cockpit/hud_log.h"
#include "main/cockpit/hud_message.h"
#include "main/cockpit/kill_list.h"
#include "main/cockpit/radar.h"
#include "main/cockpit/reticle.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_record.h"
#include "main/game/game.h"
#include "main/game/game_keys.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/saved_game.h"
#include "main/game/screen.h"
#include "main/game/screenshot.h"
#include "main/menus/controls_menu.h"
#include "main/menus/options_menu.h"
#include "main/multi/chat.h"
#include "main/multi/host_menu.h"
#include "main/multi/ping.h"
#include "main/multi/restricted_join.h"
#include "net/protocol/engine.h"
#include "platform/keys.h"
#include "platform/timer.h"
#include "sound/cd_audio.h"
#include "sound/mixer.h"

#include <utility>

namespace {

constexpr int VOLUME_STEP = 0x800;
constexpr fix SINGLE_STEP_REPEAT_DELAY = 1_fx;

fix newdemo_single_frame_time = 0;

void cycle_kill_list() {
    const RecordedGameMode recorded;
    // The team list is the highest value and takes part only in a team game, where the modulus is
    // one larger. In other games the value before it wraps to 0.
    Show_kill_list = (Show_kill_list + 1) % (is_team_game() ? KILL_LIST_TEAMS + 1 : KILL_LIST_TEAMS);
}

void cycle_hud_layout() {
    Gauge_hud_mode = (Gauge_hud_mode + 1) % HUD_LAYOUT_COUNT;
    gauge_update_hud_mode = GAUGE_UPDATE_LAYOUT;
}

void calibrate_joystick() {
    palette_save();
    joydefs_calibrate();
    palette_restore();
}

// In a multiplayer game the radar can be switched, on or off, only if the game allows it or the
// local player is an observer.
void toggle_radar() {
    if (!is_multiplayer() || Network_allow_radar || I_am_observer)
        show_radar = !show_radar;
}

// The second test keeps a recording from starting while Newdemo_state shows any other demo
// activity, such as a playback.
void toggle_recording() {
    if (demo_recording())
        newdemo_stop_recording();
    else if (Newdemo_state == DEMO_STATE_NONE)
        newdemo_start_recording();
}

void toggle_recording_pause() {
    if (demo_recording())
        zoph_demo_paused = !zoph_demo_paused;
}

void step_playback(int direction) {
    // Starts the delay that read_held_playback_keys() waits out, so that a short press moves
    // exactly one frame.
    newdemo_single_frame_time = timer_get_fixed_seconds();
    Newdemo_vcr_state = direction;
}

// Draws the frame again without the playback line.
void save_playback_screen_shot() {
    // The state is swapped for this one render and then put back, so playback goes on as it was,
    // paused or running.
    const int state = std::exchange(Newdemo_vcr_state, VCR_PRINT_SCREEN);
    game_do_render_frame();
    save_screen_shot(false);
    Newdemo_vcr_state = state;
}

// The keys that mean the same in play and in playback.
void handle_common_key(int key) {
    switch (key) {
    case KEY_ESC: Function_mode = FUNCTION_MODE_MENU; break;
    case KEY_MINUS:
    // One press changes the volume by 0x800, which is 2048. The sum is not limited here; the
    // setter receives it as it is.
    case KEY_SHIFTED | KEY_MINUS: digi_set_digi_volume(digi_volume - VOLUME_STEP); break;
    case KEY_EQUAL:
    case KEY_SHIFTED | KEY_EQUAL: digi_set_digi_volume(digi_volume + VOLUME_STEP); break;
    case KEY_F2: Config_menu_flag = true; break;
    case KEY_F3: toggle_cockpit(); break;
    case KEY_F7: cycle_kill_list(); break;
    }
}

// Does not look at the game mode itself: handle_play_key() passes keys on in a single-player game
// too.
void handle_multiplayer_key(int key) {
    switch (key) {
    case KEY_F6: Show_reticle_name = !Show_reticle_name; break;
    case KEY_F8: multi_send_message_start(); break;
    case KEY_SHIFTED | KEY_F8: zoph_resend_last(); break;
    case KEY_F9:
    case KEY_F10:
    case KEY_F11:
    case KEY_F12: multi_send_macro(key); break;
    // The key is passed with its shift bit still set, unlike the plain keys that send a macro.
    case KEY_SHIFTED | KEY_F9:
    case KEY_SHIFTED | KEY_F10:
    case KEY_SHIFTED | KEY_F11:
    case KEY_SHIFTED | KEY_F12: multi_define_macro(key); break;
    case KEY_ALTED | KEY_F6: lamer_accept_joining_player(); break;
    case KEY_SHIFTED | KEY_ALTED | KEY_F6: lamer_dump_joining_player(); break;
    case KEY_CTRLED | KEY_N: lamer_do_netgame_menu(); break;
    case KEY_CTRLED | KEY_F7: ping_stats_on = !ping_stats_on; break;
    }
}

void handle_display_key(int key) {
    switch (key) {
    case KEY_SHIFTED | KEY_F3: toggle_radar(); break;
    case KEY_ALTED | KEY_F7: cycle_hud_layout(); break;
    case KEY_ALTED | KEY_F8: zoph_hud_recall_msgs(); break;
    case KEY_CTRLED | KEY_ALTED | KEY_BACKQUOTE: toggle_hud_log(); break;
    case KEY_PRINT_SCREEN:
    case KEY_CTRLED | KEY_F12: save_screen_shot(false); break;

    // Window managers take some of these for themselves, so there are several of each.
    case KEY_ALTED | KEY_ENTER:
    case KEY_SHIFTED | KEY_ALTED | KEY_PAD_ENTER:
    case KEY_CTRLED | KEY_SHIFTED | KEY_PAD_ENTER:
    case KEY_CTRLED | KEY_ALTED | KEY_PAD_ENTER: gr_toggle_fullscreen_game(); break;
    case KEY_SHIFTED | KEY_ALTED | KEY_PAD_MULTIPLY:
    case KEY_CTRLED | KEY_SHIFTED | KEY_PAD_MULTIPLY:
    case KEY_CTRLED | KEY_ALTED | KEY_PAD_MULTIPLY: change_res(); break;
    }
}

} // namespace

void handle_play_key(int key) {
    switch (key) {
    // With Shift the top-level loop is told to exit; plain Esc, in the common table, asks for the
    // menu instead.
    case KEY_SHIFTED | KEY_ESC: Function_mode = FUNCTION_MODE_EXIT; break;
    case KEY_PAUSE: do_game_pause(true); break;
    case KEY_F1: do_show_help(); break;
    case KEY_F4: calibrate_joystick(); break;
    case KEY_F5: toggle_recording(); break;
    case KEY_SHIFTED | KEY_F5: toggle_recording_pause(); break;

    case KEY_ALTED | KEY_ESC:
    case KEY_ALTED | KEY_F2: state_save_all(false); break;
    case KEY_ALTED | KEY_F3: state_restore_all(true); break;

    case KEY_ALTED | KEY_MINUS: cd_playprev(); break;
    case KEY_ALTED | KEY_EQUAL: cd_playnext(); break;
    case KEY_ALTED | KEY_BACKSPACE: cd_playtoggle(); break;

    // All three tables see the key, so none of them may share a code with another, or one press
    // would do two things. The cases above must not repeat a code from the tables either, since
    // they would hide it.
    default:
        handle_common_key(key);
        handle_display_key(key);
        handle_multiplayer_key(key);
    }
}

void handle_playback_key(int key) {
    switch (key) {
    case KEY_UP: Newdemo_vcr_state = VCR_PLAY; break;
    case KEY_DOWN: Newdemo_vcr_state = VCR_PAUSED; break;
    case KEY_RIGHT: step_playback(VCR_FRAME_FORWARD); break;
    case KEY_LEFT: step_playback(VCR_FRAME_BACK); break;
    case KEY_CTRLED | KEY_LEFT: newdemo_goto_beginning(); break;
    case KEY_CTRLED | KEY_RIGHT: newdemo_goto_end(); break;
    case KEY_WITH_DELETE | KEY_I: Newdemo_do_interpolate = !Newdemo_do_interpolate; break;
    case KEY_PAUSE: do_game_pause(false); break;
    // Playback never reaches the display table, so the screenshot key needs its own case here.
    case KEY_PRINT_SCREEN: save_playback_screen_shot(); break;
    default: handle_common_key(key);
    }
}

// Looks at which keys are down now, not at typed ones, so it has to be called repeatedly during
// playback. Releasing the keys turns winding back into normal play, while a single-step state is
// left as it is.
void read_held_playback_keys() {
    const int modifiers = key_get_shift_status();
    const bool forward = keyd_pressed[KEY_RIGHT];
    // With both arrows held, forward wins.
    const bool either = forward || keyd_pressed[KEY_LEFT];
    // A step typed at 10.0 seconds lets the held arrow repeat from 11.0 on.
    const bool repeating = timer_get_fixed_seconds() - newdemo_single_frame_time >= SINGLE_STEP_REPEAT_DELAY;

    // Shift winds at once, without the delay. Ctrl is kept out of the repetition below because
    // Ctrl with an arrow jumps to an end of the demo, and holding it must not add steps.
    if (either && (modifiers & KEY_SHIFTED))
        Newdemo_vcr_state = forward ? VCR_FAST_FORWARD : VCR_REWIND;
    else if (either && !(modifiers & KEY_CTRLED) && repeating)
        Newdemo_vcr_state = forward ? VCR_FRAME_FORWARD : VCR_FRAME_BACK;
    else if (Newdemo_vcr_state == VCR_FAST_FORWARD || Newdemo_vcr_state == VCR_REWIND)
        Newdemo_vcr_state = VCR_PLAY;
}
