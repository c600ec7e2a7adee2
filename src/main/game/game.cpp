/*
 * Takes a game from its set-up through its frames to the tear-down, and does the program's own
 * start and exit work around that. The frames run inside until_left, so a LeaveGame thrown in one
 * still leads to tear_down_run, whereas one thrown during the set-up passes on to the caller. A
 * frame asks for the menu or the automap through a flag and for the end through Function_mode;
 * run_frames answers these between frames, when no drawing or moving is half done.
 */
#include "main/game/game.h"

#include "core/args.h"
#include "core/error.h"
#include "graphics2d/palette.h"
#include "main/ai/ai.h"
#include "main/ai/robot_cheats.h"
#include "main/cockpit/automap.h"
#include "main/cockpit/exit_sequence.h"
#include "main/cockpit/gauges.h"
#include "main/cockpit/hud_log.h"
#include "main/cockpit/radar.h"
#include "main/data/text.h"
#include "main/demo/demo_playback.h"
#include "main/demo/demo_record.h"
#include "main/game/cheats.h"
#include "main/game/controls.h"
#include "main/game/death.h"
#include "main/game/flight.h"
#include "main/game/frame_texts.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/palette_tint.h"
#include "main/game/player.h"
#include "main/game/rear_view.h"
#include "main/game/screen.h"
#include "main/game/startup.h"
#include "main/menus/message_box.h"
#include "main/menus/options_menu.h"
#include "main/multi/bans.h"
#include "main/multi/events.h"
#include "main/multi/multi_game.h"
#include "main/multi/ping.h"
#include "main/multi/restricted_join.h"
#include "main/pilot/statistics.h"
#include "main/render/render.h"
#include "main/weapons/alt_vulcan.h"
#include "main/weapons/exploding_wall.h"
#include "main/world/effects.h"
#include "main/world/hostage.h"
#include "main/world/object.h"
#include "net/protocol/engine.h"
#include "platform/keys.h"
#include "sound/cd_audio.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

bool Automap_flag = false;
bool Config_menu_flag = false;

namespace {

void set_up_screen() {
    forget_drawn_cockpit();
    set_screen_mode(SCREEN_MODE_GAME);
    reset_palette_add();
    set_warn_func(game_show_warning);
    init_cockpit();
    init_gauges();
}

void set_up_multiplayer() {
    // A reference, so the player's real shields change. A handicap comes first, even outside
    // multiplayer; without one, multiplayer only caps the shields and never raises them.
    fix& shields = local_player().shields;
    if (Lhandicap)
        shields = handicap;
    else if (is_multiplayer())
        shields = std::min(shields, INITIAL_SHIELDS);

    if (I_am_observer) {
        Physics_cheat_flag = PHYSICS_CHEAT_ON;
        multi_send_observerghost(EVERYBODY);
    }
    readbans();
    ping_stats_init();
}

void set_up_run() {
    // Lunacy can only be undone once it has saved the robots' true values.
    do_lunacy_on();
    do_lunacy_off();
    Endlevel_sequence = ENDLEVEL_OFF;
    reset_cheat_sequences();
    set_up_screen();

    keyd_repeat = true;
    Viewer = ConsoleObject;
    fly_init(*ConsoleObject);
    Game_suspended = 0;

    // Restarts the clock after the screen is set up, so that work is not charged to the first
    // frame. FrameTime is 0 until calc_frame_time measures one.
    reset_time();
    FrameTime = 0;
    fix_object_segs();
    game_flush_inputs();
    set_up_multiplayer();
}

void run_options_menu() {
    // A multiplayer game goes on behind the menu, and its tint with it.
    const bool keep_tint = !is_multiplayer();
    if (keep_tint)
        palette_save();
    do_options_menu();
    if (keep_tint)
        palette_restore();
}

void run_automap() {
    // The size is noted before the map opens and put back after the screen mode is set, so that
    // init_cockpit works with the window the player had.
    const int window_w = Game_window_w;
    const int window_h = Game_window_h;
    do_automap();

    Screen_mode = SCREEN_MODE_NONE;
    set_screen_mode(SCREEN_MODE_GAME);
    Game_window_w = window_w;
    Game_window_h = window_h;
    init_cockpit();
    forget_drawn_cockpit();
    vr_reset_display();
    game_flush_inputs();
}

bool user_agrees(TextId question) {
    return nm_messagebox(nullptr, {txt(TXT_YES), txt(TXT_NO)}, "%s", txt(question)) == 0;
}

// A frame has asked for another Function_mode. Puts the game's back unless the run is to end.
bool confirm_leaving() {
    // The game's mode is back in place before any question is put, so a refusal only has to return
    // false and the frames go on.
    const int wanted = std::exchange(Function_mode, FUNCTION_MODE_GAME);
    if (Auto_demo != AUTO_DEMO_OFF && Newdemo_state != DEMO_STATE_NONE) {
        if (!user_agrees(TXT_STOP_AUTODEMO))
            return false;
        Auto_demo = AUTO_DEMO_STOPPED;
        newdemo_stop_playback();
    }
    // Leaving a demo that is still playing, or going to the editor, needs no consent here.
    if (!demo_playing() && wanted != FUNCTION_MODE_EDITOR && !user_agrees(TXT_LEAVE_GAME))
        return false;
    Function_mode = wanted;
    return true;
}

void run_frames() {
    vr_reset_display();
    // Both flags are cleared before each frame, so a request is served once; if a frame sets both,
    // the menu comes before the map. confirm_leaving is reached only when the mode has changed,
    // and a refusal starts another frame.
    do {
        Automap_flag = Config_menu_flag = false;
        GameLoop(true, true);
        if (Config_menu_flag)
            run_options_menu();
        if (Automap_flag)
            run_automap();
    } while (Function_mode == FUNCTION_MODE_GAME || !confirm_leaving());
}

void drop_game_settings() {
    I_am_observer = false;
    vulcan_init();
    if (FindArg("-savebans"))
        writebans();
    handicap = INITIAL_SHIELDS;
    Lhandicap = false;
    restrict_mode = false;
    show_radar = Network_allow_radar = netplayerinfo_on = false;
}

// A LeaveGame ends the step that threw it, and nothing more.
void until_left(void (*step)()) {
    try {
        step();
    } catch (const LeaveGame&) {
    }
}

// A run can end in the middle of a death or an escape, which the next game or demo must not inherit.
void restore_pilots_view() {
    dead_player_end();
    if (std::exchange(Endlevel_sequence, ENDLEVEL_OFF))
        select_cockpit(cockpit_mode_save);
    reset_rear_view();
}

void tear_down_run() {
    drop_game_settings();
    cd_stop();
    // Must come before multi_leave_game, while the game mode and the player's counts still stand,
    // and only once a run, or the kills would be counted twice.
    if (is_multiplayer()) {
        multi_kills_stat += local_player().kills;
        multi_deaths_stat += local_player().times_killed;
    }
    digi_stop_all();

    // Every step has its own until_left: a LeaveGame thrown while the recording is closed must not
    // skip leaving the network game or the rest of the tear-down.
    if (demo_recording_open())
        until_left(newdemo_stop_recording);
    until_left(multi_leave_game);
    if (demo_playing())
        until_left(newdemo_stop_playback);

    // Comes before the view is restored, so the change of camera and cockpit happens after the
    // fade.
    if (Function_mode != FUNCTION_MODE_EDITOR)
        gr_palette_fade_out(gr_palette);
    restore_pilots_view();
    clear_warn_func();
    game_disable_cheats();
}

} // namespace

void init_game() {
    // Registered first, so close_game also runs when a later step here calls exit, and it must
    // then cope with steps that have not run.
    std::atexit(close_game);
    tzset(); // or the first message of the HUD's log would read the time zone from disk, in the middle of a frame
    init_objects();
    hostage_init();
    init_special_effects();
    init_ai_system();
    init_exploding_walls();
    load_background_bitmap();
    Clear_window = CLEAR_FAR_WINDOWS;
}

void close_game() {
    close_hud_log();
    free_screen_buffers();
    restore_effect_bitmap_icons();
    clear_warn_func();
}

void game() {
    set_up_run();
    until_left(run_frames);
    tear_down_run();
}

void game_show_warning(const char* text) {
    // A running multiplayer game does not wait for the box, so its clock goes on. Otherwise the
    // clock stands still until the box closes, even if a LeaveGame closes it.
    const TimeStopped stopped(!(is_multiplayer() && Function_mode == FUNCTION_MODE_GAME));
    nm_messagebox(txt(TXT_WARNING), {txt(TXT_OK)}, "%s", text);
}
